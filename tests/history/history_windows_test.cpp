// The history windows and the restore window opened from their menu items on the
// delivered templates, headless: each comes up visible, active and in front, and
// drives the report entry window and the data file as a user would.
#include "ScriptedUiServices.h"
#include "entry/BasicInfoDropDowns.h"
#include "SignedInProgram.h"
#include "StoredPeriod.h"
#include "TestProgramFolder.h"

#include "app/ui/AppController.h"
#include "app/DataFileBackup.h"
#include "app/ui/LoginWindow.h"
#include "app/ui/MainForm.h"
#include "app/ui/RestoreWindow.h"
#include "data/Session.h"
#include "entry/ui/ReportEntryWindow.h"
#include "history/ui/HistoryManagementWindow.h"
#include "history/ui/HistoryViewerWindow.h"
#include "workbook/CellTransfer.h"
#include "workbook/grid/F1Book.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include "entry/EntryTexts.h"

using namespace orlimet;
using Answer = UiServices::Answer;

namespace {

template <typename T> T* child(QObject* parent, const char* name)
{
    T* w = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

const QString kCode = QStringLiteral("110105123456789");

class HistoryWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.clock = [] { return QDate(2009, 5, 15); }; // the year box offers 2009 and 2010
        for (const char* f : {"report2007_1.xlsx", "report2005_1.xlsx"})
            ASSERT_TRUE(folder.copyFromProgramDir(QString::fromLatin1(f))) << f;
        app.quitHandler = [] {};
        installWindows(app);
        ASSERT_TRUE(addAliceWithTaxpayer(session));
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session.connection().exec(sql, params);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    int count(const QString& sql)
    {
        return session.connection().exec(sql).firstText("n").toInt();
    }
    // A stored period: the basic information choices and one value of the balance sheet.
    void storePeriod(const QString& user, const QString& year, const QString& season, const QString& version,
                     const QString& balanceC5)
    {
        orlimet::storePeriod(session, {user, kCode, version, year, season, "2011/1/5  10:20"},
                             {{"基本信息表", {{3, 3, "1"}, {9, 3, "2"}, {10, 3, "1"}}}, {"资产负债表", {{5, 3, balanceC5}}}});
    }
    void login()
    {
        signIn(app);
        ASSERT_NE(app.mainForm(), nullptr);
    }
    ReportEntryWindow* entry() { return app.mainForm()->findChild<ReportEntryWindow*>("main_form"); }
    QString value(int sheet, int row, int col)
    {
        const Cell* c = entry()->grid().workbook().sheet(sheet).cell(row, col);
        return c ? cellValueText(c->value) : QString();
    }
    // Opens a window from its menu item and checks that the user sees it in front.
    template <typename W> W* open(const char* item, const char* name)
    {
        app.mainForm()->menuItem(QString::fromUtf8(item))->trigger();
        W* w = app.mainForm()->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        if (w) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->isWindow());
            EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << name;
            EXPECT_EQ(QApplication::activeWindow(), w);
        }
        return w;
    }
    void clickItem(QListWidget* list, int row)
    {
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        emit list->itemClicked(list->item(row));
    }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
};

} // namespace

TEST_F(HistoryWindowsTest, ViewerShowsDetailsAndOpensThePeriodInTheEntryWindow)
{
    storePeriod("alice", "2009", "4", "2005", "777");
    storePeriod("alice", "2010", "4", "2007", "1000");
    storePeriod("bob", "2011", "1", "2007", "5");
    login();
    ASSERT_EQ(entry()->yearText(), "2010"); // the latest period is what the entry window shows
    entry()->grid().SheetCellEntry(2, 6, 3, "1");
    ui.answer(UiServices::Answer::No);    // 不保存
    entry()->controller().choosePeriod(); // back to the stored state: nothing unsaved
    ASSERT_FALSE(entry()->hasUnsavedEdits());

    auto* viewer = open<HistoryViewerWindow>("查看历史报表", "historyBaobiao_form");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "报表历史数据");
    EXPECT_EQ(child<QLabel>(viewer, "nsrbm_value")->text(), kCode);
    EXPECT_EQ(child<QLabel>(viewer, "nsrmc_valeu")->text(), "北方钢铁有限公司");
    auto* dates = child<QListWidget>(viewer, "date_list");
    QStringList items;
    for (int i = 0; i < dates->count(); ++i)
        items << dates->item(i)->text();
    items.sort();
    ASSERT_EQ(items, QStringList({"2009年1-12月", "2010年1-12月"}));
    const int row2009 = dates->item(0)->text().startsWith("2009") ? 0 : 1;

    clickItem(dates, row2009);
    EXPECT_EQ(child<QLabel>(viewer, "l_version_value")->text(), "2005年版");
    EXPECT_EQ(child<QLabel>(viewer, "l_time_value")->text(), "2011/1/5  10:20");
    EXPECT_EQ(child<QLabel>(viewer, "l_baobiaoNames")->text(), "基本信息表\n资产负债表");

    // "查看" loads the period in its stored version and closes the viewer.
    QPointer<HistoryViewerWindow> alive(viewer);
    ui.clearCalls();
    child<QPushButton>(viewer, "view")->click();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(entry()->yearText(), "2009");
    EXPECT_EQ(entry()->periodText(), "1-12");
    EXPECT_EQ(entry()->versionLabel(), "2005年版");
    EXPECT_EQ(value(2, 5, 3), "777");
    EXPECT_EQ(entry()->grid().DropDownSelection(basicInfoDropDowns(entry()->grid().workbook()).status), 2);
    EXPECT_TRUE(entry()->isVisible());
}

TEST_F(HistoryWindowsTest, ViewingOverUnsavedEditsAsksFirst)
{
    storePeriod("alice", "2010", "4", "2007", "1000");
    login();
    entry()->grid().SheetCellEntry(2, 5, 3, "42");
    EXPECT_TRUE(entry()->hasUnsavedEdits());

    auto* viewer = open<HistoryViewerWindow>("查看历史报表", "historyBaobiao_form");
    ASSERT_NE(viewer, nullptr);
    auto* dates = child<QListWidget>(viewer, "date_list");
    ASSERT_EQ(dates->count(), 1);

    // No item chosen yet.
    child<QPushButton>(viewer, "view")->click();
    EXPECT_EQ(ui.texts(), QStringList({"请选择正确所属期！"}));

    // 取消 keeps the edit and the viewer; 不保存 (by double-click) replaces the grid.
    ui.clearCalls();
    clickItem(dates, 0);
    ui.answer(Answer::Cancel);
    child<QPushButton>(viewer, "view")->click();
    EXPECT_EQ(ui.texts(), QStringList({EntryTexts::unsavedEditsQuestion()}));
    EXPECT_EQ(value(2, 5, 3), "42");
    EXPECT_TRUE(viewer->isVisible());
    ui.answer(Answer::No); // 不保存
    emit dates->itemDoubleClicked(dates->item(0));
    EXPECT_EQ(value(2, 5, 3), "1000");
    EXPECT_FALSE(entry()->hasUnsavedEdits());
}

TEST_F(HistoryWindowsTest, ManagementSearchesChecksAndDeletes)
{
    storePeriod("alice", "2009", "4", "2007", "1");
    storePeriod("alice", "2010", "1", "2007", "2");
    storePeriod("bob", "2010", "1", "2007", "3");
    login();
    auto* w = open<HistoryManagementWindow>("管理历史数据", "Del_history_form");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(app.mainForm()->statusText(), "状态： 管理历史数据");
    EXPECT_EQ(child<QLabel>(w, "Label7")->text(), HistoryTexts::searchHint());
    auto* codes = child<QComboBox>(w, "C_nsrbm");
    auto* years = child<QComboBox>(w, "c_year");
    auto* seasons = child<QComboBox>(w, "c_season");
    ASSERT_EQ(codes->count(), 1);
    EXPECT_EQ(years->count(), 2); // 2009 to the year after today (2009-05-15 here)
    EXPECT_EQ(seasons->itemText(3), "1-12");
    for (QComboBox* box : {codes, years, seasons})
        EXPECT_TRUE(box->currentText().isEmpty());
    auto* list = child<QTreeWidget>(w, "ListView1");
    EXPECT_EQ(list->headerItem()->text(1), "报表所属年");

    years->setEditText("2010");
    child<QPushButton>(w, "c_x")->click();
    EXPECT_EQ(ui.texts(), QStringList({"输入完整日期"}));
    EXPECT_EQ(list->topLevelItemCount(), 0);

    years->setEditText("");
    ui.clearCalls();
    child<QPushButton>(w, "c_x")->click();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_TRUE(ui.texts().isEmpty());
    child<QPushButton>(w, "del")->click(); // nothing checked
    EXPECT_EQ(ui.texts(), QStringList({"没有选中要删除的报表所属期，请先勾选。"}));
    ui.clearCalls();
    child<QPushButton>(w, "Command1")->click();
    child<QPushButton>(w, "Command2")->click();
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    const QString checkedYear = list->topLevelItem(0)->text(1);
    ui.answer(Answer::Ok);
    child<QPushButton>(w, "del")->click();
    EXPECT_EQ(ui.texts(), QStringList({"确定要删除选中的1期报表数据吗？删除后不能恢复。", "删除成功"}));
    // The deleted period leaves the list; the other stays, unchecked.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_NE(list->topLevelItem(0)->text(1), checkedYear);
    EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(count("SELECT count(*) AS n FROM t_baobiao_content WHERE user_name = 'alice'"), 2);
    EXPECT_EQ(count(QString("SELECT count(*) AS n FROM t_baobiao_content WHERE date_year = '%1' "
                            "AND user_name = 'alice'").arg(checkedYear)),
              0);
    EXPECT_EQ(count("SELECT count(*) AS n FROM t_baobiao_content WHERE user_name = 'bob'"), 2);

    // Checking all and deleting takes the rest; the list is then empty, and deleting
    // again says that nothing is chosen.
    child<QPushButton>(w, "Command1")->click();
    ui.clearCalls();
    ui.answer(Answer::Ok);
    child<QPushButton>(w, "del")->click();
    EXPECT_EQ(ui.texts(), QStringList({"确定要删除选中的1期报表数据吗？删除后不能恢复。", "删除成功"}));
    EXPECT_EQ(list->topLevelItemCount(), 0);
    ui.clearCalls();
    child<QPushButton>(w, "del")->click();
    EXPECT_EQ(ui.texts(), QStringList({"没有选中要删除的报表所属期，请先勾选。"}));
    EXPECT_EQ(count("SELECT count(*) AS n FROM t_baobiao_content WHERE user_name = 'alice'"), 0);
    EXPECT_EQ(count("SELECT count(*) AS n FROM t_baobiao_value"), 4 + 0); // bob's four cells
}

TEST_F(HistoryWindowsTest, BackupAndTheRestoreWindowFromTheMenu)
{
    storePeriod("alice", "2010", "4", "2007", "1000");
    login();
    app.mainForm()->menuItem("数据备份")->trigger();
    EXPECT_EQ(ui.texts(), QStringList({"成功备份\n" + QDir::toNativeSeparators(DataFileBackup(session, ui).backupFile())}));
    exec("DELETE FROM t_baobiao_value");

    auto* w = open<RestoreWindow>("数据恢复", "impnsrxx_form");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "数据恢复");
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* path = child<QLineEdit>(w, "text_file_path");
    EXPECT_TRUE(path->isReadOnly());

    ui.clearCalls();
    child<QPushButton>(w, "b_import_nsrxx")->click();
    EXPECT_EQ(ui.texts(), QStringList({"请选择恢复的文件"}));

    const QString backupFile = DataFileBackup(session, ui).backupFile();
    ui.fileToOpen(backupFile);
    child<QPushButton>(w, "choose_file")->click();
    EXPECT_EQ(path->text(), backupFile);
    // The chooser starts in the 备份 folder, where the backups are.
    const QString backups = QDir::toNativeSeparators(DataFileBackup(session, ui).backupFolder());
    EXPECT_EQ(ui.calls.back().text, backups + "|mdb文件(*.mdb)");
    ui.fileToOpen(QString()); // cancelled: the path stays
    child<QPushButton>(w, "choose_file")->click();
    EXPECT_EQ(path->text(), backupFile);
    EXPECT_EQ(ui.calls.back().text, backups + "|mdb文件(*.mdb)");

    // The menu item again brings the same window forward with its path.
    EXPECT_EQ(open<RestoreWindow>("数据恢复", "impnsrxx_form"), w);
    EXPECT_EQ(app.mainForm()->findChildren<RestoreWindow*>().size(), 1);
    EXPECT_EQ(path->text(), backupFile);

    ui.clearCalls();
    ui.answer(Answer::Ok);
    child<QPushButton>(w, "b_import_nsrxx")->click();
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[0].startsWith("你确定要恢复到以前数据吗?\n" + QDir::toNativeSeparators(backupFile) + "\n（文件时间："));
    EXPECT_EQ(ui.texts()[1], "已经成功恢复");
    EXPECT_EQ(count("SELECT count(*) AS n FROM t_baobiao_value"), 4);
}
