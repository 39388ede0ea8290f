// The delivered templates as the program reads them: sheets, protection, input
// ranges, control cells, previous-period maps and rule rows.
#include "TemplateCells.h"

#include "workbook/xlsx/XlsxReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

using namespace orlimet;
using namespace orlimet::templatetest;

namespace {

const QStringList kSheetNames = {"基本信息表", "资产负债表", "利润表", "现金流量表", "经营信息表"};

class DeliveredTemplateTest : public ::testing::TestWithParam<DeliveredTemplate> {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(readXlsx(templatePath(GetParam()), wb, &error)) << error.toStdString();
    }
    QString at(int sheet, int row, int col) const
    {
        return QString("%1!R%2C%3").arg(wb.sheet(sheet).name()).arg(row).arg(col);
    }
    Workbook wb;
};

std::string nameOf(const ::testing::TestParamInfo<DeliveredTemplate>& info)
{
    return "v" + info.param.version.toStdString() + "_industry" + info.param.industry.toStdString()
        + (info.param.savedByCalc ? "_savedByCalc" : "");
}

bool isBlue(const Style& s)
{
    const int red = (s.fillColor >> 16) & 0xFF, blue = s.fillColor & 0xFF;
    return s.filled && blue > red + 0x20;
}

TEST_P(DeliveredTemplateTest, HasTheFiveReportsAndOpensOnTheBasicInformation)
{
    QStringList names;
    for (int s = 1; s <= wb.sheetCount(); ++s)
        names << wb.sheet(s).name();
    EXPECT_EQ(names, kSheetNames);
    EXPECT_EQ(wb.activeSheet(), 1);
}

// Users type only into unlocked cells, and everything typed or read by a rule is
// stored: inputs lie in input ranges, ranges hold no text, formulas are locked.
TEST_P(DeliveredTemplateTest, InputCellsAreUnlockedStoredAndNumeric)
{
    for (int s = 1; s <= wb.sheetCount(); ++s) {
        const Sheet& sheet = wb.sheet(s);
        EXPECT_TRUE(sheet.isProtected) << sheet.name().toStdString();
        const auto ranges = inputRanges(wb, s);
        EXPECT_FALSE(ranges.empty()) << sheet.name().toStdString();
        int inputs = 0;
        for (const auto& [key, cell] : sheet.cells()) {
            const int row = keyRow(key), col = keyColumn(key);
            const Style& style = wb.styleOf(s, row, col);
            const bool inside = inAnyRange(ranges, row, col);
            if (cell.hasFormula()) {
                EXPECT_TRUE(style.locked) << at(s, row, col).toStdString() << " formula not locked";
            }
            if (!style.locked) {
                ++inputs;
                EXPECT_TRUE(inside) << at(s, row, col).toStdString() << " input outside the input ranges";
                if (s >= 2 && s <= 4) {
                    EXPECT_EQ(style.numberFormat, "#,##0.00") << at(s, row, col).toStdString();
                }
            }
            if (inside) {
                EXPECT_TRUE(cell.hasFormula() || cell.value.isEmpty())
                    << at(s, row, col).toStdString() << " constant inside an input range";
                if (cell.hasFormula()) { // a blank report is stored too: no error values
                    EXPECT_TRUE(cell.value.isNumber()) << at(s, row, col).toStdString();
                }
            }
            if (cell.value.isText() && !cell.hasFormula() && row < 5000) {
                EXPECT_TRUE(style.locked) << at(s, row, col).toStdString() << " label not locked";
            }
        }
        EXPECT_GT(inputs, 0) << sheet.name().toStdString();
        for (const auto& [key, cell] : sheet.cells()) {
            if (keyRow(key) >= 5000 && !cell.value.isEmpty()) {
                EXPECT_TRUE(sheet.hiddenRows.count(keyRow(key))) << at(s, keyRow(key), 1).toStdString();
            }
        }
    }
}

TEST_P(DeliveredTemplateTest, BasicInformationCellsSitWhereTheProgramLooks)
{
    const bool withProduct = GetParam().industry != "3";
    const auto ranges = inputRanges(wb, 1);
    // Required (blue) cells: C4-C8 and C11-C13 with a main product, else C11-C13.
    const std::set<int> required = withProduct ? std::set<int>{4, 5, 6, 7, 8, 11, 12, 13} : std::set<int>{11, 12, 13};
    for (int row = 3; row <= 13; ++row) {
        const Style& style = wb.styleOf(1, row, 3);
        const bool used = row != 3 || withProduct;
        EXPECT_EQ(inAnyRange(ranges, row, 3), used) << "C" << row;
        EXPECT_EQ(!style.locked, used) << "C" << row;
        EXPECT_EQ(isBlue(style), required.count(row) == 1) << "C" << row;
    }
    // Telephone and postal code keep their leading zeros.
    EXPECT_EQ(wb.styleOf(1, 11, 3).numberFormat, "@");
    EXPECT_EQ(wb.styleOf(1, 12, 3).numberFormat, "@");
}

// Each map moves this period's column into the comparative column of the same side.
TEST_P(DeliveredTemplateTest, PreviousPeriodMapsFillTheComparativeColumns)
{
    const QStringList current = {"期末余额", "期末数", "本期金额", "本年累计"};
    const QStringList comparative = {"年初余额", "年初数", "上期金额", "上年同期", "上年年末余额"};
    EXPECT_EQ(storedText(wb, 1, 5050, 1), "4");
    for (int s = 2; s <= wb.sheetCount(); ++s) {
        const QString mode = storedText(wb, s, 5050, 1);
        const auto map = columnMap(wb, s);
        SCOPED_TRACE(wb.sheet(s).name().toStdString());
        ASSERT_TRUE(mode == "0" || mode == "1" || mode == "2" || mode == "3");
        EXPECT_EQ(mode == "0", map.empty());
        const auto ranges = inputRanges(wb, s);
        for (const auto& [from, to] : map) {
            EXPECT_TRUE(current.contains(storedText(wb, s, 3, from))) << from;
            EXPECT_TRUE(comparative.contains(storedText(wb, s, 3, to))) << to;
            EXPECT_TRUE(std::abs(to - from) == 1 && (to - 1) / 4 == (from - 1) / 4) << "same side of the sheet";
            // The copied rows must have input cells in the target column.
            int targets = 0;
            for (int row = mode == "3" ? 23 : 1; row < 5000; ++row)
                targets += !wb.styleOf(s, row, to).locked && inAnyRange(ranges, row, to);
            EXPECT_GT(targets, 0) << to;
        }
    }
}

TEST_P(DeliveredTemplateTest, RuleOperandsNameStoredCells)
{
    QStringList problems;
    const auto forced = ruleRows(wb, 5500, &problems);
    const auto advisory = ruleRows(wb, 5600, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_FALSE(forced.empty());
    EXPECT_FALSE(advisory.empty());
    std::vector<RuleRow> all(forced);
    all.insert(all.end(), advisory.begin(), advisory.end());
    for (const RuleRow& rule : all) {
        SCOPED_TRACE(rule.tokens.join(' ').toStdString());
        EXPECT_TRUE(rule.row >= 1000 && rule.row <= 9999);
        // Operand, operator, operand, ...: one comparison, the rest + or -.
        ASSERT_EQ(rule.operands.size(), static_cast<size_t>(rule.operatorCodes.size()) + 1);
        for (int i = 0; i < rule.tokens.size(); ++i)
            EXPECT_EQ(rule.tokens[i].left(2), i % 2 == 0 ? "0:" : "1:");
        int comparisons = 0;
        for (const QString& code : rule.operatorCodes) {
            EXPECT_TRUE(QStringList({"1", "2", "3", "4", "5", "6", "7"}).contains(code)) << code.toStdString();
            comparisons += code.toInt() >= 1 && code.toInt() <= 5;
        }
        EXPECT_EQ(comparisons, 1);
        for (const Operand& o : rule.operands) {
            const int s = wb.findSheet(o.sheet);
            ASSERT_GT(s, 0) << o.sheet.toStdString();
            EXPECT_TRUE(QStringList({"0", "1", "2", "3"}).contains(o.yearCode));
            EXPECT_TRUE(QStringList({"0", "1", "2", "3", "4", "5"}).contains(o.seasonCode));
            EXPECT_TRUE(inAnyRange(inputRanges(wb, s), o.row, o.column)) << at(s, o.row, o.column).toStdString();
            EXPECT_TRUE(hasFormula(wb, s, o.row, o.column) || !wb.styleOf(s, o.row, o.column).locked)
                << at(s, o.row, o.column).toStdString() << " is neither input nor formula";
        }
    }
}

// Every total of the three statements has the forced rule "total = hidden copy of
// its formula", the copy in the total's own row (the rule message names that row),
// in a hidden, locked, stored column that no rule message names by letter and no
// previous-period map reads or writes. Hidden columns hold nothing else.
TEST_P(DeliveredTemplateTest, EveryStatementTotalIsRuledInItsOwnRow)
{
    QStringList problems;
    const auto rules = ruleRows(wb, 5500, &problems);
    for (const QString name : {"资产负债表", "利润表", "现金流量表"}) {
        const int s = wb.findSheet(name);
        const Sheet& sheet = wb.sheet(s);
        SCOPED_TRACE(name.toStdString());
        int lastHeading = 0;
        for (int col = 1; col <= 30; ++col)
            if (!storedText(wb, s, 3, col).isEmpty())
                lastHeading = col;
        // Identity rules: the second operand lies right of the report, in the first one's row.
        std::map<QString, RuleRow> ruleByFirstOperand;
        for (const RuleRow& rule : rules)
            if (rule.operands.size() == 2 && rule.operands[1].sheet == name
                && rule.operands[0].row == rule.operands[1].row && rule.operands[1].column > lastHeading)
                ruleByFirstOperand.emplace(rule.tokens[0], rule);
        const auto ranges = inputRanges(wb, s);
        std::set<int> mapped;
        for (const auto& [from, to] : columnMap(wb, s))
            mapped.insert({from, to});
        std::set<std::pair<int, int>> copies;
        int totals = 0;
        for (const auto& [key, cell] : sheet.cells()) {
            const int row = keyRow(key), col = keyColumn(key);
            if (row >= 5000 || !cell.hasFormula() || sheet.hiddenColumns.count(col))
                continue;
            ++totals;
            const QString total = QString("0:%1:0:0:%2:%3").arg(name).arg(row).arg(col);
            const auto rule = ruleByFirstOperand.find(total);
            ASSERT_NE(rule, ruleByFirstOperand.end()) << at(s, row, col).toStdString() << " is not ruled";
            ASSERT_EQ(rule->second.tokens.size(), 3) << rule->second.tokens.join(' ').toStdString();
            EXPECT_EQ(rule->second.tokens[1], "1:1");
            const Operand& copy = rule->second.operands.at(1);
            EXPECT_EQ(copy.sheet, name);
            EXPECT_EQ(copy.row, row);
            EXPECT_TRUE(sheet.hiddenColumns.count(copy.column)) << at(s, row, copy.column).toStdString();
            EXPECT_FALSE(copy.column == 3 || copy.column == 4 || copy.column == 7 || copy.column == 8);
            EXPECT_FALSE(mapped.count(copy.column)) << copy.column;
            const Cell* c = sheet.cell(row, copy.column);
            ASSERT_NE(c, nullptr) << at(s, row, copy.column).toStdString();
            EXPECT_EQ(c->formula, cell.formula) << at(s, row, copy.column).toStdString();
            EXPECT_TRUE(wb.styleOf(s, row, copy.column).locked);
            EXPECT_TRUE(inAnyRange(ranges, row, copy.column));
            copies.insert({row, copy.column});
        }
        EXPECT_GT(totals, 0);
        for (const auto& [key, cell] : sheet.cells())
            if (sheet.hiddenColumns.count(keyColumn(key)) && (cell.hasFormula() || !cell.value.isEmpty())) {
                EXPECT_TRUE(copies.count({keyRow(key), keyColumn(key)})) << at(s, keyRow(key), keyColumn(key)).toStdString();
            }
    }
}

INSTANTIATE_TEST_SUITE_P(All, DeliveredTemplateTest, ::testing::ValuesIn(templatesAndCalcCopies()), nameOf);

// The sheets keep their title, unit and column captions (行次, the amount columns)
// in view while the body scrolls. (The Calc-saved copies are converted headless, which
// writes no view settings.)
TEST(DeliveredTemplates, StatementHeadingsAreFrozen)
{
    for (const auto& t : deliveredTemplates()) {
        Workbook wb;
        ASSERT_TRUE(readXlsx(templatePath(t), wb, nullptr));
        ASSERT_EQ(wb.sheetCount(), 5);
        // The basic information keeps its title and its captions (项目, 填写说明, 内容) too.
        EXPECT_EQ(wb.sheet(1).frozenRows, 2) << t.file.toStdString();
        EXPECT_EQ(storedText(wb, 1, 2, 1), QStringLiteral("项目")) << t.file.toStdString();
        for (int s = 2; s <= wb.sheetCount(); ++s) {
            const std::string where = t.file.toStdString() + " " + wb.sheet(s).name().toStdString();
            EXPECT_EQ(wb.sheet(s).frozenRows, 3) << where;
            EXPECT_EQ(storedText(wb, s, 3, 2), QStringLiteral("行次")) << where << ": the last frozen row holds the captions";
        }
    }
}

// Every previous-period mode is exercised by some delivered sheet.
TEST(DeliveredTemplates, UseEveryPreviousPeriodMode)
{
    std::set<QString> modes;
    for (const auto& t : deliveredTemplates()) {
        Workbook wb;
        ASSERT_TRUE(readXlsx(templatePath(t), wb, nullptr));
        for (int s = 1; s <= wb.sheetCount(); ++s)
            modes.insert(storedText(wb, s, 5050, 1));
    }
    EXPECT_EQ(modes, (std::set<QString>{"0", "1", "2", "3", "4"}));
}

} // namespace
