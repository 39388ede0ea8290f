// The save-as window save_as_form from the "另存为" button: the drop-down check, the
// file name with the month range as shown, and the whole workbook with its formulas.
#include "ExportFixture.h"

#include "entry/BasicInfoDropDowns.h"
#include "entry/ui/ReportEntryWindow.h"
#include "export/ui/SaveAsWindow.h"
#include "workbook/grid/F1Book.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class SaveAsWindowTest : public ProgramTest {
protected:
    QStringList saveTo(const QString& folder)
    {
        click("save_as");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the previous one
        auto* w = qobject_cast<SaveAsWindow*>(topLevel("save_as_form"));
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        if (!folder.isEmpty()) {
            ui.folderToPick(folder);
            w->findChild<QPushButton*>("Cmd_Choose")->click();
        }
        ui.clearCalls();
        w->findChild<QPushButton*>("Cmd_Export")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ui.texts();
    }
    QByteArray bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

TEST_F(SaveAsWindowTest, Controls)
{
    click("save_as");
    QWidget* w = topLevel("save_as_form");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), "另存为EXCEL");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "另  存  为：");
    EXPECT_FALSE(w->findChild<QLineEdit*>("text_import_path")->isEnabled());
    EXPECT_EQ(w->findChild<QPushButton*>("Cmd_Export")->text(), "保存");
    EXPECT_EQ(w->findChild<QPushButton*>("b_quit")->text(), "退出");
}

TEST_F(SaveAsWindowTest, TheDropDownCheckKeepsAnOlderFileAndTheFirstSheetShows)
{
    choosePeriod("2009", "1-6");
    EXPECT_EQ(saveTo(""), QStringList{"请选择导出路径！"});
    EXPECT_NE(topLevel("save_as_form"), nullptr);

    const QString file = QDir(out.path()).filePath("110105123456789_2009_1-6.xls");
    QFile older(file);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    F1Book& grid = entry().grid();
    grid.DropDownSelection(basicInfoDropDowns(grid.workbook()).status, 0); // the collector stays unchosen
    grid.ActiveSheet(3);
    EXPECT_EQ(saveTo(out.path()), QStringList{"经营状况或者征收机构没有填写"});
    EXPECT_EQ(grid.ActiveSheet(), 1);
    EXPECT_EQ(bytes(file), "older");
    EXPECT_NE(topLevel("save_as_form"), nullptr);
}

TEST_F(SaveAsWindowTest, AnUnsavedPeriodIsWrittenWholeWithFormulas)
{
    choosePeriod("2009", "1-6");
    F1Book& grid = entry().grid();
    grid.DropDownSelection(basicInfoDropDowns(grid.workbook()).status, 1);
    grid.DropDownSelection(basicInfoDropDowns(grid.workbook()).collector, 0); // the product drop-down is not checked
    const int balance = entry().workbook().findSheet("资产负债表");
    grid.SheetCellEntry(balance, balanceRow(1), 3, "321"); // never saved
    const QString file = QDir(out.path()).filePath("110105123456789_2009_1-6.xls");
    for (int round = 0; round < 2; ++round) { // the second replaces the first
        EXPECT_EQ(saveTo(out.path()), QStringList{"另存成功"});
        EXPECT_EQ(topLevel("save_as_form"), nullptr);
        EXPECT_EQ(folderState(out.path()).names, QStringList{"110105123456789_2009_1-6.xls"});
    }
    const QJsonObject book = test::readBackXls(file);
    const QJsonArray sheets = book["sheets"].toArray();
    ASSERT_EQ(sheets.size(), entry().workbook().sheetCount());
    const QJsonObject balanceSheet = test::sheetOf(book, balance - 1);
    EXPECT_EQ(balanceSheet["name"].toString(), "资产负债表");
    EXPECT_FALSE(balanceSheet["formulas"].toArray().isEmpty());
    EXPECT_EQ(test::cellOf(balanceSheet, balanceRow(1), 3)["value"].toDouble(), 321);
    // Read by people: the drop-downs' cells hold the chosen items' texts; the product
    // was not chosen, so its cell stays as the grid has it.
    const QJsonObject basic = test::sheetOf(book, 0);
    EXPECT_EQ(test::cellOf(basic, 9, 3)["value"].toString(), "正常经营");
    EXPECT_EQ(test::cellOf(basic, 10, 3)["value"].toString(), "国税");
    // The grid keeps its own cells.
    const Cell* c9 = entry().workbook().sheet(1).cell(9, 3);
    EXPECT_TRUE(!c9 || !c9->value.isText());
}

} // namespace
