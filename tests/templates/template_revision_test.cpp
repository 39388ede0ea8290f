// Lines added to and moved in the delivered templates after periods were stored
// with them: 每股收益 at the end of the 2007 income statement, the 经营信息表 whose C5
// (compared with the previous period) is the closing headcount; and the 2005
// supplementary reconciliations, which are forced.
#include "RuleCheck.h"
#include "StatementBuilder.h"

#include "workbook/CellTransfer.h"
#include "workbook/xlsx/XlsxReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

using namespace orlimet;
using namespace orlimet::templatetest;

namespace {

constexpr int kYear = 2010;

void load(const DeliveredTemplate& t, Workbook& wb)
{
    QString error;
    ASSERT_TRUE(readXlsx(templatePath(t), wb, &error)) << error.toStdString();
}

std::vector<DeliveredTemplate> ofVersion(const QString& version)
{
    std::vector<DeliveredTemplate> out;
    for (const auto& t : deliveredTemplates())
        if (t.version == version)
            out.push_back(t);
    return out;
}

QString listOf(const StoredSheet& cells)
{
    std::vector<CellEntry> entries;
    for (const auto& [cell, text] : cells)
        entries.push_back({cell.first, cell.second, text});
    return formatCellValueList(entries);
}

// Last year's full year and this year's second season, as stored.
StoredPeriods honestPeriods(const DeliveredTemplate& t, Workbook& current)
{
    StoredPeriods periods;
    Workbook lastYear;
    load(t, lastYear);
    load(t, current);
    StatementBuilder(1013, 1.0).fill(lastYear, nullptr);
    periods[{kYear - 1, 4}] = storePeriod(lastYear);
    StatementBuilder(13, 1.0).fill(current, &periods[{kYear - 1, 4}]);
    periods[{kYear, 2}] = storePeriod(current);
    return periods;
}

QStringList failingForcedRules(const Workbook& wb, const StoredPeriods& periods)
{
    QStringList failed, problems;
    for (const RuleRow& rule : ruleRows(wb, 5500, &problems)) {
        const RuleOutcome r = evaluateRule(rule, periods, kYear, 2);
        if (r.evaluated && !r.holds)
            failed << r.message;
    }
    return failed;
}

// 会企02表 ends with 五、每股收益: two optional input lines after 净利润, ruled by nothing.
TEST(IncomeStatement2007, EndsWithEarningsPerShareAsUnruledInputLines)
{
    for (const DeliveredTemplate& t : ofVersion("2007")) {
        SCOPED_TRACE(t.file.toStdString());
        Workbook wb;
        load(t, wb);
        const int is = wb.findSheet("利润表");
        const int profit = rowOfLabel(wb, is, 1, "四、净利润", true);
        ASSERT_GT(profit, 0);
        EXPECT_EQ(labelText(wb, is, profit + 1, 1), "五、每股收益：");
        EXPECT_EQ(labelText(wb, is, profit + 2, 1), "（一）基本每股收益");
        EXPECT_EQ(labelText(wb, is, profit + 3, 1), "（二）稀释每股收益");
        EXPECT_EQ(storedText(wb, is, profit + 2, 2), "18");
        EXPECT_EQ(storedText(wb, is, profit + 3, 2), "19");
        const auto ranges = inputRanges(wb, is);
        std::set<int> eps = {profit + 2, profit + 3};
        for (int row : eps)
            for (int col : {3, 4}) {
                EXPECT_TRUE(isUnlockedInput(wb, is, row, col)) << row << "," << col;
                EXPECT_TRUE(inAnyRange(ranges, row, col)) << row << "," << col;
            }
        QStringList problems;
        for (int header : {5500, 5600})
            for (const RuleRow& rule : ruleRows(wb, header, &problems))
                for (const Operand& o : rule.operands)
                    EXPECT_FALSE(o.sheet == "利润表" && o.row > profit) << rule.tokens.join(' ').toStdString();
    }
}

// A period stored before the 每股收益 lines existed held rows 4-20 of the income
// statement; it comes back into the current template cell for cell.
TEST(IncomeStatement2007, PeriodStoredWithoutEarningsPerShareRestoresUnchanged)
{
    for (const DeliveredTemplate& t : ofVersion("2007")) {
        SCOPED_TRACE(t.file.toStdString());
        Workbook filled;
        StoredPeriods periods = honestPeriods(t, filled);
        StoredSheet old = periods[{kYear, 2}]["利润表"];
        for (auto it = old.begin(); it != old.end();)
            it = it->first.first > 20 ? old.erase(it) : std::next(it);
        ASSERT_GT(old.size(), 30u);

        Workbook restored;
        load(t, restored);
        writeListToNamedSheet(restored, "利润表", listOf(old));
        const int is = restored.findSheet("利润表");
        for (const auto& [cell, text] : old)
            EXPECT_EQ(storedText(restored, is, cell.first, cell.second), text) << cell.first << "," << cell.second;
        const int profit = rowOfLabel(restored, is, 1, "四、净利润", true);
        for (int row : {profit + 2, profit + 3})
            for (int col : {3, 4})
                EXPECT_EQ(storedText(restored, is, row, col), "") << row << "," << col;
    }
}

// Where the earlier 经营信息表 layouts had their typed cells and their formulas. The
// current layouts keep both, so a stored period of the earlier layout restores: its
// typed cells land in the same lines, and its stored formula values (C5 was the
// cumulative 工业总产值, 商品房销售额 or 营业收入) never replace a formula.
struct EarlierBusinessLayout {
    QString industry;
    std::vector<CellRange> typed;
    std::vector<int> formulaRows;
};

TEST(BusinessInformation, C5IsTheClosingHeadcountAndEarlierStoredPeriodsRestore)
{
    const std::vector<EarlierBusinessLayout> earlier = {
        {"1", {{23, 3, 34, 4}}, {5, 6, 7, 8}},
        {"2", {{23, 3, 35, 4}}, {5, 6, 7, 8}},
        {"3", {{6, 3, 12, 4}}, {5}},
    };
    for (const DeliveredTemplate& t : deliveredTemplates()) {
        SCOPED_TRACE(t.file.toStdString());
        const auto layout = std::find_if(earlier.begin(), earlier.end(),
                                         [&](const EarlierBusinessLayout& l) { return l.industry == t.industry; });
        Workbook wb;
        load(t, wb);
        const int bi = wb.findSheet("经营信息表");
        std::set<std::pair<int, int>> typedNow, typedBefore;
        for (const CellRange& r : inputRanges(wb, bi))
            for (int row = r.top; row <= r.bottom; ++row)
                for (int col = r.left; col <= r.right; ++col)
                    if (isUnlockedInput(wb, bi, row, col))
                        typedNow.insert({row, col});
        for (const CellRange& r : layout->typed)
            for (int row = r.top; row <= r.bottom; ++row)
                for (int col = r.left; col <= r.right; ++col)
                    typedBefore.insert({row, col});
        EXPECT_EQ(typedNow, typedBefore);
        for (int row : layout->formulaRows)
            for (int col : {3, 4})
                EXPECT_TRUE(hasFormula(wb, bi, row, col)) << row << "," << col;

        // An earlier stored period: its typed cells, and the old headline figure in C5:D5.
        StoredSheet old;
        int value = 1;
        for (const auto& cell : typedBefore)
            old[cell] = QString::number(1000 * value++);
        const int headcount = rowOfLabel(wb, bi, 1, "期末从业人员（人）", false, t.industry == "3" ? 1 : 2);
        ASSERT_GT(headcount, 5);
        old[{headcount, 3}] = "120";
        old[{headcount, 4}] = "118";
        old[{5, 3}] = "987654.32";
        old[{5, 4}] = "876543.21";
        writeListToNamedSheet(wb, "经营信息表", listOf(old));
        for (const auto& [cell, text] : old)
            if (cell.first != 5) {
                EXPECT_EQ(storedText(wb, bi, cell.first, cell.second), text) << cell.first << "," << cell.second;
            }
        EXPECT_EQ(storedText(wb, bi, 5, 3), "120");
        EXPECT_EQ(storedText(wb, bi, 5, 4), "118");
        EXPECT_TRUE(labelText(wb, bi, 5, 1).startsWith("期末从业人员（人）"));
    }
}

// The supplementary information of the 2005 cash-flow statement reconciles exactly
// with the statement. A typing slip in an adjustment, or in the cash equivalents,
// fails the forced rule, whose message starts with the supplementary line.
TEST(CashFlow2005, SupplementaryReconciliationsAreForced)
{
    struct Case {
        const char* typedLabel; // the line with the slip
        const char* ruledLabel; // the supplementary total ruled against the statement
        int ruledOccurrence;
        const char* statementLabel;
    };
    const Case cases[] = {
        {"其他", "经营活动产生的现金流量净额", 2, "经营活动产生的现金流量净额"},
        {"加：现金等价物的期末余额", "现金及现金等价物净增加额", 1, "五、现金及现金等价物净增加额"},
    };
    for (const DeliveredTemplate& t : ofVersion("2005")) {
        SCOPED_TRACE(t.file.toStdString());
        Workbook wb;
        StoredPeriods periods = honestPeriods(t, wb);
        EXPECT_TRUE(failingForcedRules(wb, periods).isEmpty()) << failingForcedRules(wb, periods).join('\n').toStdString();
        const int cf = wb.findSheet("现金流量表");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typedLabel);
            Workbook slipped;
            honestPeriods(t, slipped);
            const int typed = rowOfLabel(slipped, cf, 1, c.typedLabel);
            ASSERT_TRUE(isUnlockedInput(slipped, cf, typed, 3));
            enterCents(slipped, cf, typed, 3, cents(slipped, cf, typed, 3) + 100);
            StoredPeriods tampered = periods;
            tampered[{kYear, 2}] = storePeriod(slipped);
            const QStringList failed = failingForcedRules(slipped, tampered);
            const int ruled = rowOfLabel(slipped, cf, 1, c.ruledLabel, false, c.ruledOccurrence);
            const int statement = rowOfLabel(slipped, cf, 1, c.statementLabel);
            ASSERT_EQ(failed.size(), 1) << failed.join('\n').toStdString();
            EXPECT_TRUE(failed[0].startsWith(QString("现金流量表中 %1行C列的值：").arg(ruled))) << failed[0].toStdString();
            EXPECT_TRUE(failed[0].contains(QString("=现金流量表中 %1行C列的值：").arg(statement))) << failed[0].toStdString();
        }
    }
}

} // namespace
