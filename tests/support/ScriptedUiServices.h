#pragma once
// UiServices for tests: records every call and answers from scripted queues, so no
// test ever waits on a dialog. A question, file or folder request without a scripted
// answer fails the running test and answers Cancel / empty text (see unattended).
#include "common/UiServices.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace orlimet {

struct UiCall {
    // "message", "question", "openFile", "pickFolder", "saveFile", "chooseItem", "askText", "setUpPrinter",
    // "printPreview",
    // "clipboardText", "setClipboardText", "showHelp"
    QString kind;
    QString text;
    QString caption;
    UiServices::Icon icon = UiServices::Icon::None;
    UiServices::Buttons buttons = UiServices::Buttons::Ok;
};

class ScriptedUiServices : public UiServices {
public:
    void message(const QString& text, const QString& caption, Icon icon) override;
    Answer question(const QString& text, const QString& caption, Buttons buttons, Icon icon) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString pickFolder(const QString& caption, const QString& folder) override;
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;
    int chooseItem(const QString& caption, const QString& label, const QStringList& items) override;
    QString askText(const QString& caption, const QString& label, bool hidden = false) override;
    bool setUpPrinter(QPrinter& printer, const QString& caption) override;
    // Recorded as "printPreview"; with printerSetUp given, the printer is set up by it and
    // the pages are painted once, as the preview would show them. Answers printAnswers' next.
    bool previewPrint(QPrinter& printer, const QString& caption,
                      const std::function<void(QPrinter&)>& paint) override;
    QString clipboardText() override;
    void setClipboardText(const QString& text) override;
    void showHelp(const QString& filePath) override;

    // Scripting.
    void answer(Answer a) { answers.push_back(a); }
    void fileToOpen(const QString& path) { files.push_back(path); }
    void folderToPick(const QString& path) { folders.push_back(path); }
    void fileToSave(const QString& path) { saveFiles.push_back(path); }
    void itemToChoose(int position) { items.push_back(position); }
    // A null QString answers as Cancel.
    void textToType(const QString& text) { typedTexts.push_back(text); }
    // true: the print dialog is accepted as it stands (tests set the printer up beforehand
    // through printerSetUp, e.g. to print into a PDF file).
    void printDialogAnswer(bool accept) { printAnswers.push_back(accept); }

    // The texts of the message boxes and questions shown, in order.
    QStringList texts() const;
    // The text of the last message box; empty when none was shown.
    QString lastMessage() const;
    // Forget recorded calls (scripted answers stay).
    void clearCalls() { calls.clear(); }

    // For long runs such as benchmarks: nothing unscripted fails the test. A question
    // then gets standingAnswer, a choice standingItem, and a file, folder or print dialog
    // is cancelled.
    bool unattended = false;
    Answer standingAnswer = Answer::Ok;
    int standingItem = -1;

    std::vector<UiCall> calls;
    std::deque<Answer> answers;
    std::deque<QString> files;
    std::deque<QString> folders;
    std::deque<QString> saveFiles;
    std::deque<int> items;
    std::deque<QString> typedTexts;
    std::deque<bool> printAnswers;
    // Runs on the printer when a print dialog is accepted.
    std::function<void(QPrinter&)> printerSetUp;
    QStringList lastItemsOffered;
    QString clipboard;
    QStringList helpShown;
};

} // namespace orlimet
