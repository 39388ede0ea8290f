// The figures and indicators of a small hand-computed set of periods, stored once with
// the 2007 templates and once with the 2005 ones (whose lines and columns differ):
// cumulative differences, the year boundary, missing periods, zero denominators,
// negative equity, the flags and their thresholds from the settings file.
#include "AnalysisFixture.h"

#include "analysis/AnalysisText.h"
#include "analysis/TaxpayerAnalysis.h"

#include <QSettings>

#include <optional>

using namespace orlimet;
using namespace orlimet::analysis;
using namespace orlimet::testing;

namespace {

class FiguresTest : public AnalysisTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        AnalysisTest::SetUp();
        const QString v = QString::fromLatin1(GetParam());
        store(v, 2008, 1, {{"营业收入", 250}, {"营业成本", 150}, {"销售费用", 10}, {"管理费用", 20}, {"财务费用", 5}});
        Figures fullYear = {{"营业收入", 1000}, {"营业成本", 600}, {"税金及附加", 10}, {"销售费用", 50},
                            {"管理费用", 80}, {"财务费用", 20}, {"营业利润", 240}, {"利润总额", 250},
                            {"所得税费用", 62.5}, {"净利润", 187.5}, {"经营活动产生的现金流量净额", 300},
                            {"货币资金", 100}, {"应收账款", 200}, {"存货", 300}, {"流动资产合计", 800},
                            {"固定资产", 500}, {"资产总计", 1300}, {"应付账款", 150}, {"流动负债合计", 400},
                            {"负债合计", 700}, {"所有者权益合计", 600}};
        Figures yearStart = {{"应收账款", 100}, {"存货", 100}, {"资产总计", 1100}, {"应付账款", 120},
                             {"所有者权益合计", 650}};
        if (v == "2005") { // only the 2005 form has these lines
            fullYear["固定资产折旧"] = 40;
            fullYear["固定资产原价"] = 800;
        }
        store(v, 2008, 4, fullYear, yearStart);
        store(v, 2009, 1,
              {{"营业收入", 300}, {"营业成本", 200}, {"税金及附加", 10}, {"销售费用", 12}, {"管理费用", 20},
               {"财务费用", 8}});
        store(v, 2009, 2, {{"营业收入", 700}, {"营业成本", 420}});
        store(v, 2009, 4, {{"营业收入", 1200}, {"营业成本", 900}, {"利润总额", 200}, {"所得税费用", 20}});
        store(v, 2010, 3, {{"营业收入", 800}, {"营业成本", 400}, {"销售费用", 60}});
        store(v, 2010, 4,
              {{"营业收入", 0}, {"营业成本", 0}, {"资产总计", 1000}, {"负债合计", 1500}, {"所有者权益合计", -500}});
        store(v, 2011, 2, {{"营业收入", 300}, {"净利润", 50}, {"经营活动产生的现金流量净额", -10}});
        store(v, 2011, 3,
              {{"营业收入", 700}, {"营业成本", 380}, {"销售费用", 90}, {"净利润", 80},
               {"经营活动产生的现金流量净额", -20}});
        store(v, 2011, 4, {{"营业收入", 500}, {"净利润", 100}, {"经营活动产生的现金流量净额", 50}});
    }

    TaxpayerAnalysis run(const PeriodRange& range = {}) { return analyzeTaxpayer(session, kCode, range); }
};

const AnalysisCell* cellOf(const AnalysisTable& t, const QString& row, int year, int season)
{
    const AnalysisRow* r = t.row(row);
    if (!r)
        return nullptr;
    for (size_t c = 0; c < t.periods.size(); ++c)
        if (t.periods[c] == ReportPeriod::of(year, season))
            return &r->cells[c];
    return nullptr;
}

struct Expect {
    const char* row;
    int year, season;
    std::optional<double> value; // nullopt: "—" with reason
    const char* reasonOrFlag;    // part of the reason, or of the flag when there is a value ("" none)
};

const Expect kExpected[] = {
    // Cumulative figures as stored; the quarter's own amount from two cumulative periods.
    {"营业收入", 2009, 2, 700, ""},
    {"营业收入（单季）", 2009, 2, 400, ""},
    {"营业成本（单季）", 2009, 2, 220, ""},
    // The year boundary: the first quarter is its own amount, never 1-3 less last year's 1-12.
    {"营业收入（单季）", 2009, 1, 300, ""},
    // Missing periods: no 2011 1-3, no 2008 1-6.
    {"营业收入（单季）", 2011, 2, std::nullopt, "未保存2011年1-3月"},
    {"收入变动率", 2009, 2, std::nullopt, "未保存2008年1-6月"},
    // Against the same period of the year before.
    {"收入变动率", 2009, 1, 20, ""},
    {"成本变动率", 2009, 1, 100.0 / 3, "成本变动率高于收入变动率"},
    {"期间费用变动率", 2009, 1, 100.0 / 7, ""},
    {"收入成本弹性系数", 2009, 1, 0.6, ""},
    {"收入费用弹性系数", 2009, 1, 1.4, ""},
    {"毛利率", 2009, 1, 100.0 / 3, ""},
    // Margins, liquidity and turnover of a full year.
    {"毛利率", 2008, 4, 40, ""},
    {"营业利润率", 2008, 4, 24, ""},
    {"成本费用利润率", 2008, 4, 250.0 / 760 * 100, ""},
    {"净利率", 2008, 4, 18.75, ""},
    {"资产负债率", 2008, 4, 700.0 / 1300 * 100, ""},
    {"流动比率", 2008, 4, 2, ""},
    {"速动比率", 2008, 4, 1.25, ""},
    {"存货周转率", 2008, 4, 3, ""},
    {"应收账款周转率", 2008, 4, 1000.0 / 150, ""},
    {"总资产周转率", 2008, 4, 1000.0 / 1200, ""},
    {"经营现金流量与净利润之比", 2008, 4, 1.6, ""},
    // Gross margin 25% against 40%: moved by 37.5%.
    {"毛利率", 2009, 4, 25, "毛利率变动异常"},
    {"成本变动率", 2009, 4, 50, "成本变动率高于收入变动率"},
    // Zero denominators.
    {"毛利率", 2010, 4, std::nullopt, "营业收入为零"},
    {"收入变动率", 2011, 4, std::nullopt, "上年同期营业收入为零"},
    {"存货周转率", 2010, 4, std::nullopt, "平均存货为零"},
    // Negative equity: debts above assets.
    {"所有者权益合计", 2010, 4, -500, ""},
    {"资产负债率", 2010, 4, 150, "负债超过资产"},
    // Falling revenue, rising expenses.
    {"期间费用变动率", 2011, 3, 50, "收入下降而费用上升"},
    {"收入变动率", 2011, 3, -12.5, ""},
    // Profit with negative operating cash flow: the second quarter in a row is flagged.
    {"经营现金流量与净利润之比", 2011, 2, -0.2, ""},
    {"经营现金流量与净利润之比", 2011, 3, -0.25, "盈利而经营现金流为负"},
    // Each expense on its own: 12 against 10, 20 against 20, 8 against 5.
    {"销售费用变动率", 2009, 1, 20, ""},
    {"管理费用变动率", 2009, 1, 0, ""},
    {"财务费用变动率", 2009, 1, 60, ""},
    // 营业毛利 300 − 200 − 10 = 90 against 250 − 150 = 100: −10% while revenue grew 20%.
    {"营业毛利变动率", 2009, 1, -10, ""},
    {"收入与营业毛利变动配比", 2009, 1, -2, "收入与营业毛利反向变动"},
    {"成本与营业毛利变动配比", 2009, 1, -100.0 / 30, ""},
    // 1200 − 900 = 300 against 1000 − 600 − 10 = 390.
    {"营业毛利变动率", 2009, 4, -90.0 / 390 * 100, ""},
    {"收入与营业毛利变动配比", 2009, 4, 20 / (-90.0 / 390 * 100), "收入与营业毛利反向变动"},
    {"成本与营业毛利变动配比", 2009, 4, 50 / (-90.0 / 390 * 100), ""},
    {"利润总额变动率", 2009, 4, -20, ""},
    {"利润总额变动率", 2009, 1, std::nullopt, "上年同期利润总额为零"},
    // Expense and tax ratios of 2008: expenses 50 + 80 + 20 = 150.
    {"期间费用率", 2008, 4, 15, ""},
    {"成本费用率", 2008, 4, 25, ""},
    {"所得税负担率（以所得税费用代）", 2008, 4, 25, ""},
    {"法定所得税税率", 2008, 4, 25, ""},
    {"所得税贡献率（以所得税费用代）", 2008, 4, 6.25, ""},
    // 20 of 200 against the statutory 25%.
    {"所得税负担率（以所得税费用代）", 2009, 4, 10, "所得税负担率偏离法定税率"},
    {"所得税负担率（以所得税费用代）", 2009, 1, std::nullopt, "利润总额为零或亏损"},
    // Balances within the year, and returns on the averages of opening and closing.
    {"应收账款变动率", 2008, 4, 100, ""},
    {"存货变动率", 2008, 4, 200, ""},
    {"应付账款变动率", 2008, 4, 25, ""},
    {"应付账款变动率", 2009, 1, std::nullopt, "年初应付账款为零"},
    {"净资产收益率", 2008, 4, 187.5 / 625 * 100, ""},
    {"总资产报酬率", 2008, 4, 270.0 / 1200 * 100, ""},
    {"净资产收益率", 2010, 4, std::nullopt, "平均所有者权益为负"},
    // A year without profit: no ratio of cash to it.
    {"经营现金流量与净利润之比", 2010, 4, std::nullopt, "净利润为零或亏损"},
};

TEST_P(FiguresTest, HandComputedFiguresIndicatorsAndFlags)
{
    const TaxpayerAnalysis a = run();
    EXPECT_EQ(a.name, QStringLiteral("北方钢铁有限公司"));
    ASSERT_EQ(a.table.periods.size(), 10u);
    for (const Expect& e : kExpected) {
        SCOPED_TRACE(std::string(e.row) + " " + std::to_string(e.year) + "-" + std::to_string(e.season));
        const AnalysisCell* c = cellOf(a.table, QString::fromUtf8(e.row), e.year, e.season);
        ASSERT_NE(c, nullptr);
        if (e.value) {
            ASSERT_TRUE(c->value.has_value()) << c->reason.toStdString();
            EXPECT_NEAR(*c->value, *e.value, 1e-9);
            if (*e.reasonOrFlag)
                EXPECT_TRUE(c->flag.contains(QString::fromUtf8(e.reasonOrFlag))) << c->flag.toStdString();
            else
                EXPECT_TRUE(c->flag.isEmpty()) << c->flag.toStdString();
        } else {
            EXPECT_FALSE(c->value.has_value());
            EXPECT_TRUE(c->reason.contains(QString::fromUtf8(e.reasonOrFlag))) << c->reason.toStdString();
            EXPECT_EQ(cellText(*a.table.row(QString::fromUtf8(e.row)), *c), QStringLiteral("—"));
        }
    }
    // A margin that moved by less than the threshold, and the first quarter of a run, raise nothing.
    EXPECT_TRUE(cellOf(a.table, "毛利率", 2009, 1)->flag.isEmpty());
    EXPECT_TRUE(cellOf(a.table, "经营现金流量与净利润之比", 2011, 2)->flag.isEmpty());
    EXPECT_EQ(a.table.flags.size(), 9u);

    // 40 of depreciation on 800 at cost: only the 2005 form has both lines.
    const AnalysisCell* depreciation = cellOf(a.table, "固定资产综合折旧率", 2008, 4);
    if (QString::fromLatin1(GetParam()) == "2005") {
        ASSERT_TRUE(depreciation->value.has_value()) << depreciation->reason.toStdString();
        EXPECT_NEAR(*depreciation->value, 5, 1e-9);
        EXPECT_NEAR(*cellOf(a.table, "固定资产原价", 2008, 4)->value, 800, 1e-9);
    } else {
        // No period's form has the lines: no rows of "—" for them.
        EXPECT_EQ(a.table.row("固定资产原价"), nullptr);
        EXPECT_EQ(a.table.row("固定资产折旧（单季）"), nullptr);
        EXPECT_FALSE(depreciation->value.has_value());
        EXPECT_TRUE(depreciation->reason.contains("2008年1-12月的报表格式没有“固定资产折旧”这一行"))
            << depreciation->reason.toStdString();
    }
    // The key figures read as their lines in the form.
    const bool v2007 = QString::fromLatin1(GetParam()) == "2007";
    EXPECT_EQ(a.table.row("税金及附加")->name, v2007 ? "营业税金及附加" : "主营业务税金及附加");
    EXPECT_EQ(a.table.row("营业收入")->name, v2007 ? "营业收入" : "主营业务收入");
    EXPECT_EQ(a.table.row("所得税费用")->name, v2007 ? "所得税费用" : "所得税");
    EXPECT_EQ(a.table.row("营业成本（单季）")->name, v2007 ? "营业成本（单季）" : "主营业务成本（单季）");
    EXPECT_EQ(a.table.row("所有者权益合计")->name, "所有者权益（或股东权益）合计");
}

// Revenue and cost both falling, cost by less: the flag says what it measures, not
// that cost "grew faster". A loss with cash flowing out has no cash-to-profit ratio
// (−20 ÷ −50 would read as a healthy 0.40).
TEST_P(FiguresTest, BothFallingAndALossWithCashFlowingOut)
{
    const QString v = QString::fromLatin1(GetParam());
    store(v, 2013, 4, {{"营业收入", 1000}, {"营业成本", 800}});
    store(v, 2014, 4,
          {{"营业收入", 800}, {"营业成本", 760}, {"净利润", -50}, {"经营活动产生的现金流量净额", -20}});
    const TaxpayerAnalysis a = run();
    const AnalysisCell* cost = cellOf(a.table, "成本变动率", 2014, 4);
    ASSERT_TRUE(cost->value.has_value());
    EXPECT_NEAR(*cost->value, -5, 1e-9);
    EXPECT_NEAR(*cellOf(a.table, "收入变动率", 2014, 4)->value, -20, 1e-9);
    EXPECT_EQ(cost->flag, "2014年1-12月 成本变动率高于收入变动率：成本变动率-5.00%，收入变动率-20.00%，相差超过10个百分点");
    const AnalysisCell* cash = cellOf(a.table, "经营现金流量与净利润之比", 2014, 4);
    EXPECT_FALSE(cash->value.has_value());
    EXPECT_EQ(cellText(*a.table.row("经营现金流量与净利润之比"), *cash), "—");
    EXPECT_EQ(cash->reason, "净利润为零或亏损，比值不能说明利润的现金含量");
}

TEST_P(FiguresTest, RangeLimitsTheColumnsButNotTheComparisons)
{
    PeriodRange range;
    range.from = ReportPeriod::of(2009, 1);
    range.to = ReportPeriod::of(2009, 4);
    const TaxpayerAnalysis a = run(range);
    ASSERT_EQ(a.table.periods.size(), 3u);
    EXPECT_EQ(a.table.periods.front(), ReportPeriod::of(2009, 1));
    EXPECT_NEAR(*cellOf(a.table, "收入变动率", 2009, 4)->value, 20, 1e-9);
    EXPECT_EQ(a.storedPeriods.size(), 10u);
}

TEST_P(FiguresTest, ThresholdsComeFromTheSettingsFile)
{
    {
        QSettings s(session.settings().filePath(), QSettings::IniFormat);
        s.setValue("analysis/debtRatioPercent", 200);
        s.setValue("analysis/costOverRevenuePoints", 20);
        s.setValue("analysis/profitWithoutCashPeriods", 1);
    }
    const TaxpayerAnalysis a = run();
    EXPECT_TRUE(cellOf(a.table, "资产负债率", 2010, 4)->flag.isEmpty());
    EXPECT_TRUE(cellOf(a.table, "成本变动率", 2009, 1)->flag.isEmpty());
    EXPECT_TRUE(cellOf(a.table, "成本变动率", 2009, 4)->flag.contains("成本变动率高于收入变动率"));
    EXPECT_TRUE(cellOf(a.table, "经营现金流量与净利润之比", 2011, 2)->flag.contains("盈利而经营现金流为负"));
}

INSTANTIATE_TEST_SUITE_P(BothVersions, FiguresTest, ::testing::Values("2007", "2005"));

TEST_F(AnalysisTest, PeriodsAcrossAVersionChangeCompareByFigure)
{
    store("2005", 2006, 4, {{"营业收入", 400}, {"营业成本", 300}});
    store("2007", 2007, 4, {{"营业收入", 500}, {"营业成本", 300}});
    const TaxpayerAnalysis a = analyzeTaxpayer(session, kCode, {});
    EXPECT_NEAR(*cellOf(a.table, "收入变动率", 2007, 4)->value, 25, 1e-9);
    EXPECT_NEAR(*cellOf(a.table, "毛利率", 2006, 4)->value, 25, 1e-9);
    // Before 2008 the statutory income-tax rate was 33%.
    EXPECT_NEAR(*cellOf(a.table, "法定所得税税率", 2007, 4)->value, 33, 1e-9);
    // The rows read as the newest period's form (2007) prints its lines.
    EXPECT_EQ(a.table.row("营业收入")->name, "营业收入");
    EXPECT_EQ(a.table.row("税金及附加")->name, "营业税金及附加");
    // The comparison across the change is marked on its column, once.
    QStringList marks;
    for (const AnalysisFlag& f : a.table.flags)
        if (f.name == "报表版本变更")
            marks << f.text;
    EXPECT_EQ(marks, QStringList({"2007年1-12月 报表版本变更：本期为“2007年版”，上年同期为“2005年版”，"
                                  "与上年同期的比较按相同含义的项目计算，两种格式的项目口径可能不同"}));
}

TEST_F(AnalysisTest, ATextInAKeyCellIsAReasonNotAZero)
{
    store("2007", 2009, 4, {{"营业成本", 5}});
    exec("UPDATE t_baobiao_value SET value = 'abc'");
    const TaxpayerAnalysis a = analyzeTaxpayer(session, kCode, {});
    const AnalysisCell* c = cellOf(a.table, "营业成本", 2009, 4);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->value);
    EXPECT_TRUE(c->reason.contains("不是数字")) << c->reason.toStdString();
}

// A data file edited elsewhere: a year no period can have is left out, and figures past
// the largest number give "—" with the reason, never "0.00%" or an infinite value.
TEST_F(AnalysisTest, HostileYearsAndValuesAreNoFigures)
{
    store("2007", 2009, 4, {{"营业收入", 100}, {"营业成本", 1.7e308}, {"销售费用", 1.7e308}, {"净利润", 5}});
    store("2007", 2010, 4, {{"营业收入", 100}});
    exec("UPDATE t_baobiao_content SET date_year = '2000000000' WHERE date_year = '2010'");
    const TaxpayerAnalysis a = analyzeTaxpayer(session, kCode, {});
    ASSERT_EQ(a.table.periods.size(), 1u);
    EXPECT_EQ(a.table.periods[0], ReportPeriod::of(2009, 4));
    for (const AnalysisRow& r : a.table.rows)
        for (const AnalysisCell& c : r.cells) {
            EXPECT_TRUE(!c.value || std::isfinite(*c.value)) << r.name.toStdString();
            if (!c.value && !r.heading)
                EXPECT_FALSE(c.reason.isEmpty()) << r.name.toStdString();
        }
    const AnalysisCell* margin = cellOf(a.table, "成本费用利润率", 2009, 4);
    ASSERT_NE(margin, nullptr);
    EXPECT_FALSE(margin->value);
    EXPECT_EQ(margin->reason, "数值超出可计算的范围");
}

TEST(PeriodText, AcceptsTheToolsAndTheWindowsForms)
{
    EXPECT_EQ(parsePeriodText("2009-1-12"), ReportPeriod::of(2009, 4));
    EXPECT_EQ(parsePeriodText("2009年1-6月"), ReportPeriod::of(2009, 2));
    for (const char* bad : {"2009-1-1", "2009", "", "09-1-3", "2009-1-3x"})
        EXPECT_FALSE(parsePeriodText(QString::fromLatin1(bad))) << bad;
}

} // namespace
