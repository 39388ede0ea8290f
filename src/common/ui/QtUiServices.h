#pragma once
// UiServices with real Qt dialogs, the system clipboard and the desktop's help viewer.
#include "common/UiServices.h"

class QApplication;

namespace orlimet {

class QtUiServices : public UiServices {
public:
    void message(const QString& text, const QString& caption, Icon icon) override;
    Answer question(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString pickFolder(const QString& caption, const QString& folder) override;
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;
    int chooseItem(const QString& caption, const QString& label, const QStringList& items) override;
    QString askText(const QString& caption, const QString& label, bool hidden = false) override;
    bool setUpPrinter(QPrinter& printer, const QString& caption) override;
    bool previewPrint(QPrinter& printer, const QString& caption,
                      const std::function<void(QPrinter&)>& paint) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    void showHelp(const QString& filePath) override;
};

// Loads Qt's Chinese translation so standard buttons read 确定/取消, 是/否.
bool installChineseTranslator(QApplication& app);

} // namespace orlimet
