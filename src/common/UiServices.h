#pragma once
// The one way the program talks to the user outside its own windows: message boxes,
// questions, file and folder pickers, the clipboard's text and the help viewer.
// The Qt implementation shows real dialogs; tests script the answers.
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;

namespace orlimet {

namespace UiTexts {
// The caption of the program's message boxes.
inline QString programTitle() { return QStringLiteral("Orlimet"); }
// What a menu item or button whose window is not there yet answers.
inline QString notProvided() { return QStringLiteral("此功能尚未提供"); }
} // namespace UiTexts

class UiServices {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // SaveDiscardCancel reads 保存/不保存/取消 and answers Yes/No/Cancel. OkCancelDefaultCancel
    // is OkCancel with 取消 as the default button, for asks before what cannot be undone.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, SaveDiscardCancel, OkCancelDefaultCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    virtual ~UiServices() = default;

    // A message box with an OK button.
    virtual void message(const QString& text, const QString& caption = UiTexts::programTitle(),
                         Icon icon = Icon::None) = 0;
    void information(const QString& text, const QString& caption = UiTexts::programTitle())
    {
        message(text, caption, Icon::Information);
    }
    void warning(const QString& text, const QString& caption = UiTexts::programTitle())
    {
        message(text, caption, Icon::Warning);
    }
    void critical(const QString& text, const QString& caption = UiTexts::programTitle())
    {
        message(text, caption, Icon::Critical);
    }
    // Where a failed command's description goes (see runCommand): a critical message.
    std::function<void(const QString&)> errorReport()
    {
        return [this](const QString& text) { critical(text); };
    }

    // A message box with a choice of buttons; returns the button pressed (closing the box
    // counts as Cancel, or No when there is no Cancel button).
    virtual Answer question(const QString& text, const QString& caption = UiTexts::programTitle(),
                            Buttons buttons = Buttons::OkCancel, Icon icon = Icon::None) = 0;

    // Empty text when the user cancels.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString pickFolder(const QString& caption, const QString& folder = QString()) = 0;
    // A file name to write; suggestedPath fills the box. Empty text when the user cancels.
    virtual QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) = 0;
    // One of items, by position; -1 when the user cancels.
    virtual int chooseItem(const QString& caption, const QString& label, const QStringList& items) = 0;
    // One line of text typed by the user (a recovery key, a password when hidden); a null
    // QString when the user cancels.
    virtual QString askText(const QString& caption, const QString& label, bool hidden = false) = 0;
    // The print dialog over printer; false when the user cancels.
    virtual bool setUpPrinter(QPrinter& printer, const QString& caption) = 0;
    // The print preview over printer, whose pages paint draws (again on each change);
    // true when the user printed from it.
    virtual bool previewPrint(QPrinter& printer, const QString& caption,
                              const std::function<void(QPrinter&)>& paint) = 0;

    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString& text) = 0;

    // Opens a help file (help.chm, help2.chm) with the desktop's own viewer. The help menu
    // uses the program's help window (help/ui/HelpDesk) once the windows are installed.
    virtual void showHelp(const QString& filePath) = 0;
};

} // namespace orlimet
