#include "ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace orlimet {

void ScriptedUiServices::message(const QString& text, const QString& caption, Icon icon)
{
    calls.push_back({QStringLiteral("message"), text, caption, icon, Buttons::Ok});
}

UiServices::Answer ScriptedUiServices::question(const QString& text, const QString& caption, Buttons buttons,
                                                Icon icon)
{
    calls.push_back({QStringLiteral("question"), text, caption, icon, buttons});
    if (answers.empty()) {
        if (unattended)
            return standingAnswer;
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedUiServices::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    calls.push_back({QStringLiteral("openFile"), folder + QLatin1Char('|') + filter, caption});
    if (files.empty()) {
        if (!unattended)
            ADD_FAILURE() << "unexpected file dialog: " << caption.toStdString();
        return {};
    }
    const QString f = files.front();
    files.pop_front();
    return f;
}

QString ScriptedUiServices::pickFolder(const QString& caption, const QString& folder)
{
    calls.push_back({QStringLiteral("pickFolder"), folder, caption});
    if (folders.empty()) {
        if (!unattended)
            ADD_FAILURE() << "unexpected folder picker: " << caption.toStdString();
        return {};
    }
    const QString f = folders.front();
    folders.pop_front();
    return f;
}

QString ScriptedUiServices::saveFile(const QString& caption, const QString& suggestedPath, const QString& filter)
{
    calls.push_back({QStringLiteral("saveFile"), suggestedPath + QLatin1Char('|') + filter, caption});
    if (saveFiles.empty()) {
        if (!unattended)
            ADD_FAILURE() << "unexpected save dialog: " << caption.toStdString();
        return {};
    }
    const QString f = saveFiles.front();
    saveFiles.pop_front();
    return f;
}

int ScriptedUiServices::chooseItem(const QString& caption, const QString& label, const QStringList& offered)
{
    calls.push_back({QStringLiteral("chooseItem"), label, caption});
    lastItemsOffered = offered;
    if (items.empty()) {
        if (unattended)
            return standingItem;
        ADD_FAILURE() << "unexpected choice: " << label.toStdString();
        return -1;
    }
    const int i = items.front();
    items.pop_front();
    return i;
}

QString ScriptedUiServices::askText(const QString& caption, const QString& label, bool)
{
    calls.push_back({QStringLiteral("askText"), label, caption});
    if (typedTexts.empty()) {
        if (!unattended)
            ADD_FAILURE() << "unexpected text request: " << label.toStdString();
        return QString();
    }
    const QString t = typedTexts.front();
    typedTexts.pop_front();
    return t;
}

bool ScriptedUiServices::setUpPrinter(QPrinter& printer, const QString& caption)
{
    calls.push_back({QStringLiteral("setUpPrinter"), QString(), caption});
    if (printAnswers.empty()) {
        if (!unattended)
            ADD_FAILURE() << "unexpected print dialog: " << caption.toStdString();
        return false;
    }
    const bool accept = printAnswers.front();
    printAnswers.pop_front();
    if (accept && printerSetUp)
        printerSetUp(printer);
    return accept;
}

bool ScriptedUiServices::previewPrint(QPrinter& printer, const QString& caption,
                                      const std::function<void(QPrinter&)>& paint)
{
    calls.push_back({QStringLiteral("printPreview"), QString(), caption});
    if (printerSetUp) {
        printerSetUp(printer);
        paint(printer);
    }
    if (printAnswers.empty())
        return false;
    const bool printed = printAnswers.front();
    printAnswers.pop_front();
    return printed;
}

QString ScriptedUiServices::clipboardText()
{
    calls.push_back({QStringLiteral("clipboardText"), clipboard, QString()});
    return clipboard;
}

void ScriptedUiServices::setClipboardText(const QString& text)
{
    calls.push_back({QStringLiteral("setClipboardText"), text, QString()});
    clipboard = text;
}

void ScriptedUiServices::showHelp(const QString& filePath)
{
    calls.push_back({QStringLiteral("showHelp"), filePath, QString()});
    helpShown << filePath;
}

QString ScriptedUiServices::lastMessage() const
{
    for (auto c = calls.rbegin(); c != calls.rend(); ++c)
        if (c->kind == QLatin1String("message"))
            return c->text;
    return {};
}

QStringList ScriptedUiServices::texts() const
{
    QStringList out;
    for (const UiCall& c : calls)
        if (c.kind == QLatin1String("message") || c.kind == QLatin1String("question"))
            out << c.text;
    return out;
}

} // namespace orlimet
