// The window 批量校验与导出 over the whole program: opened from the menu and from the
// report entry window, a run with its progress and 取消, the messages below the list,
// the export of the passing taxpayers and of the list, and the double-click that
// opens a taxpayer's period in the report entry window.
#include "BatchFixture.h"

#include "XlsReadBack.h"

#include "SignedInProgram.h"
#include "app/ui/AppController.h"
#include "batch/BatchReport.h"
#include "batch/ui/BatchWindow.h"
#include "entry/ui/ReportEntryWindow.h"
#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

using namespace orlimet;
using namespace orlimet::testing;
using namespace orlimet::testing::batchdata;

namespace {

class BatchWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        copyTemplates(folder);
        app.quitHandler = [] {};
        installWindows(app);
        ASSERT_TRUE(addAliceWithTaxpayer(session));
        addBatchTaxpayers(session, false);
        signIn(app);
        ASSERT_NE(app.mainForm(), nullptr);
        ui.clearCalls();
    }
    void TearDown() override
    {
        app.mainForm()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ReportEntryWindow& entry() { return *app.mainForm()->findChild<ReportEntryWindow*>("main_form"); }
    BatchWindow* window() { return app.mainForm()->findChild<BatchWindow*>("Form_Batch"); }
    // From the main menu, on the fixture's period.
    BatchWindow* openFromMenu()
    {
        app.mainForm()->menuItem("批量校验与导出")->trigger();
        BatchWindow* w = window();
        EXPECT_NE(w, nullptr);
        if (w)
            w->setPeriod("2009", "1-12");
        return w;
    }
    QTableWidget* list(BatchWindow* w) { return w->findChild<QTableWidget*>("batch_list"); }
    int rowOf(BatchWindow* w, const QString& code)
    {
        for (int r = 0; r < list(w)->rowCount(); ++r)
            if (list(w)->item(r, ColCode)->text() == code)
                return r;
        return -1;
    }
    QString cell(BatchWindow* w, const QString& code, int column) { return list(w)->item(rowOf(w, code), column)->text(); }
    void press(BatchWindow* w, const char* button) { w->findChild<QPushButton*>(button)->click(); }
    void waitForRun(BatchWindow* w) { ASSERT_TRUE(QTest::qWaitFor([&] { return !w->running(); }, 60000)); }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
    QTemporaryDir out;
};

TEST_F(BatchWindowTest, OpensFromTheMenuAndTheEntryWindowInFrontWithEveryTaxpayer)
{
    app.mainForm()->show();
    entry().findChild<QPushButton*>("Cmd_Batch")->click();
    BatchWindow* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
    // The entry window's period.
    EXPECT_EQ(w->findChild<QComboBox*>("CB_Year")->currentText(), entry().yearText());
    EXPECT_EQ(w->findChild<QComboBox*>("CB_Season")->currentText(), entry().periodText());
    EXPECT_EQ(list(w)->rowCount(), 7);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w = openFromMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(list(w)->rowCount(), 7);
    EXPECT_EQ(rowOf(w, kBobs), -1);
    EXPECT_EQ(cell(w, kPass2005, ColName), "西山商贸有限公司");
    EXPECT_EQ(cell(w, kPass2005, ColIndustry), "其他企业");
    EXPECT_EQ(cell(w, kPass2005, ColVersion), "2005年版");
    EXPECT_EQ(cell(w, kPass2005, ColStored), "已保存");
    EXPECT_EQ(cell(w, kPass2005, ColResult), "");
}

TEST_F(BatchWindowTest, VerifyAllShowsEachResultAndTheFailingMessagesBelow)
{
    BatchWindow* w = openFromMenu();
    press(w, "Cmd_VerifyAll");
    EXPECT_FALSE(w->findChild<QPushButton*>("Cmd_VerifyAll")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("Cmd_Cancel")->isEnabled());
    waitForRun(w);
    EXPECT_EQ(cell(w, kPass2007, ColResult), "通过");
    EXPECT_EQ(cell(w, kFailRule2007, ColResult), "未通过");
    EXPECT_EQ(cell(w, kFailNumber2005, ColResult), "未通过");
    EXPECT_NE(cell(w, kFailNumber2005, ColRejected), "0");
    EXPECT_EQ(cell(w, kNoTemplate, ColResult), "无法校验");
    EXPECT_TRUE(cell(w, kNoTemplate, ColNote).contains("模板"));
    EXPECT_EQ(cell(w, kNotStored, ColResult), "");
    EXPECT_EQ(cell(w, signedin::kTaxpayer, ColStored), "未保存");
    const auto* progress = w->findChild<QProgressBar*>("batch_progress");
    EXPECT_EQ(progress->value(), 5);
    EXPECT_EQ(progress->maximum(), 5);
    const QString forced = w->findChild<QPlainTextEdit*>("text_wrong_mes")->toPlainText();
    EXPECT_TRUE(forced.contains(" " + kFailRule2007 + " 资产负债表")) << forced.toStdString();
    EXPECT_TRUE(forced.contains("—— " + kFailNumber2005 + " 南方机械厂 ——\n数据不合法")) << forced.toStdString();
    EXPECT_TRUE(forced.contains("\n—— " + kNoTemplate + " 滨海地产有限公司 ——\n " + kNoTemplate + " 无法校验"));
    EXPECT_FALSE(forced.contains(kPass2007));
    EXPECT_TRUE(w->findChild<QLabel*>("Label_Status")->text().contains("合计 7 户：通过 2，未通过 2，无法校验 1，未保存 2"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join("|").toStdString();
}

TEST_F(BatchWindowTest, CancelStopsBetweenTaxpayersAndKeepsWhatWasDone)
{
    BatchWindow* w = openFromMenu();
    int done = 0;
    w->taxpayerDone = [&](int) {
        if (++done == 2)
            press(w, "Cmd_Cancel");
    };
    press(w, "Cmd_VerifyAll");
    waitForRun(w);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(cell(w, kPass2007, ColResult), "通过");
    EXPECT_EQ(cell(w, kFailRule2007, ColResult), "未通过");
    EXPECT_EQ(cell(w, kPass2005, ColResult), "");
    EXPECT_TRUE(w->findChild<QLabel*>("Label_Status")->text().startsWith("已取消：完成 2 / 5 户。"))
        << w->findChild<QLabel*>("Label_Status")->text().toStdString();
    EXPECT_TRUE(w->findChild<QPushButton*>("Cmd_VerifyAll")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("Cmd_Cancel")->isEnabled());
}

TEST_F(BatchWindowTest, ExportsThePassingTaxpayersAndTheList)
{
    BatchWindow* w = openFromMenu();
    const QString to = QDir(out.path()).filePath("to");
    QDir().mkpath(to);
    ui.folderToPick(to);
    press(w, "Cmd_ExportPassed");
    waitForRun(w);
    EXPECT_EQ(QDir(to).entryList(QDir::Files).size(), 2);
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().front().startsWith("导出完成，共 2 个压缩文件")) << ui.texts().front().toStdString();
    EXPECT_TRUE(cell(w, kPass2007, ColNote).endsWith("_new_1.zip"));

    const QString listFile = QDir(out.path()).filePath("清单.xls");
    ui.fileToSave(listFile);
    press(w, "Cmd_ExportList");
    const QJsonObject book = test::readBackXls(listFile);
    const QJsonObject sheet = test::sheetOf(book, 0);
    EXPECT_EQ(test::cellOf(sheet, 1, 1)["value"].toString(), "所属期：2009年1-12月");
    for (int c = 0; c < batchColumns().size(); ++c)
        EXPECT_EQ(test::cellOf(sheet, 2, c + 1)["value"].toString(), batchColumns()[c]);
    for (int r = 0; r < list(w)->rowCount(); ++r) {
        EXPECT_EQ(test::cellOf(sheet, r + 3, 1)["value"].toString(), list(w)->item(r, ColCode)->text());
        EXPECT_EQ(test::cellOf(sheet, r + 3, ColResult + 1)["value"].toString(), list(w)->item(r, ColResult)->text());
    }
}

TEST_F(BatchWindowTest, DoubleClickOpensThePeriodInTheEntryWindowAfterAskingAboutUnsavedEdits)
{
    BatchWindow* w = openFromMenu();
    const QString before = entry().taxpayerCode();
    ASSERT_NE(before, kPass2005);
    entry().grid().SheetCellEntry(2, 6, 3, "77");
    ASSERT_TRUE(entry().hasUnsavedEdits());
    auto* table = list(w);
    ui.answer(UiServices::Answer::Cancel);
    emit table->cellDoubleClicked(rowOf(w, kPass2005), 0);
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_EQ(ui.texts().front(), "当前报表有未保存的修改，是否保存？");
    EXPECT_EQ(entry().taxpayerCode(), before);
    EXPECT_TRUE(entry().hasUnsavedEdits());

    ui.answer(UiServices::Answer::No); // 不保存
    emit table->cellDoubleClicked(rowOf(w, kPass2005), 0);
    EXPECT_EQ(entry().taxpayerCode(), kPass2005);
    EXPECT_EQ(entry().yearText(), "2009");
    EXPECT_EQ(entry().periodText(), "1-12");
    EXPECT_EQ(entry().versionLabel(), "2005年版");
    EXPECT_FALSE(entry().hasUnsavedEdits());
    EXPECT_EQ(ui.texts().size(), 2); // asked once each time
    // The taxpayer is shown: the entry window's grid has the focus and the batch window
    // leaves its current cell in view.
    QWidget* view = entry().grid().view();
    EXPECT_EQ(view->window()->focusWidget(), view);
    const QRect cell = entry().grid().currentCellScreenRect();
    if (!cell.isEmpty()) {
        EXPECT_TRUE(!w->frameGeometry().intersects(cell) || w->isMinimized());
    }
}

// Set ORLIMET_WINDOWS_SHOTS to a folder and run on a real display (xvfb-run with
// QT_QPA_PLATFORM=xcb) to keep a picture of the screen with the window after a run.
TEST_F(BatchWindowTest, Pictures)
{
    const QString shots = qEnvironmentVariable("ORLIMET_WINDOWS_SHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "no ORLIMET_WINDOWS_SHOTS folder";
    app.mainForm()->showMaximized();
    QTest::qWait(200);
    entry().findChild<QPushButton*>("Cmd_Batch")->click();
    BatchWindow* w = window();
    ASSERT_NE(w, nullptr);
    w->setPeriod("2009", "1-12");
    press(w, "Cmd_VerifyAll");
    waitForRun(w);
    QTest::qWait(400);
    EXPECT_EQ(QApplication::activeWindow(), w);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath("batch.png"));
}

} // namespace
