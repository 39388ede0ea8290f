#include "QtUiServices.h"

#include "RegularFilesOnly.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <QUrl>

namespace orlimet {

namespace {

QMessageBox::Icon qtIcon(UiServices::Icon icon)
{
    switch (icon) {
    case UiServices::Icon::Information: return QMessageBox::Information;
    case UiServices::Icon::Warning: return QMessageBox::Warning;
    case UiServices::Icon::Critical: return QMessageBox::Critical;
    case UiServices::Icon::Question: return QMessageBox::Question;
    case UiServices::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(UiServices::Buttons buttons)
{
    switch (buttons) {
    case UiServices::Buttons::Ok: return QMessageBox::Ok;
    case UiServices::Buttons::OkCancel:
    case UiServices::Buttons::OkCancelDefaultCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case UiServices::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case UiServices::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case UiServices::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case UiServices::Buttons::SaveDiscardCancel:
        return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

UiServices::Answer answerOf(int button, UiServices::Buttons buttons)
{
    switch (button) {
    case QMessageBox::Ok: return UiServices::Answer::Ok;
    case QMessageBox::Yes: return UiServices::Answer::Yes;
    case QMessageBox::No: return UiServices::Answer::No;
    case QMessageBox::Retry: return UiServices::Answer::Retry;
    case QMessageBox::Save: return UiServices::Answer::Yes;
    case QMessageBox::Discard: return UiServices::Answer::No;
    default: break;
    }
    return buttons == UiServices::Buttons::YesNo ? UiServices::Answer::No : UiServices::Answer::Cancel;
}

// A message box is as wide as its text: a long caption over a short text would be cut
// in the title bar. A spacer as wide as the caption (with room for the title bar's
// buttons) keeps it whole.
void fitCaption(QMessageBox& box, const QString& caption)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || caption.isEmpty())
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true); // most title bars draw the caption bold
    const int width = QFontMetrics(titleFont).horizontalAdvance(caption) + 140;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

void QtUiServices::message(const QString& text, const QString& caption, Icon icon)
{
    QMessageBox box(qtIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    fitCaption(box, caption);
    box.exec();
}

UiServices::Answer QtUiServices::question(const QString& text, const QString& caption, Buttons buttons,
                                          Icon icon)
{
    QMessageBox box(qtIcon(icon), caption, text, qtButtons(buttons), QApplication::activeWindow());
    fitCaption(box, caption);
    if (buttons == Buttons::SaveDiscardCancel) {
        // Qt's translation reads "关闭而不保存"; the program's own wording is shorter.
        box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
        box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Save);
    }
    if (buttons == Buttons::OkCancelDefaultCancel)
        box.setDefaultButton(QMessageBox::Cancel);
    return answerOf(box.exec(), buttons);
}

QString QtUiServices::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    QFileDialog dialog(QApplication::activeWindow(), caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog, because a system dialog would list what the filter below hides.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new RegularFilesOnly(&dialog));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString QtUiServices::pickFolder(const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}

QString QtUiServices::saveFile(const QString& caption, const QString& suggestedPath, const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedPath, filter);
}

int QtUiServices::chooseItem(const QString& caption, const QString& label, const QStringList& items)
{
    if (items.isEmpty())
        return -1;
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(QApplication::activeWindow(), caption, label, items, 0, false, &ok);
    return ok ? int(items.indexOf(chosen)) : -1;
}

QString QtUiServices::askText(const QString& caption, const QString& label, bool hidden)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), caption, label,
                                               hidden ? QLineEdit::Password : QLineEdit::Normal, QString(), &ok);
    return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
}

bool QtUiServices::setUpPrinter(QPrinter& printer, const QString& caption)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}

bool QtUiServices::previewPrint(QPrinter& printer, const QString& caption,
                               const std::function<void(QPrinter&)>& paint)
{
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(*p); });
    return dialog.exec() == QDialog::Accepted;
}

QString QtUiServices::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void QtUiServices::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void QtUiServices::showHelp(const QString& filePath)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

bool installChineseTranslator(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace orlimet
