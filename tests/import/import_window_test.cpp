// "导入Excel报表" from the report entry window, headless: the file and sheet choice
// through the dialog seam, the preview's lists, 确定 by Enter, 取消 by Esc, bad files.
#include "ScriptedUiServices.h"
#include "SignedInProgram.h"
#include "TestProgramFolder.h"

#include "app/ui/AppController.h"
#include "app/ui/LoginWindow.h"
#include "app/ui/MainForm.h"
#include "data/Session.h"
#include "data/UserAccounts.h"
#include "app/ui/InstalledWindows.h"
#include "entry/ui/ReportEntryWindow.h"
#include "import/ImportController.h"
#include "import/ui/ImportPreviewWindow.h"
#include "workbook/CellTransfer.h"
#include "workbook/grid/F1Book.h"
#include "workbook/xls/XlsWriter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include "import/ImportTexts.h"

using namespace orlimet;

namespace {

QString fixture(const char* name)
{
    // IMPORT_FIXTURES has to be a macro for a string literal, because it is joined to "/" at
    // compile time.
    return QStringLiteral(IMPORT_FIXTURES "/") + QString::fromLatin1(name);
}

// Each test gets a fresh signed-in program with the report entry window open, answers the dialogs
// through ui, and looks at the result in the entry window's workbook.
class ImportWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.copyFromProgramDir("report2007_1.xlsx"));
        app.quitHandler = [] {};
        // Both windows are installed before signIn, after which the entry window is expected
        // inside the main form.
        installReportEntry(app);
        installImportWindow(app);
        ASSERT_TRUE(addAliceWithTaxpayer(session));
        signIn(app);
        // A fatal failure in SetUp keeps the test body from running, so the tests use entry()
        // without checking it again.
        ASSERT_NE(entry(), nullptr);
    }
    // Runs before the members are destroyed, so windows waiting for deferred deletion go while
    // app, ui and session still exist.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void exec(const QString& sql)
    {
        const DbResult r = session.connection().exec(sql, {});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    // Looked up afresh on every call; null while there is no main form or no child of that name.
    ReportEntryWindow* entry()
    {
        return app.mainForm() ? app.mainForm()->findChild<ReportEntryWindow*>("main_form") : nullptr;
    }
    // Sheets count from 1 here, but the preview's tabs from 0: 资产负债表 is sheet 2 and tab 1. A cell
    // that does not exist gives an empty string.
    QString value(int sheet, int row, int col)
    {
        const Cell* c = entry()->workbook().sheet(sheet).cell(row, col);
        return c ? cellValueText(c->value) : QString();
    }
    // The answers for the file and sheet choice must be set in ui before this call, since the
    // click runs the import at once. Returns null when no preview opened, which the failure cases
    // rely on.
    ImportPreviewWindow* pressImport()
    {
        entry()->findChild<QPushButton*>("Cmd_Import")->click();
        QCoreApplication::processEvents();
        return qobject_cast<ImportPreviewWindow*>(entry()->openedWindow("Cmd_Import"));
    }
    // "已匹配的行（16）" and so on: the captions of the groups of a sheet's list.
    static QStringList groups(ImportPreviewWindow* w, int tab)
    {
        auto* tree = w->tabs()->widget(tab)->findChild<QTreeWidget*>();
        QStringList out;
        // A tab without a list gives an empty result instead of a crash.
        for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    }

    // The order matters: session needs the folder's path, and app holds on to session and ui.
    // Destruction runs the other way, so app goes first and the folder last.
    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
};

} // namespace

TEST_F(ImportWindowTest, PreviewThenEnterWritesAndReports)
{
    ASSERT_EQ(entry()->findChild<QPushButton*>("Cmd_Import")->text(), "导入Excel报表");
    ui.fileToOpen(fixture("statement_lines.xls"));
    ui.itemToChoose(0);
    // A QPointer turns null when the window is deleted, which is how the test later sees that it
    // is gone.
    QPointer<ImportPreviewWindow> w = pressImport();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isActiveWindow());
    // Only the sheet whose name fits no template sheet is offered, followed by the entry for
    // skipping it.
    EXPECT_EQ(ui.lastItemsOffered, QStringList({"现金流量表-2009年1季度", ImportTexts::skipItem()}));

    QTabWidget* tabs = w->tabs();
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(0), "基本信息表（不导入）");
    // The number counts cells, not lines: the 16 matched lines fill one or two amounts each. With
    // the 36 unfilled lines they make up the sheet's 52 input lines.
    EXPECT_EQ(tabs->tabText(1), "资产负债表（27 个数值）");
    EXPECT_EQ(tabs->currentIndex(), 1); // the first sheet with values
    // The file's own totals do not add up to what its readable lines give: told before 确定.
    EXPECT_EQ(groups(w, 1), QStringList({"已匹配的行（16）", "模板中未填的行（36）", "与文件合计不符（5）",
                                         "文件中未使用的行（4）", "未能读取的数值（2）"}));
    // Runs only when the environment variable is set; its value is the path the picture is saved
    // to.
    if (const QByteArray shot = qgetenv("ORLIMET_IMPORT_SCREENSHOT"); !shot.isEmpty()) {
        auto* list = tabs->widget(1)->findChild<QTreeWidget*>();
        list->collapseItem(list->topLevelItem(0)); // the matched lines, to show what follows
        list->collapseItem(list->topLevelItem(1));
        w->grab().save(QString::fromLocal8Bit(shot));
    }
    EXPECT_EQ(groups(w, 2).first(), "说明（1）"); // numbered its own way
    EXPECT_EQ(tabs->widget(2)->findChild<QTreeWidget*>()->topLevelItem(0)->child(0)->text(0),
              "文件中的行次与本表不一致，已按项目名称匹配");
    EXPECT_TRUE(tabs->currentWidget()->findChild<QTreeWidget*>()->hasFocus());
    // The way of matching is chosen per sheet: this one goes by line number although the income
    // statement before it fell back to labels.
    EXPECT_EQ(tabs->widget(3)->findChild<QLabel*>("Label_Source")->text(),
              "来自文件中的工作表“现金流量表-2009年1季度”，按行次匹配。");

    // Nothing is written before 确定; Enter presses it.
    EXPECT_EQ(value(2, 5, 3), "");
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The key goes to the focused list, as a user's would, and not to the button itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand before
    // w can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()); // closed and gone
    // 27 cells in 资产负债表, 16 in 利润表, 3 in 现金流量表 and 6 in 经营信息表.
    EXPECT_EQ(app.mainForm()->statusText(), "已导入 52 个单元格");
    EXPECT_EQ(value(2, 5, 3), "1000");
    // Not an imported cell but the total 流动资产合计, recalculated by its formula: 1000 + 1234.5 -
    // 1234.5 + 500 - 1234.5 + 60 + 70 + 2000 + 9000 = 11395.5.
    EXPECT_EQ(value(2, 16, 3), "11395.5");
    EXPECT_EQ(value(3, 4, 3), "10000");
    EXPECT_TRUE(entry()->hasUnsavedEdits());
    // What was imported is in view: the first sheet written.
    EXPECT_EQ(entry()->grid().ActiveSheet(), 2);
}

TEST_F(ImportWindowTest, EscapeCancelsAndBadFilesAreToldInWords)
{
    // No sheet choice is scripted, because both sheets of this file are found by name.
    ui.fileToOpen(fixture("statement_labels.xlsx"));
    QPointer<ImportPreviewWindow> w = pressImport();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(value(2, 5, 3), "");
    EXPECT_FALSE(entry()->hasUnsavedEdits());

    ui.fileToOpen(QString()); // the file dialog is cancelled
    EXPECT_EQ(pressImport(), nullptr);
    // Cancelling the file dialog is no error, so no message may appear.
    EXPECT_TRUE(ui.texts().isEmpty());

    QTemporaryDir dir;
    const QString broken = dir.filePath("broken.xls");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, '\x7f'));
    // Closing flushes the buffered bytes to disk before the import opens the file.
    f.close();
    ui.fileToOpen(broken);
    EXPECT_EQ(pressImport(), nullptr);
    // ASSERT, because first() on an empty list must not be reached.
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().first().startsWith("无法导入此文件：不是可读的 .xls 工作簿")) << ui.texts().first().toStdString();

    // A workbook with no amount heading anywhere: told so, nothing opens.
    Workbook notes;
    notes.sheet(notes.addSheet("说明")).cellAt(1, 1).value = Value::text("本文件没有报表");
    const QString plain = dir.filePath("notes.xls");
    // Written by the program's own writer, so the file is readable and is turned down for its
    // content, not its format.
    ASSERT_TRUE(writeXlsWorkbook(notes, plain).ok);
    // Forgets the message about the broken file; otherwise the count below would be 2.
    ui.clearCalls();
    ui.fileToOpen(plain);
    EXPECT_EQ(pressImport(), nullptr);
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().first().startsWith("文件中没有找到可导入的报表")) << ui.texts().first().toStdString();
    EXPECT_FALSE(entry()->hasUnsavedEdits());
}
