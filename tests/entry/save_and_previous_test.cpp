// Saving (checks, rows written, atomicity, version rule) and loading the previous period.
#include "EntryFixture.h"

#include "entry/BasicInfoDropDowns.h"
#include "entry/PeriodInput.h"
#include "entry/PreviousPeriodPlan.h"
#include "entry/SaveChecks.h"
#include "entry/EntryTexts.h"

using namespace orlimet;
using namespace orlimet::testing;

namespace {
const QString kBasic = QStringLiteral("基本信息表");
const QString kBalance = QStringLiteral("资产负债表");
const QString kIncome = QStringLiteral("利润表");

class SaveTest : public EntryTest {
protected:
    void SetUp() override
    {
        addTaxpayer("T100", "钢铁厂", "1", "1");
        entry_->open();
        fillBasicInfo();
        ui_.clearCalls();
    }
    // Every stored row of the current user, as text, for before/after comparisons.
    QString storedSnapshot()
    {
        QString s;
        for (const QVariantMap& r : session_.connection()
                                        .exec("SELECT c.id, c.baobiao_name, c.version, c.date_year, "
                                              "c.date_season, c.create_time, v.row_num, v.col_num, v.value "
                                              "FROM t_baobiao_content c LEFT JOIN t_baobiao_value v "
                                              "ON v.bb_content_id = c.id ORDER BY c.id, v.rowid")
                                        .rows)
            for (const QVariant& v : r)
                s += v.toString() + '|';
        return s;
    }
};
} // namespace

TEST_F(SaveTest, NewPeriodStoresOneHeaderPerSheetAndEveryInputCell)
{
    wb_.setDropDownSelection(basicInfoDropDowns(wb_).status, 3);
    wb_.enter(2, 5, 3, "1 234");   // stored without blanks
    wb_.enter(2, 6, 4, "12.50");
    wb_.enter(3, 24, 3, "-7");
    entry_->save();
    EXPECT_EQ(ui_.texts(), QStringList({EntryTexts::noInputRanges(), EntryTexts::saved()}));

    EXPECT_EQ(count("SELECT count(*) FROM t_baobiao_content WHERE user_name = 'alice' AND nsrbm = 'T100' "
                    "AND version = '2007' AND date_year = '2009' AND date_season = '1'"),
              4);
    auto values = [&](const QString& sheet) {
        return count("SELECT count(*) FROM t_baobiao_value WHERE bb_content_id = (SELECT id FROM "
                     "t_baobiao_content WHERE baobiao_name = ?)",
                     {sheet});
    };
    EXPECT_EQ(values(kBasic), 11);   // C3:C13, empty cells included
    EXPECT_EQ(values(kBalance), 8);  // C5:D8
    EXPECT_EQ(values(kIncome), 7);   // C20:C25 and C5
    EXPECT_EQ(values(QStringLiteral("经营信息表")), 0);
    auto stored = [&](const QString& sheet, int row, int col) {
        return text("SELECT value FROM t_baobiao_value WHERE bb_content_id = (SELECT id FROM t_baobiao_content "
                    "WHERE baobiao_name = ?) AND row_num = ? AND col_num = ?",
                    {sheet, row, col});
    };
    EXPECT_EQ(stored(kBalance, 5, 3), "1234");
    EXPECT_EQ(stored(kBalance, 6, 4), "12.5");
    EXPECT_EQ(stored(kBalance, 7, 3), "");
    EXPECT_EQ(stored(kIncome, 24, 3), "-7");
    // The drop-down choices went into C3, C9, C10 and were stored with the other cells.
    EXPECT_EQ(stored(kBasic, 3, 3), "0");
    EXPECT_EQ(stored(kBasic, 9, 3), "3");
    EXPECT_EQ(cell(1, 9, 3), "3");

    // Saving again keeps the headers and replaces the cells.
    const QString ids = text("SELECT group_concat(id || create_time) FROM t_baobiao_content");
    wb_.enter(2, 5, 3, "5");
    ui_.clearCalls();
    entry_->save();
    EXPECT_EQ(ui_.texts().last(), EntryTexts::saved());
    EXPECT_EQ(text("SELECT group_concat(id || create_time) FROM t_baobiao_content"), ids);
    EXPECT_EQ(stored(kBalance, 5, 3), "5");
    EXPECT_EQ(values(kBalance), 8);
}

TEST_F(SaveTest, FailureMidwayLeavesTheStoredPeriodAsItWas)
{
    wb_.enter(2, 5, 3, "100");
    entry_->save();
    const QString before = storedSnapshot();
    ASSERT_FALSE(before.isEmpty());

    // The engine refuses one cell row of the third sheet, after two sheets were rewritten.
    exec("CREATE TRIGGER fail_one BEFORE INSERT ON t_baobiao_value WHEN NEW.row_num = 24 "
         "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    wb_.enter(2, 5, 3, "200");
    wb_.enter(3, 24, 3, "1");
    ui_.clearCalls();
    entry_->save();
    ASSERT_EQ(ui_.texts().size(), 1);
    EXPECT_TRUE(ui_.texts().first().startsWith(QStringLiteral("保存失败，本次没有保存任何数据")));
    EXPECT_TRUE(ui_.texts().first().contains("disk full"));
    EXPECT_EQ(storedSnapshot(), before);

    // A new period fails the same way without leaving headers behind.
    entry_->fields().yearText = "2011";
    entry_->save();
    EXPECT_EQ(count("SELECT count(*) FROM t_baobiao_content WHERE date_year = '2011'"), 0);

    // And the next save works once the cause is gone.
    exec("DROP TRIGGER fail_one");
    ui_.clearCalls();
    entry_->save();
    EXPECT_EQ(ui_.texts().last(), EntryTexts::saved());
}

TEST_F(SaveTest, RefusalsWriteNothing)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString message;
    };
    const Case cases[] = {
        {"no product", [&] { wb_.setDropDownSelection(basicInfoDropDowns(wb_).product, -1); }, EntryTexts::productMissing()},
        {"blue cell", [&] { wb_.clearContent(1, 12, 3); }, EntryTexts::blueCellsMissing()},
        {"period blank", [&] { entry_->fields().periodText = " "; }, EntryTexts::noPeriod()},
        {"typed year", [&] { entry_->fields().yearText = "09"; }, EntryTexts::badYear()},
        {"typed period", [&] { entry_->fields().periodText = "1-1"; }, EntryTexts::badPeriod()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry_->open();
        fillBasicInfo();
        ui_.clearCalls();
        c.arrange();
        entry_->save();
        EXPECT_EQ(ui_.texts(), QStringList({c.message}));
        EXPECT_EQ(count("SELECT count(*) FROM t_baobiao_content"), 0);
    }
}

TEST_F(SaveTest, PeriodStoredUnderAnotherVersionCannotBeSavedAgainUnderThisOne)
{
    storePeriod("T100", "2009", "1", "2005", kBalance, {{5, 3, "1"}});
    entry_->save();
    EXPECT_EQ(ui_.texts(), QStringList({EntryTexts::versionChangeRefused()}));
    EXPECT_EQ(count("SELECT count(*) FROM t_baobiao_content"), 1);
    EXPECT_EQ(cell(1, 9, 3), "0"); // the choice cells were already written
}

TEST_F(EntryTest, LoadPreviousFillsEachSheetByItsMode)
{
    addTaxpayer("T100", "钢铁厂", "1", "1");
    // 2009 full year (mode 1 source of the balance sheet), 2009 first quarter (mode 3 source
    // of the income statement), 2010 "1-6" (mode 4 source of the basic sheet).
    storePeriod("T100", "2009", "4", "2007", kBalance, {{5, 3, "95"}, {5, 4, "94"}, {6, 3, "96"}});
    storePeriod("T100", "2009", "1", "2007", kIncome, {{20, 3, "20"}, {23, 3, "23"}, {24, 4, "99"}});
    storePeriod("T100", "2010", "2", "2007", kBasic,
                {{3, 3, "4"}, {4, 3, "44"}, {9, 3, "2"}, {10, 3, "1"}, {11, 3, "111"}});
    storePeriod("T100", "2009", "4", "2005", kBalance, {{7, 3, "other version"}});
    entry_->open();
    ui_.clearCalls();

    entry_->fields().yearText = "2010";
    entry_->fields().periodText = "1-3";
    entry_->loadPrevious();
    EXPECT_EQ(ui_.texts(), QStringList({EntryTexts::crossYear(), EntryTexts::previousLoaded()}));
    EXPECT_EQ(cell(2, 5, 4), "x");   // template text kept; 3-4 maps C to D
    EXPECT_EQ(cell(2, 6, 4), "96");
    EXPECT_EQ(cell(2, 6, 3), "");    // unmapped column
    EXPECT_EQ(cell(2, 7, 4), "");    // another version is no source
    EXPECT_EQ(cell(3, 20, 4), "");   // mode 3: rows up to 22 are not copied
    EXPECT_EQ(cell(3, 23, 4), "23");
    EXPECT_EQ(cell(1, 4, 3), "");

    ui_.clearCalls();
    entry_->fields().periodText = "1-9";
    entry_->loadPrevious();
    EXPECT_EQ(ui_.texts(), QStringList({EntryTexts::previousLoaded()}));
    EXPECT_EQ(cell(1, 4, 3), "44");  // row 4 in its own column
    EXPECT_EQ(cell(1, 11, 3), "");   // other rows are not copied
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).product), 4);
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).status), 2);
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).collector), 1);
    EXPECT_EQ(cell(2, 6, 4), "96");  // mode 1 still reads the 2009 full year
    EXPECT_EQ(cell(3, 23, 4), "");   // mode 3 finds no 2009 "1-9"
    EXPECT_EQ(count("SELECT count(*) FROM t_baobiao_content WHERE date_year = '2010' AND date_season = '3'"), 0);

    // Typed text that is no year cannot be counted back from.
    ui_.clearCalls();
    entry_->fields().yearText = "二〇一〇";
    entry_->loadPrevious();
    EXPECT_EQ(ui_.texts(), QStringList({EntryTexts::badYear()}));
}

TEST_F(EntryTest, LoadPreviousSaysWhichPeriodsHoldNothingWhenNothingWasFound)
{
    addTaxpayer("T100", "钢铁厂", "1", "1");
    entry_->open();

    // 2010 "1-6": the basic sheet (mode 4) looks at 2010 "1-3", the balance sheet (mode 1)
    // at 2009 "1-12", the income statement (mode 3) at 2009 "1-6".
    struct Case { const char* year; const char* period; QString message; };
    const Case cases[] = {
        {"2010", "1-6", EntryTexts::previousNothingStored("2010年1-3月、2009年1-12月、2009年1-6月")},
        {"2010", "1-3", EntryTexts::previousNothingStored("2009年1-12月、2009年1-3月")},
    };
    for (const Case& c : cases) {
        ui_.clearCalls();
        entry_->fields().yearText = c.year;
        entry_->fields().periodText = c.period;
        entry_->loadPrevious();
        EXPECT_EQ(ui_.texts().last(), c.message) << c.period;
        EXPECT_FALSE(ui_.texts().contains(EntryTexts::previousLoaded())) << c.period;
    }
    EXPECT_EQ(EntryTexts::previousNothingStored("2009年1-12月"),
              "2009年1-12月没有已保存的报表数据（本报表版本），没有加载任何上期数据。");

    // One sheet found: the usual message.
    storePeriod("T100", "2009", "4", "2007", kBalance, {{6, 3, "96"}});
    ui_.clearCalls();
    entry_->loadPrevious();
    EXPECT_EQ(ui_.texts(), QStringList({EntryTexts::crossYear(), EntryTexts::previousLoaded()}));
}
