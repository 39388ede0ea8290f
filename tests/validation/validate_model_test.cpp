// The rule compiler and the built-in checks against a real data file.
#include "ValidationFixture.h"

#include "validation/StoredNumber.h"
#include "workbook/TemplateControl.h"
#include "validation/ValidationTexts.h"

using namespace orlimet;
using namespace orlimet::testing;

namespace {

const QString kBs = QStringLiteral("资产负债表");
const QString kBi = QStringLiteral("经营信息表");
const QString kExampleRule[] = {"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:20:3", "1:6", "0:资产负债表:0:0:30:3"};

QStringList example() { return QStringList(std::begin(kExampleRule), std::end(kExampleRule)); }

TEST_F(ValidationTest, ExampleRuleGivesExactlyTheLineAndStatementShown)
{
    setRules(5500, "5501,1,5501,9", {example()});
    const QString id = store("2010", "2", kBs, {{10, 3, "100"}, {20, 3, "60"}, {30, 3, "30"}});
    const QString line =
        " 110 资产负债表中 10行C列的值：100=资产负债表中 20行C列的值：60+资产负债表中 30行C列的值：30";
    EXPECT_FALSE(forced());
    EXPECT_EQ(forcedBox_.text(), line + "\r\n");
    EXPECT_EQ(ruleStatement("100=60+30", "110",
                            "资产负债表中 10行C列的值：100=资产负债表中 20行C列的值：60+资产负债表中 30行C列的值：30"),
              "if 100=60+30 then\r\n  Else \r\n  textWrongMes.Text = textWrongMes.Text & \"" + line
                  + "\" & vbCrlf\r\nEnd If");
    // A second run clears the box first; once the rule holds the box says so.
    EXPECT_FALSE(forced());
    EXPECT_EQ(forcedBox_.text(), line + "\r\n");
    text("UPDATE t_baobiao_value SET value = '40' WHERE bb_content_id = ? AND row_num = 30", {id});
    EXPECT_TRUE(forced());
    EXPECT_EQ(forcedBox_.text(), ValidationTexts::allPassed());
}

TEST_F(ValidationTest, QuotesInMessagesStayInsideTheStringLiteral)
{
    const QString s = ruleStatement("1=2", "A\"B", "x");
    EXPECT_TRUE(s.contains("\" A\"\"B x\""));
    script::PlainText box;
    script::ScriptEngine engine;
    engine.AddObject("textWrongMes", &box);
    ASSERT_TRUE(engine.ExecuteStatement(s));
    EXPECT_EQ(box.text(), " A\"B x\r\n");
}

// Each operand: its token, the stored value it meets, and what it adds to the
// condition and the description (period 2010, season 2).
TEST_F(ValidationTest, OperandCodesModifiersAndNumberText)
{
    store("2010", "2", kBs,
          {{12, 3, "-5"}, {13, 3, "5"}, {14, 3, "0.30000000000000004"}, {15, 3, "1E15"}, {16, 3, "0.00001"},
           {17, 3, "-0.5"}, {18, 3, "123456789012345678"}, {12, 5, "9"}, {12, 4, "4"}, {19, 3, "1.0000001"},
           {20, 3, ""}, {21, 3, "-1.0000001"}});
    store("2010", "1", kBs, {{12, 3, "8"}});
    store("2010", "3", kBs, {{12, 3, "6"}});
    store("2009", "1", kBs, {{12, 3, "7"}});
    store("2009", "4", kBs, {{12, 3, "11"}});
    store("2009", "2", kBs, {{12, 3, "12"}});
    const struct {
        const char* token;
        const char* condition; // nullptr: the rule is skipped
        const char* description;
    } cases[] = {
        {"0:资产负债表:0:0:12:3", "-5", "资产负债表中 12行C列的值：-5"},
        {"0:资产负债表:2:0:12:3", "5", "资产负债表中 12行C列的绝对值：5"},
        {"0:资产负债表:3:0:13:3", "-5", "资产负债表中 13行C列的值的相反数：-5"},
        {"0:资产负债表:0:0:14:3", "0.3", "资产负债表中 14行C列的值：0.3"},
        {"0:资产负债表:0:0:15:3", "1E+15", "资产负债表中 15行C列的值：1E+15"},
        {"0:资产负债表:0:0:16:3", "1E-05", "资产负债表中 16行C列的值：1E-05"},
        {"0:资产负债表:0:0:17:3", "-0.5", "资产负债表中 17行C列的值：-0.5"},
        {"0:资产负债表:0:0:18:3", "1.23456789012346E+17", "资产负债表中 18行C列的值：1.23456789012346E+17"},
        {"0:资产负债表:0:0:12:5", "9", "资产负债表中 12行E列的值：9"},
        {"0:资产负债表:0:0:0012:4", "4", "资产负债表中 0012行D列的值：4"},
        {"0:资产负债表:0:5:12:3", "8", "上季度资产负债表中 12行C列的值：8"},
        {"0:资产负债表:0:3:12:3", "6", "资产负债表中 12行C列的值：6"},
        {"0:资产负债表:1:5:12:3", "7", "上年度 资产负债表中 12行C列的值：7"},
        {"0:资产负债表:1:4:12:3", "11", "上年度 资产负债表中 12行C列的值：11"},
        {"0:资产负债表:9:0:12:3", "12", "上年度 资产负债表中 12行C列的值：12"},
        {"0:资产负债表:0:0:19:3", nullptr, nullptr},  // exactly the missing mark
        {"0:资产负债表:2:0:21:3", nullptr, nullptr},  // |-1.0000001| is the mark too
        {"0:资产负债表:3:0:19:3", nullptr, nullptr},  // the negation leaves the mark alone
        {"0:资产负债表:0:0:20:3", nullptr, nullptr},  // stored empty
        {"0:资产负债表:0:0:99:3", nullptr, nullptr},  // no stored cell
        {"0:利润表:0:0:12:3", nullptr, nullptr},      // no saved report
        {"0:资产负债表:0:4:12:3", nullptr, nullptr},  // no saved period
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        wb_.clear();
        wb_.addSheet("基本信息表");
        setRules(5500, "5501,1,5501,9", {{QString::fromUtf8(c.token), "1:1", "0:资产负债表:0:0:12:4"}});
        const RuleBlock block = readRuleBlock(wb_, 5500);
        ASSERT_EQ(block.rows.size(), 1u);
        const CompiledRule r = model_.compileRule(block.rows[0], "110", "2010", "2");
        EXPECT_TRUE(r.fault.isEmpty());
        if (!c.condition) {
            EXPECT_TRUE(r.skipped);
            EXPECT_TRUE(r.condition.isEmpty());
            continue;
        }
        EXPECT_FALSE(r.skipped);
        EXPECT_EQ(r.condition, QString::fromUtf8(c.condition) + "=4");
        EXPECT_EQ(r.description, QString::fromUtf8(c.description) + "=资产负债表中 12行D列的值：4");
    }
}

TEST_F(ValidationTest, OperatorCodesOutsideTheTableAreCopiedAndSeasonFiveIsNotCarriedOverTheYear)
{
    store("2010", "1", kBs, {{10, 3, "3"}, {20, 3, "2"}});
    store("2009", "4", kBs, {{10, 3, "3"}});
    setRules(5500, "5501,1,5502,9",
             {{"0:资产负债表:0:0:10:3", "1:8", "0:资产负债表:0:0:20:3"}, {"0:资产负债表:0:5:10:3", "1:1", "0:资产负债表:0:0:10:3"}});
    const RuleBlock block = readRuleBlock(wb_, 5500);
    EXPECT_EQ(model_.compileRule(block.rows[0], "110", "2010", "1").condition, "382");
    EXPECT_TRUE(model_.compileRule(block.rows[1], "110", "2010", "1").skipped);
}

TEST_F(ValidationTest, AFailingRuleGivesOneLineInRowOrderAndAMissingOperandNone)
{
    store("2010", "2", kBs, {{10, 3, "1"}, {20, 3, "2"}, {30, 3, "3"}});
    setRules(5500, "5501,3,5504,9",
             {{"0:资产负债表:0:0:30:3", "1:3", "0:资产负债表:0:0:10:3"},              // 3<1 fails
              {"0:资产负债表:0:0:30:3", "1:1", "0:资产负债表:0:0:99:3", "1:6", "1:1"}, // missing operand
              {"0:资产负债表:0:0:30:3", "1:4", "0:资产负债表:0:0:20:3"},              // holds
              {"0:资产负债表:0:0:10:3", "1:2", "0:资产负债表:0:0:20:3"}});            // 1>2 fails
    EXPECT_FALSE(forced());
    EXPECT_EQ(forcedBox_.text(), " 110 资产负债表中 30行C列的值：3<资产负债表中 10行C列的值：1\r\n"
                                 " 110 资产负债表中 10行C列的值：1>资产负债表中 20行C列的值：2\r\n");
}

TEST_F(ValidationTest, BlockHeaders)
{
    store("2010", "2", kBs, {{10, 3, "1"}, {20, 3, "2"}});
    const QStringList failing = {"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:20:3"};
    const QString line = " 110 资产负债表中 10行C列的值：1=资产负债表中 20行C列的值：2\r\n";
    const struct {
        const char* header;
        const char* box;
    } cases[] = {
        {"", nullptr},                  // no rules: passes
        {"5501,1,5501", nullptr},       // three fields: no rules
        {"5501,1,5501,9,3", nullptr},   // five fields: no rules
        {"5501,3,5501,9", "line"},      // the second number is not read
        {"5501,1,5501,2", "empty"},     // last column 2: the rule is cut to "1:1 ="
        {"5501,x,5501,9", "line"},
        {"5501,1,55o1,9", " 110 第5500行规则无法执行：规则块表头“5501,1,55o1,9”应为四个整数（首行,首列,末行,末列）\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        wb_.clear();
        wb_.addSheet("基本信息表");
        setRules(5500, QString::fromUtf8(c.header), {failing});
        const bool passed = forced();
        const QString expected = !c.box ? ValidationTexts::allPassed()
            : QLatin1String(c.box) == QLatin1String("line") ? line
            : QLatin1String(c.box) == QLatin1String("empty") ? QString()
                                                            : QString::fromUtf8(c.box);
        if (QLatin1String(c.box ? c.box : "") == QLatin1String("empty")) {
            EXPECT_FALSE(passed);
            EXPECT_TRUE(forcedBox_.text().contains("第5501行规则无法执行")) << forcedBox_.text().toStdString();
            continue;
        }
        EXPECT_EQ(passed, !c.box);
        EXPECT_EQ(forcedBox_.text(), expected);
    }
}

TEST_F(ValidationTest, RuleRowsThatCannotRunAreNamedAndFailTheForcedPassWithoutStoppingIt)
{
    store("2010", "2", kBs, {{10, 3, "1"}, {20, 3, "2"}});
    setRules(5500, "5501,1,5504,9",
             {{"1:1", "1:6"},                                                   // operators only
              {"0:资产负债表:0:0:1x:3", "1:1", "0:资产负债表:0:0:20:3"},        // row is no number
              {"0:资产负债表:0:0:10:3", "1"},                                   // operator without code
              {"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:20:3"}});      // an ordinary failing rule
    const int before = text("SELECT count(*) FROM t_baobiao_value").toInt();
    EXPECT_FALSE(forced());
    EXPECT_EQ(forcedBox_.text(),
              " 110 第5501行规则无法执行：无法读取“=”：应为数值或表达式\r\n"
              " 110 第5502行规则无法执行：运算数“0:资产负债表:0:0:1x:3”应为“0:报表名:年代码:季代码:行:列”，行和列为整数\r\n"
              " 110 第5503行规则无法执行：运算符“1”缺少运算符代码\r\n"
              " 110 资产负债表中 10行C列的值：1=资产负债表中 20行C列的值：2\r\n");
    // The advisory pass names its faulty rows in its own box.
    setRules(5600, "5601,1,5601,9", {{"0:资产负债表:0:0:10:3", "1:1", "1:1", "0:资产负债表:0:0:10:3"}});
    advisory();
    EXPECT_EQ(advisoryBox_.text(), " 110 第5601行规则无法执行：无法读取“=”：应为数值或表达式\r\n");
    EXPECT_EQ(text("SELECT count(*) FROM t_baobiao_value").toInt(), before);
}

TEST_F(ValidationTest, AnOperatorCodeOfThousandsOfParenthesesIsARuleFaultNotACrash)
{
    store("2010", "2", kBs, {{10, 3, "1"}, {20, 3, "1"}});
    setRules(5500, "5501,1,5501,9",
             {{"1:" + QString(8000, '('), "0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:20:3"}});
    EXPECT_FALSE(forced());
    EXPECT_TRUE(forcedBox_.text().startsWith(" 110 第5501行规则无法执行：语句嵌套过深")) << forcedBox_.text().toStdString();
}

// The largest doubles pass the numeric check; their rules must run, not fail on a
// 15-digit text that overflows when read back.
TEST_F(ValidationTest, TheLargestStoredValuesStillRun)
{
    store("2010", "2", kBs, {{10, 3, "1.7976931348623157E308"}, {20, 3, "-1.7976931348623157E+308"}, {30, 3, "1"}});
    setRules(5500, "5501,1,5502,9",
             {{"0:资产负债表:0:0:10:3", "1:2", "0:资产负债表:0:0:30:3"},    // max > 1 holds
              {"0:资产负债表:0:0:20:3", "1:2", "0:资产负债表:0:0:30:3"}});  // -max > 1 fails
    EXPECT_FALSE(forced());
    EXPECT_EQ(forcedBox_.text(), " 110 资产负债表中 20行C列的值：-1.79769313486231E+308>资产负债表中 30行C列的值：1\r\n");
}

TEST(StoredNumber, TheGridsReadingOfNumberText)
{
    // What the grid takes as a number the check takes too (values stored before the
    // grid read full-width text as numbers among them).
    for (const char* yes : {"12", " 12 ", "-0.5", "+3", ".5", "5.", "1E+15", "1.5e-05", "0", "-0", "007", "1,234",
                            "１２", "－500", "(500)", "（500）", "１，０００．５"})
        EXPECT_TRUE(storedNumber(QString::fromUtf8(yes)).has_value()) << yes;
    for (const char* no : {"", " ", "abc", "1,2", "12元", "1E", "0x10", "inf", "nan", "1e999", "--1", "1.2.3",
                           "1 2", ".", "-", "E5", "1-3"})
        EXPECT_FALSE(storedNumber(QString::fromUtf8(no)).has_value()) << no;
    EXPECT_EQ(*storedNumber(" -1.5E+2 "), -150);
    EXPECT_EQ(*storedNumber("（１，０００．５）"), -1000.5);
}

TEST_F(ValidationTest, NonNumericValuesFailBothPassesOneReportPerValue)
{
    setRules(5500, "5501,1,5501,9", {{"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:10:3"}});
    store("2010", "2", kBs, {{10, 3, "1"}, {11, 4, ""}, {12, 4, "-3"}});
    const QString biId = store("2010", "2", kBi, {{5, 3, "abc"}, {6, 3, "2"}, {7, 4, "1,5"}});
    store("2010", "3", kBi, {{5, 3, "other period"}});
    EXPECT_FALSE(forced());
    EXPECT_EQ(forcedBox_.text(), ValidationTexts::nonNumeric());
    ASSERT_EQ(rejected_.size(), 2u);
    EXPECT_EQ(rejected_[0].headerId, biId);
    EXPECT_EQ(rejected_[0].row, "5");
    EXPECT_EQ(rejected_[0].column, "3");
    EXPECT_EQ(rejected_[1].row, "7");
    advisory();
    EXPECT_EQ(advisoryBox_.text(), "");
    EXPECT_EQ(rejected_.size(), 4u);
}

// Another user's value for the same taxpayer and period neither fails this user's check
// nor is named to this user.
TEST_F(ValidationTest, AnotherUsersNonNumericValueIsNotThisUsersConcern)
{
    setRules(5500, "5501,1,5501,9", {{"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:10:3"}});
    store("2010", "2", kBs, {{10, 3, "1"}});
    store("2010", "2", kBi, {{5, 3, "abc"}}, "bob");
    EXPECT_TRUE(forced());
    EXPECT_TRUE(rejected_.empty());
}

TEST_F(ValidationTest, NegativeBalanceSheetValues)
{
    store("2010", "2", kBs, {{12, 4, "-0.5"}, {13, 5, "-2"}, {14, 3, "3"}, {15, 3, ""}, {16, 8, "-1E-05"}});
    store("2010", "2", kBs, {{17, 3, "-9"}}, "bob");
    EXPECT_EQ(model_.checkBalanceNegatives("110", "2010", "2"),
              " 110 资产负债表中 12行D列的值：-0.5<0\r\n 110 资产负债表中 13行E列的值：-2<0\r\n"
              " 110 资产负债表中 16行H列的值：-1E-05<0\r\n");
    EXPECT_EQ(model_.checkBalanceNegatives("110", "2010", "3"), "");
}

TEST_F(ValidationTest, BusinessInformationChange)
{
    struct Case {
        const char* name;
        const char* year;
        const char* season;
        const char* current;  // nullptr: no saved report
        const char* previous; // nullptr: no saved report
        const char* message;
    };
    const Case cases[] = {
        {"grows by more than half", "2010", "3", "151", "100", "经营信息表中 5行C列的值：151比上期100变化超过50%"},
        {"grows by exactly half", "2010", "3", "150", "100", ""},
        {"from zero", "2010", "3", "1", "0", "经营信息表中 5行C列的值：1比上期0变化超过50%"},
        {"both zero", "2010", "3", "0", "0", ""},
        {"both negative, equal", "2010", "3", "-100", "-100", ""},
        {"falls by more than half", "2010", "3", "-1", "-100", "经营信息表中 5行C列的值：-1比上期-100变化超过50%"},
        {"no current report", "2010", "3", nullptr, "100", "经营信息表中 5行C列的值：0比上期100变化超过50%"},
        {"no previous report", "2010", "3", "100", nullptr, ""},
        {"current empty", "2010", "3", "", "100", ""},
        {"previous empty", "2010", "3", "100", "", ""},
        {"first season of 2009", "2009", "1", "500", "100", ""},
        {"first season looks at last year's fourth", "2010", "1", "500", "100",
         "经营信息表中 5行C列的值：500比上期100变化超过50%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        text("DELETE FROM t_baobiao_content");
        text("DELETE FROM t_baobiao_value");
        const QString year = QString::fromLatin1(c.year);
        const QString season = QString::fromLatin1(c.season);
        const bool first = season == "1";
        const QString prevYear = first ? QString::number(year.toInt() - 1) : year;
        const QString prevSeason = first ? "4" : QString::number(season.toInt() - 1);
        if (c.current)
            store(year, season, kBi, {{5, 3, QString::fromUtf8(c.current)}});
        if (c.previous)
            store(prevYear, prevSeason, kBi, {{5, 3, QString::fromUtf8(c.previous)}});
        // Decoys: another user's and another period's figures are never compared.
        store(prevYear, prevSeason, kBi, {{5, 3, "777"}}, "bob");
        store(year, first ? "3" : "4", kBi, {{5, 3, "999"}});
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(model_.checkBusinessInfoChange("110", year, season), message.isEmpty() ? "" : " 110 " + message);
    }
}

TEST_F(ValidationTest, AdvisoryBoxOrderRulesThenNegativesThenBusinessChange)
{
    store("2010", "2", kBs, {{10, 3, "-1"}, {20, 3, "2"}});
    store("2010", "2", kBi, {{5, 3, "300"}});
    store("2010", "1", kBi, {{5, 3, "100"}});
    setRules(5600, "5601,1,5601,9", {{"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:20:3"}});
    advisoryBox_.setText("kept ");
    advisory();
    EXPECT_EQ(advisoryBox_.text(), "kept  110 资产负债表中 10行C列的值：-1=资产负债表中 20行C列的值：2\r\n"
                                   " 110 资产负债表中 10行C列的值：-1<0\r\n"
                                   " 110 经营信息表中 5行C列的值：300比上期100变化超过50%");
    // The forced pass ignores the advisory block.
    EXPECT_TRUE(forced());
}

} // namespace

// The year of a version switch: a rule that reaches into an earlier period stored in another
// version compares none of that version's cells and says why, once per period, in the
// advisory box only (a version change is no fault that should stop the export).
TEST_F(ValidationTest, EarlierPeriodsOfAnotherVersionAreNamedNotCompared)
{
    store("2010", "2", kBs, {{10, 3, "5"}}, "alice", "110", "2019");
    store("2010", "1", kBs, {{10, 3, "5"}}, "alice", "110", "2019");
    store("2009", "4", kBs, {{10, 3, "99"}}, "alice", "110", "2007");
    const QStringList lastYear = {"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:1:4:10:3"};
    const QStringList lastSeason = {"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:5:10:3"};
    setRules(5500, "5501,1,5501,9", {lastYear});
    setRules(5600, "5601,1,5603,9", {lastYear, lastSeason, lastYear});
    EXPECT_TRUE(forced("2010", "2"));
    advisory("2010", "2");
    EXPECT_EQ(advisoryBox_.text(),
              " 110 上年度报表（2009年1-12月）按“2007年版”保存，与本期的“2019年版”不同，未与本期比较\r\n");
}
