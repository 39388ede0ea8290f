// Undo and redo in the report entry window, the "未保存" mark, and the question that
// stands before anything replaces unsaved edits.
#include "ScriptedUiServices.h"
#include "entry/BasicInfoDropDowns.h"
#include "SignedInProgram.h"
#include "TestProgramFolder.h"
#include "WidgetLookup.h"

#include "app/ui/AppController.h"
#include "app/ui/LoginWindow.h"
#include "app/ui/MainForm.h"
#include "data/Session.h"
#include "data/UserAccounts.h"
#include "app/ui/InstalledWindows.h"
#include "entry/ui/ReportEntryWindow.h"
#include "taxpayers/ui/VersionWindow.h"
#include "workbook/CellTransfer.h"
#include "workbook/grid/F1Book.h"
#include "workbook/NumberExpected.h"
#include "workbook/grid/GridView.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include "entry/EntryTexts.h"

using namespace orlimet;
using Answer = UiServices::Answer;

namespace {

const QString kFirst = signedin::kTaxpayer;
const QString kSecond = "110105987654321";

class UndoAndUnsavedTest : public ::testing::Test {
public: // the table of triggers drives the fixture from lambdas
    struct World {
        TestProgramFolder folder;
        Session session{folder.path()};
        ScriptedUiServices ui;
        AppController app{session, ui};
        int quits = 0;
    };

    void SetUp() override { start(); }
    // A fresh program folder, logged in, the first taxpayer shown.
    void start()
    {
        if (world_)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        world_.reset();
        world_ = std::make_unique<World>();
        for (const char* f : {"report2007_1.xlsx", "report2007_3.xlsx", "report2005_1.xlsx"})
            ASSERT_TRUE(folder().copyFromProgramDir(QString::fromLatin1(f))) << f;
        app().quitHandler = [this] { ++world_->quits; };
        installReportEntry(app());
        installVersionWindow(app());
        ASSERT_TRUE(addAliceWithTaxpayer(session()));
        exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, '南城商店', 'alice', '3')", {kSecond});
        exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', ?, 3)", {kSecond});
        signIn(app());
        ASSERT_NE(entry(), nullptr);
        ui().clearCalls();
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session().connection().exec(sql, params);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    QString text(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session().connection().exec(sql, params);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.rows.empty() ? QString() : r.rows.front().first().toString();
    }
    ReportEntryWindow* entry()
    {
        return app().mainForm() ? app().mainForm()->findChild<ReportEntryWindow*>("main_form") : nullptr;
    }
    F1Book& grid() { return entry()->grid(); }
    QString value(int sheet, int row, int col)
    {
        const Cell* c = grid().workbook().sheet(sheet).cell(row, col);
        return c ? cellValueText(c->value) : QString();
    }
    // Typing into a cell of the shown sheet, as the editor commits it.
    void type(int row, int col, const QString& typed)
    {
        QAbstractItemModel* m = grid().view()->model();
        ASSERT_TRUE(m->setData(m->index(row - 1, col - 1), typed, Qt::EditRole));
    }
    void key(int qtKey, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        QTest::keyClick(grid().view(), Qt::Key(qtKey), mods);
    }
    void click(const char* button) { child<QPushButton>(entry(), button)->click(); }
    // The basic information the save checks ask for, as untracked program writes.
    void fillBasicInformation()
    {
        for (int id : basicInfoDropDowns(grid().workbook()).all())
            grid().DropDownSelection(id, 1);
        for (int row : {4, 5, 6, 7, 8, 11, 12, 13})
            grid().SheetCellEntry(1, row, 3, QString::number(100 + row));
    }
    int storedPeriods() { return text("SELECT count(DISTINCT date_year || date_season) FROM t_baobiao_content").toInt(); }
    QString unsavedMark() { return app().mainForm()->unsavedText(); }

    TestProgramFolder& folder() { return world_->folder; }
    Session& session() { return world_->session; }
    ScriptedUiServices& ui() { return world_->ui; }
    AppController& app() { return world_->app; }
    int quits() const { return world_->quits; }

    std::unique_ptr<World> world_;
};

} // namespace

TEST_F(UndoAndUnsavedTest, TypingPasteClearAndPreviousDataAreOneStepEach)
{
    grid().ActiveSheet(2);
    EXPECT_FALSE(grid().CanUndo());
    EXPECT_EQ(unsavedMark(), "");

    type(5, 3, "1000");
    EXPECT_EQ(unsavedMark(), "未保存");
    grid().SetCurrentCell(6, 3);
    ui().clipboard = "10\t20\r\n30\t40\r\n";
    click("Command1");
    ASSERT_EQ(value(2, 7, 4), "40");
    click("Cmd_Clear");
    grid().ActiveSheet(2);
    ASSERT_EQ(value(2, 5, 3), "");

    key(Qt::Key_Z); // the clear
    EXPECT_EQ(value(2, 5, 3), "1000");
    EXPECT_EQ(value(2, 7, 4), "40");
    EXPECT_EQ(value(2, 16, 3), "1040") << "totals follow";
    key(Qt::Key_Z); // the paste, all four cells at once
    EXPECT_EQ(value(2, 6, 3), "");
    EXPECT_EQ(value(2, 7, 4), "");
    EXPECT_EQ(value(2, 5, 3), "1000");
    key(Qt::Key_Z); // the typing: back where the window started, so nothing is unsaved
    EXPECT_EQ(value(2, 5, 3), "");
    EXPECT_EQ(unsavedMark(), "");
    EXPECT_FALSE(grid().CanUndo());

    key(Qt::Key_Y);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(value(2, 6, 3), "10");
    EXPECT_EQ(unsavedMark(), "未保存");

    // The right-click menu offers the same, enabled as far as there is something to do.
    std::unique_ptr<QMenu> menu(grid().makeContextMenu(nullptr));
    QAction* undo = nullptr;
    QAction* redo = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == "撤销")
            undo = a;
        if (a->text() == "重做")
            redo = a;
    }
    ASSERT_TRUE(undo && redo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    undo->trigger();
    EXPECT_EQ(value(2, 6, 3), "");

    // Previous-period data reloads the template underneath: still one step.
    type(5, 4, "77");
    click("Cmd_init_data");
    EXPECT_EQ(value(2, 5, 4), "");
    key(Qt::Key_Z);
    EXPECT_EQ(value(2, 5, 4), "77");

    // Another period starts a fresh history.
    ui().answer(Answer::No);
    choose(child<QComboBox>(entry(), "CB_Season"), "1-6");
    EXPECT_FALSE(grid().CanUndo());
    EXPECT_FALSE(grid().CanRedo());
    EXPECT_EQ(unsavedMark(), "");
}

TEST_F(UndoAndUnsavedTest, SavingMarksTheSavedPointThatUndoReturnsTo)
{
    fillBasicInformation();
    grid().ActiveSheet(2);
    type(5, 3, "1000");
    click("Cmd_Save");
    ASSERT_EQ(ui().texts().last(), "保存成功！");
    EXPECT_EQ(unsavedMark(), "");
    type(5, 3, "2000");
    EXPECT_EQ(unsavedMark(), "未保存");
    key(Qt::Key_Z);
    EXPECT_EQ(unsavedMark(), "") << "back to what is stored";
    key(Qt::Key_Z);
    EXPECT_EQ(value(2, 5, 3), "");
    EXPECT_EQ(unsavedMark(), "未保存");
}

// Every way of leaving the shown report asks first; each answer does what it says.
TEST_F(UndoAndUnsavedTest, LeavingUnsavedEditsAsksSaveDiscardOrCancel)
{
    struct Trigger {
        const char* what;
        std::function<void(UndoAndUnsavedTest&)> run;
        // Did the action go ahead (the grid now shows something else)?
        std::function<bool(UndoAndUnsavedTest&)> wentAhead;
    };
    const std::vector<Trigger> triggers = {
        {"taxpayer", [](UndoAndUnsavedTest& t) { choose(child<QComboBox>(t.entry(), "Combo_Nsrbm"), kSecond); },
         [](UndoAndUnsavedTest& t) { return t.entry()->taxpayerCode() == kSecond; }},
        {"period", [](UndoAndUnsavedTest& t) { choose(child<QComboBox>(t.entry(), "CB_Season"), "1-6"); },
         [](UndoAndUnsavedTest& t) { return t.entry()->periodText() == "1-6"; }},
        {"version window",
         [](UndoAndUnsavedTest& t) {
             t.app().mainForm()->menuItem("报表版本设置")->trigger();
             auto* version = t.app().mainForm()->findChild<VersionWindow*>("version_choose_form");
             ASSERT_NE(version, nullptr);
             child<QComboBox>(version, "Combo_Version")->setCurrentText("2005年版");
             child<QPushButton>(version, "Cmd_Version_Save")->click();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         // The new assignment is stored and a new window shows the period: the 2005 blank
         // template, or the period just saved, in the version it was saved in.
         [](UndoAndUnsavedTest& t) {
             return t.entry() && t.text("SELECT baobiao_id FROM t_baobiao_version WHERE nsrbm = ?", {signedin::kTaxpayer}) == "4"
                 && t.entry()->versionLabel() == (t.storedPeriods() == 1 ? "2007年版" : "2005年版");
         }},
        {"switch user",
         [](UndoAndUnsavedTest& t) {
             t.app().mainForm()->menuItem("切换用户")->trigger();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         [](UndoAndUnsavedTest& t) { return t.app().mainForm() == nullptr; }},
        {"quit", [](UndoAndUnsavedTest& t) { t.app().mainForm()->menuItem("退出系统")->trigger(); },
         [](UndoAndUnsavedTest& t) { return t.quits() > 0; }},
    };
    const QString question = EntryTexts::unsavedEditsQuestion();
    for (const Trigger& trigger : triggers) {
        for (const Answer answer : {Answer::Cancel, Answer::No, Answer::Yes}) {
            SCOPED_TRACE(std::string(trigger.what) + " answer " + std::to_string(int(answer)));
            start();
            fillBasicInformation();
            grid().ActiveSheet(2);
            type(5, 3, "1000");
            ui().clearCalls();
            // 切换用户 confirms itself first; the version window asks to replace the assignment after.
            if (QString(trigger.what) == "switch user")
                ui().answer(Answer::Ok);
            ui().answer(answer);
            if (QString(trigger.what) == "version window" && answer != Answer::Cancel)
                ui().answer(Answer::Ok);
            trigger.run(*this);

            ASSERT_TRUE(ui().texts().contains(question));
            const UiCall& asked = *std::find_if(ui().calls.begin(), ui().calls.end(),
                                                [&](const UiCall& c) { return c.text == question; });
            EXPECT_EQ(asked.buttons, UiServices::Buttons::SaveDiscardCancel);
            EXPECT_EQ(trigger.wentAhead(*this), answer != Answer::Cancel);
            // 保存 stores the report under the period it was typed for; the others store nothing.
            EXPECT_EQ(storedPeriods(), answer == Answer::Yes ? 1 : 0);
            if (answer == Answer::Yes) {
                EXPECT_EQ(text("SELECT date_year || '-' || date_season || '-' || nsrbm FROM t_baobiao_content LIMIT 1"),
                          "2009-1-" + kFirst);
            }
            if (answer == Answer::Cancel) {
                EXPECT_EQ(value(2, 5, 3), "1000");
                EXPECT_EQ(entry()->taxpayerCode(), kFirst);
                EXPECT_EQ(entry()->periodText(), "1-3");
                EXPECT_EQ(child<QComboBox>(entry(), "CB_Season")->currentText(), "1-3");
                EXPECT_EQ(child<QComboBox>(entry(), "Combo_Nsrbm")->currentText(), kFirst);
                EXPECT_EQ(unsavedMark(), "未保存");
            }
        }
    }
}

TEST_F(UndoAndUnsavedTest, ASaveItsChecksRefuseKeepsTheUserWhereHeWas)
{
    grid().ActiveSheet(2);
    type(5, 3, "1000"); // no basic information: the save says what is missing
    ui().answer(Answer::Yes);
    choose(child<QComboBox>(entry(), "CB_Season"), "1-6");
    EXPECT_EQ(ui().texts(), QStringList({EntryTexts::unsavedEditsQuestion(), "主营产品必须选择"}));
    EXPECT_EQ(entry()->periodText(), "1-3");
    EXPECT_EQ(value(2, 5, 3), "1000");
    EXPECT_EQ(storedPeriods(), 0);

    // Nothing unsaved: no question at all.
    key(Qt::Key_Z);
    ui().clearCalls();
    choose(child<QComboBox>(entry(), "CB_Season"), "1-6");
    EXPECT_TRUE(ui().texts().isEmpty());
    EXPECT_EQ(entry()->periodText(), "1-6");
}

TEST_F(UndoAndUnsavedTest, UndoTurnsToTheSheetItChangesAndTheSelectionSumFollows)
{
    auto status = [&] { return app().mainForm()->statusText(); };
    grid().ActiveSheet(1);
    type(13, 3, "20090415"); // 填表日期 on the basic-information sheet
    grid().ActiveSheet(2);
    type(5, 3, "1000");
    grid().SetCurrentCell(5, 3);
    emit grid().MouseAction(1, 0, 0, 0);
    EXPECT_EQ(status(), "求和=1000");

    key(Qt::Key_Z);
    EXPECT_EQ(value(2, 5, 3), "");
    EXPECT_EQ(status(), "求和=0"); // the selected cell changed under the sum
    // The second undo empties a cell of the hidden first sheet: it is shown and selected.
    key(Qt::Key_Z);
    EXPECT_EQ(value(1, 13, 3), "");
    EXPECT_EQ(grid().ActiveSheet(), 1);
    EXPECT_EQ(grid().SelectionText(), "$C$13");
    EXPECT_EQ(status(), "求和=0");

    key(Qt::Key_Y);
    EXPECT_EQ(value(1, 13, 3), "20090415");
    EXPECT_EQ(status(), "求和=20090415");
    key(Qt::Key_Y);
    EXPECT_EQ(grid().ActiveSheet(), 2);
    EXPECT_EQ(grid().SelectionText(), "$C$5");
    EXPECT_EQ(status(), "求和=1000");
}

TEST_F(UndoAndUnsavedTest, NumbersAsInputMethodsTypeThemAndTextLeftInAmountCells)
{
    auto status = [&] { return app().mainForm()->statusText(); };
    const Workbook& wb = grid().workbook();
    grid().ActiveSheet(2);
    struct Case { const char* typed; const char* stored; bool marked; };
    const Case cases[] = {
        {"１２３", "123", false}, {"－500", "-500", false}, {"（1，234．5）", "-1234.5", false},
        {"(500)", "-500", false}, {"５０％", "0.5", false}, {"\u3000７\u3000", "7", false},
        {"1,2", "1,2", true}, {"12元", "12元", true}, {"abc", "abc", true},
    };
    for (const Case& c : cases) {
        grid().SetCurrentCell(6, 3);
        type(5, 3, QString::fromUtf8(c.typed));
        EXPECT_EQ(value(2, 5, 3), QString::fromUtf8(c.stored)) << c.typed;
        const Cell* cell = wb.sheet(2).cell(5, 3);
        EXPECT_EQ(cell && cell->value.isNumber(), !c.marked) << c.typed;
        EXPECT_EQ(isTextWhereNumberExpected(wb, 2, 5, 3), c.marked) << c.typed;
        if (c.marked) {
            EXPECT_EQ(status(), "该单元格应填数值") << c.typed;
        }
    }
    // Entering the cell tells it again; a neighbour with a number shows the sum.
    grid().SetCurrentCell(5, 3);
    EXPECT_EQ(status(), "该单元格应填数值");
    // The paste button takes the same forms.
    ui().clipboard = QStringLiteral("（２００）\t１，０００\r\n");
    grid().SetCurrentCell(6, 3);
    click("Command1");
    EXPECT_EQ(value(2, 6, 3), "-200");
    EXPECT_EQ(value(2, 6, 4), "1000");

    // Text cells of the basic-information sheet (telephone, "@") are no amount cells.
    grid().ActiveSheet(1);
    type(12, 3, "abc");
    EXPECT_FALSE(isTextWhereNumberExpected(wb, 1, 12, 3));
}

TEST_F(UndoAndUnsavedTest, TheStatusPanelForgetsWhatNoLongerHolds)
{
    auto status = [&] { return app().mainForm()->statusText(); };
    grid().ActiveSheet(2);
    // "该单元格应填数值" goes once the text is a number, typed over or undone.
    grid().SetCurrentCell(5, 3);
    type(5, 3, "12元");
    ASSERT_EQ(status(), "该单元格应填数值");
    type(5, 3, "12");
    EXPECT_EQ(status(), "");
    type(5, 3, "abc");
    ASSERT_EQ(status(), "该单元格应填数值");
    key(Qt::Key_Z);
    EXPECT_EQ(status(), "");
    // "求和=" after 粘贴 is the sum of what was pasted, not of what was there before.
    grid().SetCurrentCell(8, 3);
    emit grid().MouseAction(1, 0, 0, 0);
    ASSERT_EQ(status(), "求和=0");
    ui().clipboard = QStringLiteral("300\n");
    click("Command1");
    EXPECT_EQ(status(), "求和=300");
}
