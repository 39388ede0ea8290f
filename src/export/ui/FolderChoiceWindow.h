#pragma once
// The shared face of the export and save-as windows: a folder row in the middle
// (label, disabled path box, "选择路径..") and the action and "退出" buttons side by
// side below it at the right, in a fixed-size window without minimise or maximise.
#include "common/ui/FormWindow.h"

class QLineEdit;
class QPushButton;

namespace orlimet {

class FolderChoiceWindow : public FormWindow {
    Q_OBJECT
public:
    FolderChoiceWindow(const QString& objectName, const QString& caption, const QString& folderLabel,
                       const QString& actionText, QWidget* parent);

    QLineEdit* pathBox() const { return path_; }      // text_import_path
    QPushButton* chooseButton() const { return choose_; } // Cmd_Choose
    QPushButton* actionButton() const { return action_; } // Cmd_Export
    QPushButton* quitButton() const { return quit_; }     // b_quit

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;
    QLineEdit* path_;
    QPushButton* choose_;
    QPushButton* action_;
    QPushButton* quit_;
};

} // namespace orlimet
