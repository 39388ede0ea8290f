// Honest statements entered into the delivered templates: the totals add up as
// the statutory formats define them, and every rule passes; overwriting a total
// makes a forced rule fail.
#include "RuleCheck.h"
#include "StatementBuilder.h"

#include "workbook/xlsx/XlsxReader.h"

#include <gtest/gtest.h>

using namespace orlimet;
using namespace orlimet::templatetest;

namespace {

constexpr int kStatementYear = 2010;

class StatementTest : public ::testing::TestWithParam<DeliveredTemplate> {
protected:
    void load(Workbook& wb)
    {
        QString error;
        ASSERT_TRUE(readXlsx(templatePath(GetParam()), wb, &error)) << error.toStdString();
    }
    // Last year's full year, this year's first season and the current (second) season.
    void buildPeriods(unsigned seed = 13)
    {
        Workbook lastYear, firstSeason;
        load(lastYear);
        load(firstSeason);
        load(current);
        StatementBuilder(seed + 1000, 1.0).fill(lastYear, nullptr);
        periods[{kStatementYear - 1, 4}] = storePeriod(lastYear);
        StatementBuilder(seed, 0.4).fill(firstSeason, &periods[{kStatementYear - 1, 4}]);
        StatementBuilder(seed, 1.0).fill(current, &periods[{kStatementYear - 1, 4}]);
        periods[{kStatementYear, 1}] = storePeriod(firstSeason);
        periods[{kStatementYear, 2}] = storePeriod(current);
    }
    std::vector<RuleRow> rules(int headerRow)
    {
        QStringList problems;
        auto rows = ruleRows(current, headerRow, &problems);
        EXPECT_TRUE(problems.isEmpty());
        return rows;
    }
    Workbook current;
    StoredPeriods periods;
};

std::string statementTestName(const ::testing::TestParamInfo<DeliveredTemplate>& info)
{
    return "v" + info.param.version.toStdString() + "_industry" + info.param.industry.toStdString()
        + (info.param.savedByCalc ? "_savedByCalc" : "");
}

// Sum of the typed lines of a column with their signs, in cents. "减：" subtracts
// the one line on the balance sheet and starts a subtracted group on the income
// statement (until "加："); "其中：" lines, and the lines indented under them, are
// already part of their parent line.
long long signedSum(const Workbook& wb, int sheet, int labelCol, int amountCol, int firstRow, int lastRow,
                    bool groups)
{
    long long sum = 0;
    int sign = 1;
    for (int row = firstRow; row <= lastRow; ++row) {
        const QString label = labelText(wb, sheet, row, labelCol);
        if (label.startsWith("减："))
            sign = -1;
        else if (label.startsWith("加：") || label.startsWith("一、") || !groups)
            sign = 1;
        const Cell* raw = wb.sheet(sheet).cell(row, labelCol);
        const bool indented = raw && raw->value.isText() && raw->value.asText().startsWith(QChar(0x3000));
        if (label.startsWith("其中：") || indented || !isUnlockedInput(wb, sheet, row, amountCol))
            continue;
        sum += sign * cents(wb, sheet, row, amountCol);
    }
    return sum;
}

TEST_P(StatementTest, TotalsAddUpAsTheStatutoryFormatsDefine)
{
    buildPeriods();
    const Workbook& wb = current;
    const int bs = wb.findSheet("资产负债表"), is = wb.findSheet("利润表"), cf = wb.findSheet("现金流量表");
    const int assets = rowOfLabel(wb, bs, 1, "资产总计");
    const int total = rowOfLabel(wb, bs, 5, "总计", true);
    for (int col : {3, 4}) {
        EXPECT_EQ(cents(wb, bs, assets, col), signedSum(wb, bs, 1, col, 4, assets, false)) << col;
        EXPECT_EQ(cents(wb, bs, total, col + 4), signedSum(wb, bs, 5, col + 4, 4, total, false)) << col;
        EXPECT_EQ(cents(wb, bs, assets, col), cents(wb, bs, total, col + 4)) << col;
        const int profit = rowOfLabel(wb, is, 1, "净利润（", true);
        EXPECT_EQ(cents(wb, is, profit, col), signedSum(wb, is, 1, col, 4, profit, true)) << col;
    }
    // Net increase in cash: receipts less payments of the three activities plus exchange effects.
    const int increase = rowOfLabel(wb, cf, 1, "净增加额", true);
    ASSERT_GT(increase, 0);
    for (int col = 3; col <= 4 && isUnlockedInput(wb, cf, increase - 1, col); ++col) {
        long long expected = 0;
        for (int row = 4; row < increase; ++row)
            if (isUnlockedInput(wb, cf, row, col))
                expected += (labelText(wb, cf, row, 1).contains("支付") ? -1 : 1) * cents(wb, cf, row, col);
        EXPECT_EQ(cents(wb, cf, increase, col), expected) << col;
    }
}

// Several statements: amounts with cents make a rule that compares sums computed
// along different paths fail now and then, not every time.
TEST_P(StatementTest, HonestStatementPassesEveryRule)
{
    for (unsigned seed : {13u, 14u, 15u, 16u, 17u, 18u}) {
        SCOPED_TRACE(seed);
        current.clear();
        periods.clear();
        buildPeriods(seed);
        // The numeric check of the verification reads every stored cell.
        for (const auto& [sheet, cells] : periods[{kStatementYear, 2}])
            for (const auto& [cell, text] : cells) {
                bool number = true;
                text.toDouble(&number);
                EXPECT_TRUE(text.isEmpty() || number) << sheet.toStdString() << " " << text.toStdString();
            }
        const StoredSheet& basic = periods[{kStatementYear, 2}]["基本信息表"];
        EXPECT_EQ(basic.at({12, 3}), "010010"); // the postal code keeps its leading zero
        for (int headerRow : {5500, 5600})
            for (const RuleRow& rule : rules(headerRow)) {
                const RuleOutcome r = evaluateRule(rule, periods, kStatementYear, 2);
                SCOPED_TRACE(rule.tokens.join(' ').toStdString());
                EXPECT_TRUE(r.evaluated) << "an operand has no stored value";
                EXPECT_TRUE(r.holds) << r.condition.toStdString();
            }
    }
}

// A value pasted over a total or subtotal (pasting replaces formulas) fails the
// forced rule of that total, whose message starts with the line the user sees.
TEST_P(StatementTest, OverwrittenTotalFailsItsForcedRuleNamingItsRow)
{
    struct Case {
        const char* sheet;
        int labelColumn;
        const char* label;
        int column;
        const char* letter;
        const char* onlyVersion = nullptr; // a line of one format only
    };
    const Case cases[] = {
        {"资产负债表", 1, "流动资产合计", 3, "C"},
        {"资产负债表", 1, "资产总计", 4, "D"},
        {"资产负债表", 5, "流动负债合计", 8, "H"},
        {"资产负债表", 5, "所有者权益（或股东权益）合计", 7, "G"},
        {"利润表", 1, "营业利润（", 3, "C"},
        {"利润表", 1, "净利润（", 4, "D"},
        {"现金流量表", 1, "现金流入小计", 3, "C", "2007"},
        {"现金流量表", 1, "现金流入小计", 3, "C", "2019"},
        {"现金流量表", 1, "净增加额", 3, "C"},
        {"资产负债表", 1, "固定资产账面价值", 4, "D", "2013"},
        {"利润表", 1, "综合收益总额", 3, "C", "2019"},
        {"利润表", 1, "其他综合收益的税后净额", 4, "D", "2019"},
        {"现金流量表", 1, "期末现金", 3, "C", "2013"},
        {"现金流量表", 1, "期末现金", 3, "C", "2019"},
    };
    buildPeriods();
    for (const Case& c : cases) {
        if (c.onlyVersion && GetParam().version != c.onlyVersion)
            continue;
        SCOPED_TRACE(c.label);
        Workbook wb;
        load(wb);
        StatementBuilder(13, 1.0).fill(wb, &periods[{kStatementYear - 1, 4}]);
        const int s = wb.findSheet(c.sheet);
        const int row = rowOfLabel(wb, s, c.labelColumn, c.label, true);
        ASSERT_GT(row, 0);
        enterCents(wb, s, row, c.column, cents(wb, s, row, c.column) + 100);
        StoredPeriods tampered = periods;
        tampered[{kStatementYear, 2}] = storePeriod(wb);
        QStringList failed;
        QStringList problems;
        for (const RuleRow& rule : ruleRows(wb, 5500, &problems)) {
            const RuleOutcome r = evaluateRule(rule, tampered, kStatementYear, 2);
            if (r.evaluated && !r.holds)
                failed << r.message;
        }
        const QString line = QString("%1中 %2行%3列的值：").arg(c.sheet).arg(row).arg(c.letter);
        const QString copy = QString("=%1中 %2行列的值：").arg(c.sheet).arg(row);
        bool named = false;
        for (const QString& m : failed)
            named = named || (m.startsWith(line) && m.contains(copy));
        EXPECT_TRUE(named) << failed.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(All, StatementTest, ::testing::ValuesIn(templatesAndCalcCopies()), statementTestName);

} // namespace
