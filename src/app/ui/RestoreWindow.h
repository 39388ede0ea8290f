#pragma once
// The data restore window impnsrxx_form: the chosen file's path, "选择...", "恢复", "退出".
// A top-level window; the restore itself is DataFileBackup's.
#include "common/ui/FormWindow.h"

class QLineEdit;

namespace orlimet {

class Session;
class UiServices;

class RestoreWindow : public FormWindow {
    Q_OBJECT
public:
    RestoreWindow(Session& session, UiServices& ui, QWidget* parent = nullptr);

    QString chosenPath() const;
    // Handlers of choose_file and b_import_nsrxx.
    void chooseFile();
    void restore();

private:
    Session& session_;
    UiServices& ui_;
    QLineEdit* path_;
};

} // namespace orlimet
