#include "workbook/CellTransfer.h"
#include "workbook/TemplateControl.h"
#include "workbook/TemplateLimits.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

using namespace orlimet;

namespace {

void put(Workbook& wb, int sheet, int row, int col, const char* text)
{
    wb.sheet(sheet).cellAt(row, col).value = Value::text(QString::fromUtf8(text));
}

} // namespace

TEST(TemplateControl, ModeAndColumnMap)
{
    struct ModeCase { const char* text; std::optional<int> mode; };
    const ModeCase modes[] = {{"4", 4}, {"0", 0}, {"12", 1}, {"", std::nullopt}, {"5", std::nullopt}, {"a1", std::nullopt}};
    for (const auto& c : modes)
        EXPECT_EQ(parsePreviousPeriodMode(QString::fromUtf8(c.text)), c.mode) << c.text;

    EXPECT_EQ(parseColumnMap(QStringLiteral("3-4,7-8")), (std::vector<ColumnPair>{{3, 4}, {7, 8}}));
    EXPECT_TRUE(parseColumnMap(QString()).empty());
    QStringList problems;
    EXPECT_EQ(parseColumnMap(QStringLiteral("3-4,x,5-,3-4-5,0-2,7-8"), &problems), (std::vector<ColumnPair>{{3, 4}, {7, 8}}));
    EXPECT_EQ(problems.size(), 4);
}

TEST(TemplateControl, RangeTexts)
{
    struct Case { const char* text; bool extra; bool ok; CellRange range; };
    const Case cases[] = {
        {"5101,1,5110,1", false, true, {5101, 1, 5110, 1}},
        {"1,2,3", false, false, {}},
        {"1,2,3,4,5", false, false, {}},
        {"1,2,3,4,5", true, true, {1, 2, 3, 4}},
        {"a,1,2,3", false, false, {}},
        {"1,,2,3", false, false, {}},
        {"0,1,1,1", false, false, {}},
        {"5,1,2000000,1", false, false, {}},
        {"5,3,4,3", false, false, {}},
        {"", false, false, {}},
    };
    for (const auto& c : cases) {
        QString problem;
        const auto r = parseRangeText(QString::fromUtf8(c.text), &problem, c.extra);
        EXPECT_EQ(r.has_value(), c.ok) << c.text;
        if (r) {
            EXPECT_EQ(*r, c.range) << c.text;
        }
        EXPECT_EQ(problem.isEmpty(), c.ok && !c.extra) << c.text;
    }
}

TEST(TemplateControl, InputRangesFromTheDirectory)
{
    Workbook wb;
    const int s = wb.addSheet(QStringLiteral("资产负债表"));
    put(wb, s, 5100, 1, " 5101 , 1, 5102, 2 ");
    put(wb, s, 5101, 1, "5,3,40,4");
    put(wb, s, 5101, 2, "5,7,40,8");
    put(wb, s, 5102, 1, "bad");
    put(wb, s, 40, 8, ""); // the input cells are part of the sheet's used area
    // 5102,2 empty: skipped
    const InputRanges in = readInputRanges(wb, s);
    ASSERT_TRUE(in.directory);
    EXPECT_EQ(*in.directory, (CellRange{5101, 1, 5102, 2}));
    EXPECT_EQ(in.ranges, (std::vector<CellRange>{{5, 3, 40, 4}, {5, 7, 40, 8}}));
    ASSERT_EQ(in.problems.size(), 1);
    EXPECT_TRUE(in.problems[0].startsWith(QStringLiteral("A5102 "))) << in.problems[0].toStdString();

    Workbook none;
    const int n = none.addSheet(QStringLiteral("利润表"));
    const InputRanges empty = readInputRanges(none, n);
    EXPECT_FALSE(empty.directory);
    EXPECT_TRUE(empty.ranges.empty());
    EXPECT_EQ(empty.problems.size(), 1);
}

TEST(TemplateControl, RuleBlocksIntoRowsAndTokens)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("基本信息表"));
    put(wb, 1, 5500, 1, "5501,3,5503,10");
    const char* tokens[] = {"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:20:3", "1:6", "0 : 资产负债表:2:5:30:3"};
    for (int c = 0; c < 5; ++c)
        put(wb, 1, 5501, c + 1, tokens[c]);
    put(wb, 1, 5501, 10, "1:1");
    put(wb, 1, 5502, 2, "9:x");
    put(wb, 1, 5502, 3, "0:利润表:1:5:7");
    put(wb, 1, 5502, 4, "1");

    const RuleBlock b = readRuleBlock(wb, kForcedRulesRow);
    ASSERT_TRUE(b.hasRules);
    ASSERT_EQ(b.rows.size(), 3u) << "rows 5501 to 5503, from column 1 whatever the header's second number";
    const auto& first = b.rows[0].tokens;
    ASSERT_EQ(first.size(), 5u) << "column 10 is beyond a rule row";
    EXPECT_EQ(first[0].kind, RuleTokenKind::Operand);
    EXPECT_EQ(first[0].operand.reportName, QStringLiteral("资产负债表"));
    EXPECT_EQ(first[0].operand.row, 10);
    EXPECT_EQ(first[0].operand.column, 3);
    EXPECT_EQ(first[1].kind, RuleTokenKind::Operator);
    EXPECT_EQ(operatorSymbol(first[1].operatorCode), QStringLiteral("="));
    EXPECT_EQ(operatorSymbol(first[3].operatorCode), QStringLiteral("+"));
    EXPECT_EQ(first[4].operand.yearCode, QStringLiteral("2")) << "blanks removed";
    EXPECT_EQ(first[4].operand.seasonCode, QStringLiteral("5"));

    const auto& second = b.rows[1].tokens;
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].kind, RuleTokenKind::Ignored);
    EXPECT_EQ(second[0].column, 2);
    EXPECT_FALSE(second[1].wellFormed) << "an operand needs five fields";
    EXPECT_FALSE(second[2].wellFormed) << "an operator needs its code";
    EXPECT_TRUE(b.rows[2].tokens.empty());
    EXPECT_EQ(b.problems.size(), 1) << "column 10 named";

    EXPECT_EQ(operatorSymbol(QStringLiteral("8")), QStringLiteral("8"));
    EXPECT_EQ(operatorSymbol(QStringLiteral("5")), QStringLiteral("<="));

    put(wb, 1, 5600, 1, "5601,1,5603");
    const RuleBlock three = readRuleBlock(wb, kAdvisoryRulesRow);
    EXPECT_FALSE(three.hasRules);
    EXPECT_EQ(three.problems.size(), 1);
    wb.sheet(1).removeCell(5600, 1);
    const RuleBlock empty = readRuleBlock(wb, kAdvisoryRulesRow);
    EXPECT_FALSE(empty.hasRules);
    EXPECT_TRUE(empty.problems.isEmpty()) << "an empty header is a block without rules, not a fault";
}

TEST(TemplateControl, RuleHeaderSecondNumberIsNeverRead)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("基本信息表"));
    put(wb, 1, 5501, 1, "0:资产负债表:0:0:10:3");
    put(wb, 1, 5501, 2, "1:1");
    put(wb, 1, 5501, 3, "0:资产负债表:0:0:20:3");
    for (const char* header : {"5501,9,5501,3", "5501,0,5501,3", "5501,x,5501,3", "5501,,5501,3"}) {
        put(wb, 1, kForcedRulesRow, 1, header);
        const RuleBlock b = readRuleBlock(wb, kForcedRulesRow);
        ASSERT_TRUE(b.hasRules) << header;
        EXPECT_TRUE(b.problems.isEmpty()) << header;
        ASSERT_EQ(b.rows.size(), 1u) << header;
        EXPECT_EQ(b.rows[0].tokens.size(), 3u) << header << ": columns 1 to 3";
    }
    put(wb, 1, kForcedRulesRow, 1, "5501,x,y,3");
    const RuleBlock bad = readRuleBlock(wb, kForcedRulesRow);
    EXPECT_FALSE(bad.hasRules);
    ASSERT_EQ(bad.problems.size(), 1);
    EXPECT_TRUE(bad.problems[0].contains(QStringLiteral("“5501,x,y,3”"))) << bad.problems[0].toStdString();
}

TEST(TemplateControl, ChecksAWholeTemplate)
{
    Workbook ok;
    QString error;
    ASSERT_TRUE(readXlsx(QStringLiteral(ORLIMET_FIXTURES "/template_ok.xlsx"), ok, &error)) << error.toStdString();
    EXPECT_EQ(checkTemplateControls(ok), QStringList());

    Workbook bad;
    ASSERT_TRUE(readXlsx(QStringLiteral(ORLIMET_FIXTURES "/template_bad.xlsx"), bad, &error)) << error.toStdString();
    const QStringList problems = checkTemplateControls(bad);
    const char* expectedStarts[] = {
        "基本信息表!A5050 ", "基本信息表!A5051 ", "基本信息表!A5100 ", "资产负债表!A5101 ", "资产负债表!A5102 ",
        "基本信息表!A5501 ", "基本信息表!C5501 ", "基本信息表!A5600 ",
    };
    ASSERT_EQ(problems.size(), 8) << problems.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(problems[i].startsWith(QString::fromUtf8(expectedStarts[i]))) << problems[i].toStdString();
    EXPECT_TRUE(problems[5].contains(QStringLiteral("损益表")));
}

TEST(TemplateControl, AnOperatorCodeOfThousandsOfParenthesesIsNamedByItsCell)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("基本信息表"));
    wb.addSheet(QStringLiteral("资产负债表"));
    put(wb, 1, kForcedRulesRow, 1, "5501,1,5501,9");
    put(wb, 1, 5501, 1, "0:资产负债表:0:0:10:3");
    put(wb, 1, 5501, 2, ("1:" + std::string(8000, '(')).c_str());
    put(wb, 1, 5501, 3, "0:资产负债表:0:0:20:3");
    const QStringList rules = checkTemplateControls(wb).filter(QStringLiteral("5501"));
    ASSERT_EQ(rules.size(), 1) << rules.join(QLatin1Char('\n')).left(300).toStdString();
    EXPECT_TRUE(rules[0].startsWith(QStringLiteral("基本信息表!B5501 运算符代码"))) << rules[0].left(80).toStdString();
}

// Ranges past the used area or the .xls limits would make a save list billions of
// cells: a fault naming the control cell, found without walking the rectangle.
TEST(TemplateControl, RangesPastTheSheetAreFaultsNamingTheCell)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::pair<int, int>, const char*>> cells;
        const char* fault; // start of the only fault; empty for none
        size_t rangesUsed;
    };
    const Case cases[] = {
        {"within", {{{5100, 1}, "5101,1,5101,1"}, {{5101, 1}, "5,3,40,4"}, {{40, 4}, "1"}}, "", 1},
        {"whole-sheet input range", {{{5100, 1}, "5101,1,5101,1"}, {{5101, 1}, "1,1,1048576,16384"}},
         "表!A5101 输入项范围 A1:XFD1048576 超出 .xls 工作表的范围", 0},
        {"past the used area", {{{5100, 1}, "5101,1,5101,1"}, {{5101, 1}, "5,3,6000,4"}, {{40, 4}, "1"}},
         "表!A5101 输入项范围 C5:D6000 超出工作表已使用的行（最后一行为第 5101 行）", 0},
        {"past the .xls columns", {{{5100, 1}, "5101,1,5101,1"}, {{5101, 1}, "1,250,2,257"}, {{2, 300}, "1"}},
         "表!A5101 输入项范围 IP1:IW2 超出 .xls 工作表的范围", 0},
        {"whole-sheet directory", {{{5100, 1}, "5101,1,1048576,16384"}, {{5101, 1}, "5,3,40,4"}, {{40, 4}, "1"}},
         "表!A5100 说明单元格的范围 A5101:XFD1048576 超出 .xls", 1},
        {"too many cells", {{{5100, 1}, "5101,1,5101,1"}, {{5101, 1}, "1,1,60000,2"}, {{60000, 2}, "1"}},
         "表!A5100 的输入项范围共 120000 个单元格", 1},
        {"rule block rows", {{{5100, 1}, "5101,1,5101,1"}, {{5500, 1}, "5501,1,1048576,9"}},
         "表!A5500 规则块的范围 A5501:A1048576 超出 .xls", 0},
    };
    for (const Case& c : cases) {
        Workbook wb;
        const int s = wb.addSheet(QStringLiteral("表"));
        for (const auto& [at, text] : c.cells)
            put(wb, s, at.first, at.second, text);
        const QStringList faults = templateFaults(wb);
        if (!*c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join('\n').toStdString();
            EXPECT_EQ(readInputRanges(wb, s).ranges.size(), c.rangesUsed);
            continue;
        }
        ASSERT_EQ(faults.size(), 1) << c.name << ": " << faults.join('\n').toStdString();
        EXPECT_TRUE(faults[0].startsWith(QString::fromUtf8(c.fault))) << c.name << ": " << faults[0].toStdString();
        EXPECT_TRUE(checkTemplateControls(wb).contains(faults[0])) << c.name;
        EXPECT_EQ(readInputRanges(wb, s).ranges.size(), c.rangesUsed) << c.name << ": a range past the limits is never used";
    }
}

TEST(TemplateControl, AHugeRectangleListsOnlyTheCellsThatExist)
{
    Workbook wb;
    const int s = wb.addSheet(QStringLiteral("表"));
    wb.sheet(s).cellAt(3, 2).value = Value::number(7);
    wb.sheet(s).cellAt(1048576, 16384).value = Value::text(QStringLiteral("末 尾"));
    EXPECT_EQ(readRangeAsList(wb, s, 1, 1, 1048576, 16384), QStringLiteral("3,2,7;1048576,16384,末尾;"));
    EXPECT_EQ(readRangeAsList(wb, s, 3, 1, 3, 2), QStringLiteral("3,1,;3,2,7;")) << "small ranges list every cell";
}
