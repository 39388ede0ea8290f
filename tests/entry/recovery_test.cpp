// Recovery of unsaved edits: the record inside the encrypted data file, written after
// a pause in typing, removed on 保存, 不保存 and 清空, offered at the next login; and the
// whole path with a real SIGKILL of a program that had typed figures.
#include "ScriptedUiServices.h"
#include "entry/BasicInfoDropDowns.h"
#include "SignedInProgram.h"
#include "TestProgramFolder.h"
#include "WidgetLookup.h"

#include "app/ui/AppController.h"
#include "app/ui/MainForm.h"
#include "data/Session.h"
#include "entry/UnsavedEditsStore.h"
#include "app/ui/InstalledWindows.h"
#include "entry/ui/ReportEntryWindow.h"
#include "workbook/CellTransfer.h"
#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using namespace orlimet;
using Answer = UiServices::Answer;

namespace {

struct Program {
    explicit Program(TestProgramFolder& folder) : session(folder.path()), app(session, ui) { installReportEntry(app); }
    ReportEntryWindow* entry()
    {
        return app.mainForm() ? app.mainForm()->findChild<ReportEntryWindow*>("main_form") : nullptr;
    }
    QString value(int sheet, int row, int col)
    {
        const Cell* c = entry()->grid().workbook().sheet(sheet).cell(row, col);
        return c ? cellValueText(c->value) : QString();
    }
    void type(int row, int col, const QString& typed)
    {
        QAbstractItemModel* m = entry()->grid().view()->model();
        ASSERT_TRUE(m->setData(m->index(row - 1, col - 1), typed, Qt::EditRole));
    }
    int records()
    {
        const DbResult t = session.connection().exec("SELECT count(*) AS n FROM sqlite_master WHERE name = 't_unsaved_edits'");
        if (t.firstText("n") != "1")
            return 0;
        return session.connection().exec("SELECT count(*) AS n FROM t_unsaved_edits").firstText("n").toInt();
    }

    Session session;
    ScriptedUiServices ui;
    AppController app;
};

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* f : {"report2007_1.xlsx"})
            ASSERT_TRUE(folder.copyFromProgramDir(QString::fromLatin1(f)));
        Session s(folder.path());
        ASSERT_TRUE(addAliceWithTaxpayer(s));
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    std::unique_ptr<Program> start()
    {
        auto p = std::make_unique<Program>(folder);
        signIn(p->app);
        EXPECT_NE(p->entry(), nullptr);
        return p;
    }

    TestProgramFolder folder;
};

} // namespace

TEST_F(RecoveryTest, TheRecordWaitsForAPauseAndIsGoneOnSaveDiscardAndClear)
{
    auto p = start();
    ReportEntryController& c = p->entry()->controller();
    c.setRecoveryDelay(150);
    p->entry()->grid().ActiveSheet(2);
    p->type(5, 3, "1000");
    // Keys keep coming: no record while they do.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500) {
        c.noteTyping();
        QTest::qWait(30);
    }
    EXPECT_EQ(p->records(), 0);
    QTest::qWait(400);
    ASSERT_EQ(p->records(), 1);
    // Inside the encrypted file only: no figures or sheet names in the clear.
    p->session.connection().close();
    QFile f(folder.dataFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("1000"));
    EXPECT_FALSE(bytes.contains("sheets"));

    // 清空 gives the figures up.
    child<QPushButton>(p->entry(), "Cmd_Clear")->click();
    EXPECT_EQ(p->records(), 0);
    // 不保存 on the way to another period.
    p->entry()->grid().ActiveSheet(2);
    p->type(5, 3, "2000");
    c.writeRecoveryRecord();
    ASSERT_EQ(p->records(), 1);
    p->ui.answer(Answer::No);
    choose(child<QComboBox>(p->entry(), "CB_Season"), "1-6");
    EXPECT_EQ(p->records(), 0);
    // Undo back to what was shown.
    p->type(5, 3, "3000");
    c.writeRecoveryRecord();
    ASSERT_EQ(p->records(), 1);
    QTest::keyClick(p->entry()->grid().view(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(p->records(), 0);
}

TEST_F(RecoveryTest, SavingRemovesTheRecordAndNoQuestionFollows)
{
    {
        auto p = start();
        F1Book& grid = p->entry()->grid();
        for (int id : basicInfoDropDowns(p->entry()->grid().workbook()).all())
            grid.DropDownSelection(id, 1);
        for (int row : {4, 5, 6, 7, 8, 11, 12, 13})
            grid.SheetCellEntry(1, row, 3, QString::number(100 + row));
        grid.ActiveSheet(2);
        p->type(5, 3, "1000");
        p->entry()->controller().writeRecoveryRecord();
        ASSERT_EQ(p->records(), 1);
        child<QPushButton>(p->entry(), "Cmd_Save")->click();
        ASSERT_EQ(p->ui.texts().last(), "保存成功！");
        EXPECT_EQ(p->records(), 0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto again = start();
    EXPECT_FALSE(again->ui.texts().join("\n").contains("上次未保存")); // no scripted answer was needed
}

TEST_F(RecoveryTest, NoAtTheQuestionDropsTheRecord)
{
    {
        auto p = start();
        p->entry()->grid().ActiveSheet(2);
        p->type(5, 3, "1000");
        p->entry()->controller().writeRecoveryRecord();
    } // the program dies without a word: the record stays
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto p = std::make_unique<Program>(folder);
    p->ui.answer(Answer::No);
    signIn(p->app);
    ASSERT_NE(p->entry(), nullptr);
    EXPECT_TRUE(p->ui.texts().join("\n").contains("上次未保存的报表数据（")) << p->ui.texts().join("\n").toStdString();
    EXPECT_EQ(p->records(), 0);
    EXPECT_EQ(p->value(2, 5, 3), "");
    EXPECT_FALSE(p->entry()->controller().hasUnsavedEdits());
}

// Type, SIGKILL the program, start again, recover: the grid holds what was typed, as
// unsaved edits.
TEST_F(RecoveryTest, AfterAKillTheTypedFiguresComeBack)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(RECOVERY_CHILD), {folder.path()});
    ASSERT_TRUE(child.waitForStarted());
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (!out.contains("recorded") && t.elapsed() < 60000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        out += child.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("recorded")) << "the program never recorded its edits; exit " << child.exitCode();
    ASSERT_EQ(::kill(pid_t(child.processId()), SIGKILL), 0);
    child.waitForFinished();

    auto p = std::make_unique<Program>(folder);
    p->ui.answer(Answer::Yes);
    signIn(p->app);
    ASSERT_NE(p->entry(), nullptr);
    ASSERT_FALSE(p->ui.calls.empty());
    const QString question = p->ui.calls.front().text;
    EXPECT_TRUE(question.startsWith("上次未保存的报表数据（110105123456789 北方钢铁有限公司、")) << question.toStdString();
    EXPECT_TRUE(question.endsWith("）可以恢复，是否恢复？")) << question.toStdString();
    EXPECT_EQ(p->value(2, 5, 3), "1234.5");
    EXPECT_EQ(p->value(2, 6, 3), "-20");
    EXPECT_EQ(p->value(2, 5, 4), "8"); // typed as keys
    EXPECT_EQ(p->entry()->grid().workbook().dropDownSelection(basicInfoDropDowns(p->entry()->grid().workbook()).status), 2);
    EXPECT_TRUE(p->entry()->controller().hasUnsavedEdits());
    EXPECT_EQ(p->app.mainForm()->unsavedText(), "未保存");
    EXPECT_EQ(p->records(), 1) << "kept until the figures are saved or discarded";
    // Each sheet opens where the template starts, not at the last cell written back.
    F1Book& grid = p->entry()->grid();
    EXPECT_EQ(grid.ActiveSheet(), 1);
    const Sheet& balance = grid.workbook().sheet(2);
    for (auto [row, col] : {std::pair{6, 3}, std::pair{5, 4}})
        EXPECT_FALSE(balance.currentRow == row && balance.currentColumn == col) << "the cursor is left on a figure written back";
    for (int s = 1; s <= grid.SheetCount(); ++s) {
        grid.ActiveSheet(s);
        EXPECT_EQ(grid.view()->verticalScrollBar()->value(), 0) << "sheet " << s << " opens scrolled";
        EXPECT_EQ(grid.view()->horizontalScrollBar()->value(), 0) << "sheet " << s << " opens scrolled";
    }
}

// Two copies running at once each keep their own record: neither is offered the other's,
// and one copy's save removes only its own.
TEST_F(RecoveryTest, EachRunningCopyKeepsItsOwnRecord)
{
    auto first = start();
    first->entry()->grid().ActiveSheet(2);
    first->type(5, 3, "1000");
    first->entry()->controller().writeRecoveryRecord();
    auto second = start(); // no question: the first copy is running
    EXPECT_FALSE(second->ui.texts().join("\n").contains("上次未保存")) << second->ui.texts().join("\n").toStdString();
    second->entry()->grid().ActiveSheet(2);
    second->type(6, 3, "2000");
    second->entry()->controller().writeRecoveryRecord();
    EXPECT_EQ(second->records(), 2);
    second->ui.clearCalls();
    second->entry()->controller().clear(); // 清空 gives its figures up
    EXPECT_EQ(second->records(), 1) << "the first copy's record stays";

    first.reset(); // the first copy dies: its record is offered to the next start
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto third = std::make_unique<Program>(folder);
    third->ui.answer(Answer::Yes);
    signIn(third->app);
    ASSERT_NE(third->entry(), nullptr);
    EXPECT_TRUE(third->ui.texts().join("\n").contains("上次未保存的报表数据（")) << third->ui.texts().join("\n").toStdString();
    EXPECT_EQ(third->value(2, 5, 3), "1000");
}

// A record that cannot be restored whole is not offered as recoverable: the person is told
// what was found, and it stays until they say to drop it.
TEST_F(RecoveryTest, ADamagedRecordIsNamedAndKeptUntilAnswered)
{
    {
        auto p = start();
        p->entry()->grid().ActiveSheet(2);
        p->type(5, 3, "1000");
        p->entry()->controller().writeRecoveryRecord();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        Session s(folder.path());
        ASSERT_TRUE(s.connection().exec("UPDATE t_unsaved_edits SET content = substr(content, 1, 20)").ok);
    }
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        auto p = std::make_unique<Program>(folder);
        p->ui.answer(answer);
        signIn(p->app);
        ASSERT_NE(p->entry(), nullptr);
        ASSERT_FALSE(p->ui.calls.empty());
        const QString said = p->ui.calls.front().text;
        EXPECT_TRUE(said.contains("无法完整恢复：记录内容不完整或格式不明")) << said.toStdString();
        EXPECT_FALSE(said.contains("可以恢复")) << said.toStdString();
        EXPECT_FALSE(p->entry()->controller().hasUnsavedEdits());
        EXPECT_EQ(p->records(), answer == Answer::No ? 1 : 0);
        p.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
