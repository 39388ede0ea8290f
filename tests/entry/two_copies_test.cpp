// Two copies of the program on one data file (two windows, a shared folder, a double
// start): neither save throws the other's figures away unasked, and the second copy is
// told at login that the file is in use.
#include "EntryFixture.h"

#include "entry/BasicInfoDropDowns.h"
#include "app/DataFileInUse.h"
#include "entry/EntryTexts.h"

#include <QCoreApplication>

#include <algorithm>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class TwoCopiesTest : public EntryTest {
protected:
    TwoCopiesTest() : otherSession_(folder_.path())
    {
        otherSession_.currentUser = session_.currentUser;
        otherSession_.currentUserType = session_.currentUserType;
        otherSession_.clock = session_.clock;
        other_ = std::make_unique<ReportEntryController>(otherSession_, otherUi_, otherWb_);
        other_->readTemplate = readFixtureTemplate;
    }
    // Ready to save: the drop-downs chosen, the blue cells filled, and one figure.
    void edit(Workbook& wb, const QString& figure)
    {
        for (int id : basicInfoDropDowns(wb).all())
            wb.setDropDownSelection(id, 0);
        for (int row : {4, 5, 6, 7, 8, 11, 12, 13})
            wb.enter(1, row, 3, QString::number(row * 10));
        wb.enter(2, 5, 3, figure);
    }
    static bool asked(const ScriptedUiServices& ui)
    {
        return std::any_of(ui.calls.begin(), ui.calls.end(), [](const UiCall& c) { return c.kind == "question"; });
    }
    QString stored()
    {
        return text("SELECT v.value FROM t_baobiao_value v JOIN t_baobiao_content c ON c.id = v.bb_content_id "
                    "WHERE c.baobiao_name = '资产负债表' AND v.row_num = 5 AND v.col_num = 3");
    }
    Session otherSession_;
    ScriptedUiServices otherUi_;
    Workbook otherWb_;
    std::unique_ptr<ReportEntryController> other_;
};

TEST_F(TwoCopiesTest, TheLaterSaveOfAPeriodAsksAndNothingIsLostUnasked)
{
    addTaxpayer("T100", "钢铁厂", "1", "1");
    entry_->open();
    other_->open(); // both show 2009 "1-3", stored nowhere yet

    edit(wb_, "111");
    ui_.clearCalls();
    entry_->save();
    EXPECT_EQ(ui_.texts().last(), EntryTexts::saved());
    EXPECT_FALSE(asked(ui_));

    // The other copy's grid is older than the stored period: asked, and 取消 keeps both.
    edit(otherWb_, "222");
    otherUi_.answer(UiServices::Answer::Cancel);
    other_->save();
    ASSERT_EQ(otherUi_.calls.size(), 1u);
    EXPECT_TRUE(otherUi_.calls[0].text.startsWith("此期报表在本窗口打开之后已被修改（alice（计算机 "))
        << otherUi_.calls[0].text.toStdString();
    EXPECT_EQ(otherUi_.calls[0].buttons, UiServices::Buttons::YesNoCancel);
    EXPECT_EQ(stored(), "111");
    EXPECT_TRUE(other_->hasUnsavedEdits());

    // 是: the stored figures come back into the other copy's grid, which may then save.
    otherUi_.clearCalls();
    otherUi_.answer(UiServices::Answer::Yes);
    other_->save();
    EXPECT_EQ(otherWb_.sheet(2).cell(5, 3) ? cellValueText(otherWb_.sheet(2).cell(5, 3)->value) : QString(), "111");
    EXPECT_FALSE(other_->hasUnsavedEdits());
    edit(otherWb_, "333");
    otherUi_.clearCalls();
    other_->save();
    EXPECT_EQ(otherUi_.texts().last(), EntryTexts::saved());
    EXPECT_FALSE(asked(otherUi_));
    EXPECT_EQ(stored(), "333");

    // Now the first copy is behind: 否 overwrites, after the question.
    edit(wb_, "444");
    ui_.clearCalls();
    ui_.answer(UiServices::Answer::No);
    entry_->save();
    ASSERT_FALSE(ui_.calls.empty());
    EXPECT_EQ(ui_.calls[0].kind, "question");
    EXPECT_EQ(ui_.texts().last(), EntryTexts::saved());
    EXPECT_EQ(stored(), "444");

    // Its own saves one after the other ask nothing.
    edit(wb_, "555");
    ui_.clearCalls();
    entry_->save();
    EXPECT_EQ(ui_.texts().last(), EntryTexts::saved());
    EXPECT_FALSE(asked(ui_));
}

TEST(DataFileInUse, TheSecondClaimNamesTheHolderAndTheLockGoesWithIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("financialForm.mdb");
    auto first = std::make_unique<DataFileInUse>();
    EXPECT_FALSE(first->claim(file));
    EXPECT_FALSE(first->claim(file)) << "claimed again by the holder: nothing to say";
    DataFileInUse second;
    const std::optional<QString> holder = second.claim(file);
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->startsWith(QStringLiteral("进程 %1，").arg(QCoreApplication::applicationPid())))
        << holder->toStdString();
    first.reset();
    EXPECT_FALSE(second.claim(file));
}

} // namespace
