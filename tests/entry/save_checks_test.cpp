#include "entry/PeriodInput.h"
#include "entry/SaveChecks.h"

#include <gtest/gtest.h>
#include <map>
#include "entry/EntryTexts.h"

using namespace orlimet;

TEST(OptionValidate, FirstMissingPieceWins)
{
    EXPECT_EQ(optionValidate("", "", "", ""), EntryTexts::noTaxpayer());
    EXPECT_EQ(optionValidate("T1", "", "", ""), EntryTexts::noVersion());
    EXPECT_EQ(optionValidate("T1", "2007年版", "  ", "1-3"), EntryTexts::noPeriod());
    EXPECT_EQ(optionValidate("T1", "2007年版", "2009", " "), EntryTexts::noPeriod());
    EXPECT_EQ(optionValidate("T1", "2007年版", "2009", "1-3"), QString());
}

namespace {
BasicInfoInput filled(const QString& industry, std::map<int, QString>* cells)
{
    BasicInfoInput in;
    in.industryCode = industry;
    in.product = 0;
    in.status = 1;
    in.collector = 2;
    in.columnCText = [cells](int row) { return cells->count(row) ? cells->at(row) : QString(); };
    return in;
}
} // namespace

TEST(BasicInfoChecks, OrderAndRequiredCellsPerIndustry)
{
    std::map<int, QString> cells;
    for (int r : {4, 5, 6, 7, 8, 11, 12, 13})
        cells[r] = "1";
    BasicInfoInput in = filled("1", &cells);
    EXPECT_EQ(basicInfoMessage(in), QString());

    in.product = -1;
    in.status = -1;
    EXPECT_EQ(basicInfoMessage(in), EntryTexts::productMissing());
    in.product = 0;
    EXPECT_EQ(basicInfoMessage(in), EntryTexts::statusMissing());
    in.status = 0;
    in.collector = -1;
    EXPECT_EQ(basicInfoMessage(in), EntryTexts::collectorMissing());
    in.collector = 0;

    cells[7] = " "; // a blank counts as filled
    EXPECT_EQ(basicInfoMessage(in), QString());
    cells.erase(7);
    EXPECT_EQ(basicInfoMessage(in), EntryTexts::blueCellsMissing());

    // Industry 3 needs no product and only C11..C13.
    BasicInfoInput other = filled("3", &cells);
    other.product = -1;
    EXPECT_EQ(basicInfoMessage(other), QString());
    cells.erase(12);
    EXPECT_EQ(basicInfoMessage(other), EntryTexts::blueCellsMissing());

    BasicInfoInput unknown = filled("9", &cells);
    unknown.product = -1;
    EXPECT_EQ(basicInfoMessage(unknown), QString());
}

TEST(BasicInfoChecks, TheRefusalNamesTheCellToFill)
{
    std::map<int, QString> cells;
    for (int r : {4, 5, 6, 7, 8, 11, 12, 13})
        cells[r] = "1";
    struct Case {
        const char* industry;
        int product, status, collector;
        int emptyRow; // 0: every blue cell filled
        int expectedRow;
    };
    const Case cases[] = {
        {"1", -1, -1, 0, 0, 3},  // 主营产品 drop-down in C3
        {"2", 0, -1, 0, 0, 9},   // status in C9
        {"1", 0, 0, -1, 0, 10},  // collector in C10
        {"1", 0, 0, 0, 6, 6},    // the first empty blue cell
        {"3", -1, 0, 0, 12, 12}, // industry 3: only C11..C13 count
        {"3", -1, 0, 0, 5, 0},
        {"1", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.industry << " expecting row " << c.expectedRow);
        std::map<int, QString> these = cells;
        these.erase(c.emptyRow);
        BasicInfoInput in = filled(c.industry, &these);
        in.product = c.product;
        in.status = c.status;
        in.collector = c.collector;
        int row = -1;
        const QString message = basicInfoMessage(in, &row);
        EXPECT_EQ(row, c.expectedRow);
        EXPECT_EQ(message.isEmpty(), c.expectedRow == 0);
    }
}

TEST(TypedPeriod, OnlyYearsAndMonthRangesPass)
{
    EXPECT_EQ(typedPeriodMessage("2009", "1-12"), QString());
    for (const char* year : {"09", "20x9", "02009", "0209", "２００９", "2009 "})
        EXPECT_EQ(typedPeriodMessage(QString::fromUtf8(year), "1-3"), EntryTexts::badYear()) << year;
    for (const char* period : {"1-1", "1", "4", "1-4", " 1-3", "第一季度"})
        EXPECT_EQ(typedPeriodMessage("2009", QString::fromUtf8(period)), EntryTexts::badPeriod()) << period;
}
