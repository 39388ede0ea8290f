// Undo and redo of workbook contents: steps of cells, whole-workbook steps over a
// reload, the saved point, and the changes that start a fresh history.
#include "workbook/Workbook.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orlimet;

namespace {

QString numberOrText(const Value& v)
{
    return v.isNumber() ? QString::number(v.asNumber()) : v.asText();
}

QString shown(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    if (!c)
        return QString();
    if (c->hasFormula())
        return "=" + c->formula;
    return c->value.isEmpty() ? QString() : numberOrText(c->value);
}

class EditHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wb.addSheet("资产负债表");
        wb.addSheet("利润表");
        wb.setValue(1, 1, 1, Value::number(1));
        wb.setFormula(1, 3, 1, "A1+A2");
        wb.history().setEnabled(true);
    }
    void type(int sheet, int row, int col, const QString& text)
    {
        const EditHistory::Step step(wb.history());
        wb.enter(sheet, row, col, text);
    }
    Workbook wb;
};

} // namespace

TEST_F(EditHistoryTest, EachStepGoesBackAndForthWithFormulasRecalculated)
{
    type(1, 2, 1, "5");
    {
        // A paste over several cells, one of them twice, is one step.
        const EditHistory::Step step(wb.history());
        wb.enter(1, 1, 1, "10");
        wb.enter(2, 4, 2, "text");
        wb.enter(1, 1, 1, "20");
    }
    EXPECT_EQ(wb.sheet(1).cell(3, 1)->value.asNumber(), 25);

    ASSERT_TRUE(wb.history().undo());
    EXPECT_EQ(shown(wb, 1, 1, 1), "1");
    EXPECT_EQ(shown(wb, 2, 4, 2), "");
    EXPECT_EQ(wb.sheet(1).cell(3, 1)->value.asNumber(), 6);
    ASSERT_TRUE(wb.history().undo());
    EXPECT_EQ(shown(wb, 1, 2, 1), "");
    EXPECT_FALSE(wb.history().undo());

    ASSERT_TRUE(wb.history().redo());
    ASSERT_TRUE(wb.history().redo());
    EXPECT_EQ(shown(wb, 1, 1, 1), "20");
    EXPECT_EQ(shown(wb, 2, 4, 2), "text");
    EXPECT_EQ(wb.sheet(1).cell(3, 1)->value.asNumber(), 25);
    EXPECT_FALSE(wb.history().redo());

    // A new step after an undo drops what could have been redone.
    wb.history().undo();
    type(1, 2, 1, "7");
    EXPECT_FALSE(wb.history().canRedo());
}

TEST_F(EditHistoryTest, FormulaAndDeletionAreUndoneAsContent)
{
    type(1, 3, 1, "99"); // a number over the formula
    {
        const EditHistory::Step step(wb.history());
        wb.clearContent(1, 1, 1);
    }
    wb.history().undo();
    wb.history().undo();
    EXPECT_EQ(shown(wb, 1, 3, 1), "=A1+A2");
    EXPECT_EQ(shown(wb, 1, 1, 1), "1");
    EXPECT_EQ(wb.sheet(1).cell(3, 1)->value.asNumber(), 1);
}

TEST_F(EditHistoryTest, ChangesOutsideAStepStartAFreshHistory)
{
    struct Case {
        const char* what;
        std::function<void(Workbook&)> change;
    };
    const std::vector<Case> cases = {
        {"a value written by the program", [](Workbook& w) { w.setValue(1, 9, 9, Value::number(3)); }},
        {"a new content loaded", [](Workbook& w) {
             Workbook other;
             other.addSheet("资产负债表");
             other.addSheet("利润表");
             w.replaceContent(other);
         }},
        {"a drop-down made", [](Workbook& w) { w.createDropDown(1, 1, 1, 2, 2); }},
    };
    int typed = 5;
    for (const Case& c : cases) {
        type(1, 2, 1, QString::number(typed++));
        ASSERT_TRUE(wb.history().canUndo()) << c.what;
        c.change(wb);
        EXPECT_FALSE(wb.history().canUndo()) << c.what;
    }

    // The save's own writes neither record nor end the history.
    type(1, 2, 1, "6");
    {
        const EditHistory::Untracked untracked(wb.history());
        wb.setValue(1, 9, 9, Value::number(4));
    }
    EXPECT_TRUE(wb.history().undo());
    EXPECT_EQ(shown(wb, 1, 9, 9), "4");
}

TEST_F(EditHistoryTest, WholeWorkbookStepUndoesAReloadAndItsDropDowns)
{
    const int id = [&] {
        const EditHistory::Untracked u(wb.history());
        const int made = wb.createDropDown(1, 2, 2, 3, 3);
        wb.addDropDownItem(made, "国税");
        wb.addDropDownItem(made, "地税");
        return made;
    }();
    type(1, 2, 1, "5");
    {
        const EditHistory::Step step(wb.history());
        wb.setDropDownSelection(id, 1);
    }
    {
        // "Clear": the blank template comes back with new drop-down ids.
        const EditHistory::Step step(wb.history(), EditHistory::Scope::WholeWorkbook);
        Workbook blank;
        blank.addSheet("资产负债表");
        blank.addSheet("利润表");
        blank.sheet(1).cellAt(1, 1).value = Value::number(1);
        blank.sheet(1).cellAt(3, 1).formula = "A1+A2";
        wb.replaceContent(blank);
        const int fresh = wb.createDropDown(1, 2, 2, 3, 3);
        wb.addDropDownItem(fresh, "国税");
        wb.addDropDownItem(fresh, "地税");
        wb.recalculateAll();
    }
    EXPECT_EQ(shown(wb, 1, 2, 1), "");
    EXPECT_EQ(wb.sheet(1).dropDowns[0].selection, -1);

    ASSERT_TRUE(wb.history().undo());
    EXPECT_EQ(shown(wb, 1, 2, 1), "5");
    EXPECT_EQ(wb.sheet(1).cell(3, 1)->value.asNumber(), 6);
    EXPECT_EQ(wb.sheet(1).dropDowns[0].selection, 1);
    ASSERT_TRUE(wb.history().undo()); // the drop-down choice, by position, on the new object
    EXPECT_EQ(wb.sheet(1).dropDowns[0].selection, -1);
    ASSERT_TRUE(wb.history().redo());
    ASSERT_TRUE(wb.history().redo());
    EXPECT_EQ(shown(wb, 1, 2, 1), "");

    // A reload into another report set cannot be undone cell by cell.
    {
        const EditHistory::Step step(wb.history(), EditHistory::Scope::WholeWorkbook);
        Workbook other;
        other.addSheet("现金流量表");
        wb.replaceContent(other);
    }
    EXPECT_FALSE(wb.history().canUndo());
}

TEST_F(EditHistoryTest, TheSavedPointIsFoundAgainByUndoAndRedo)
{
    wb.history().markClean();
    EXPECT_TRUE(wb.history().isClean());
    type(1, 2, 1, "5");
    EXPECT_FALSE(wb.history().isClean());
    wb.history().undo();
    EXPECT_TRUE(wb.history().isClean());

    type(1, 2, 1, "6");
    wb.history().markClean(); // saved here
    type(1, 2, 1, "7");
    wb.history().undo();
    EXPECT_TRUE(wb.history().isClean());
    wb.history().undo();
    EXPECT_FALSE(wb.history().isClean());
    // Going another way from before the save loses the saved point for good.
    type(1, 2, 1, "8");
    wb.history().undo();
    EXPECT_FALSE(wb.history().isClean());

    // An empty step (a value typed over itself) is not a step.
    wb.history().clear();
    wb.history().markClean();
    type(1, 1, 1, "1");
    EXPECT_FALSE(wb.history().canUndo());
    EXPECT_TRUE(wb.history().isClean());
}

TEST_F(EditHistoryTest, OnlyTheNewestStepsAreKept)
{
    wb.history().markClean();
    for (size_t i = 0; i < EditHistory::kDepth + 5; ++i)
        type(1, 2, 1, QString::number(i + 100));
    size_t undone = 0;
    while (wb.history().undo())
        ++undone;
    EXPECT_EQ(undone, EditHistory::kDepth);
    EXPECT_EQ(shown(wb, 1, 2, 1), "104");
    EXPECT_FALSE(wb.history().isClean()) << "the saved contents are older than the kept steps";
}

TEST_F(EditHistoryTest, NothingIsRecordedWhileOff)
{
    wb.history().setEnabled(false);
    type(1, 2, 1, "5");
    EXPECT_FALSE(wb.history().canUndo());
}
