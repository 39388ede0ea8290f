#include "FinancialAnalysis.h"

#include "AnalysisText.h"
#include "KeyFigureNames.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace orlimet::analysis {

namespace {

int quarterIndex(const ReportPeriod& p) { return p.yearNumber() * 4 + p.seasonNumber() - 1; }

// Only the years and seasons the program stores itself: a year such as 2000000000 from an
// edited data file would overflow the quarter index.
bool storable(const ReportPeriod& p)
{
    return p.yearNumber() >= 1000 && p.yearNumber() <= 9999 && p.seasonNumber() >= 1 && p.seasonNumber() <= 4;
}

ReportPeriod periodAt(int index) { return ReportPeriod::of(index / 4, index % 4 + 1); }

QString percentText(double d) { return QString::number(d, 'f', 2) + QLatin1Char('%'); }

class Calculator {
public:
    explicit Calculator(const std::vector<PeriodFigures>& stored)
    {
        for (const PeriodFigures& p : stored)
            if (storable(p.period))
                byIndex_[quarterIndex(p.period)] = &p;
    }

    const PeriodFigures* at(int index) const
    {
        const auto it = byIndex_.find(index);
        return it == byIndex_.end() ? nullptr : it->second;
    }

    // A key figure as stored: cumulative amount or closing balance.
    Num figure(int index, const QString& name) const
    {
        const PeriodFigures* p = at(index);
        if (!p)
            return Num::missing(QStringLiteral("未保存%1的报表").arg(periodLabel(periodAt(index))));
        return p->closing.at(name);
    }

    Num opening(int index, const QString& name) const
    {
        const PeriodFigures* p = at(index);
        if (!p)
            return Num::missing(QStringLiteral("未保存%1的报表").arg(periodLabel(periodAt(index))));
        return p->opening.at(name);
    }

    // The quarter's own amount: this cumulative amount less the previous quarter's of the same year.
    Num quarter(int index, const QString& name) const
    {
        const Num now = figure(index, name);
        if (index % 4 == 0 || !now.v)
            return now;
        const Num before = figure(index - 1, name);
        if (!before.v)
            return Num::missing(before.why + QStringLiteral("，无法求单季金额"));
        return Num::of(*now.v - *before.v);
    }

private:
    std::map<int, const PeriodFigures*> byIndex_;
};

// A hostile or damaged data file can hold ±1.8e308: a sum past the largest double, or a
// quotient of such, is no figure to show (an infinite cost makes a margin read "0.00%").
const QString kOutOfRange = QStringLiteral("数值超出可计算的范围");

Num finite(const Num& n)
{
    return n.v && !std::isfinite(*n.v) ? Num::missing(kOutOfRange) : n;
}

Num plus(const Num& a, const Num& b)
{
    if (!a.v)
        return a;
    if (!b.v)
        return b;
    return finite(Num::of(*a.v + *b.v));
}

Num minus(const Num& a, const Num& b)
{
    if (!a.v)
        return a;
    if (!b.v)
        return b;
    return finite(Num::of(*a.v - *b.v));
}

Num divide(const Num& a, const Num& b, const QString& denominator, double scale = 1)
{
    if (!a.v)
        return a;
    if (!b.v)
        return b;
    if (!std::isfinite(*a.v) || !std::isfinite(*b.v))
        return Num::missing(kOutOfRange);
    if (*b.v == 0)
        return Num::missing(QStringLiteral("%1为零，无法相除").arg(denominator));
    return finite(Num::of(*a.v / *b.v * scale));
}

// Change against the same period of the year before, in percent of the earlier amount's
// size, so that a smaller loss reads as an improvement.
Num change(const Num& now, const Num& before, const QString& what)
{
    if (!now.v)
        return now;
    if (!before.v)
        return before;
    if (!std::isfinite(*now.v) || !std::isfinite(*before.v))
        return Num::missing(kOutOfRange);
    if (*before.v == 0)
        return Num::missing(QStringLiteral("上年同期%1为零，无法计算变动率").arg(what));
    return finite(Num::of((*now.v - *before.v) / std::fabs(*before.v) * 100));
}

Num average(const Num& a, const Num& b)
{
    const Num sum = plus(a, b);
    return sum.v ? Num::of(*sum.v / 2) : sum;
}

// A balance's change within the year: (closing − opening) ÷ |opening|, in percent.
Num changeInYear(const Num& closing, const Num& opening, const QString& what)
{
    if (!closing.v)
        return closing;
    if (!opening.v)
        return opening;
    if (!std::isfinite(*closing.v) || !std::isfinite(*opening.v))
        return Num::missing(kOutOfRange);
    if (*opening.v == 0)
        return Num::missing(QStringLiteral("年初%1为零，无法计算变动率").arg(what));
    return finite(Num::of((*closing.v - *opening.v) / std::fabs(*opening.v) * 100));
}

// The statutory income-tax rate of the year: 33% until 2007, 25% from 2008.
double statutoryTaxRate(int year) { return year < 2008 ? 33 : 25; }

struct IndicatorDef {
    const char* name;
    Unit unit;
    const char* formula;
    const char* explanation;
};

// The review indicators in the order shown; computed by name below.
const IndicatorDef kIndicators[] = {
    {"收入变动率", Unit::Percent, "（本期营业收入 − 上年同期营业收入）÷ |上年同期营业收入| × 100%",
     "本年累计营业收入比上年同期增减的幅度"},
    {"成本变动率", Unit::Percent, "（本期营业成本 − 上年同期营业成本）÷ |上年同期营业成本| × 100%",
     "本年累计营业成本比上年同期增减的幅度"},
    {"销售费用变动率", Unit::Percent, "（本期销售费用 − 上年同期销售费用）÷ |上年同期销售费用| × 100%",
     "本年累计销售费用比上年同期增减的幅度"},
    {"管理费用变动率", Unit::Percent, "（本期管理费用 − 上年同期管理费用）÷ |上年同期管理费用| × 100%",
     "本年累计管理费用比上年同期增减的幅度"},
    {"财务费用变动率", Unit::Percent, "（本期财务费用 − 上年同期财务费用）÷ |上年同期财务费用| × 100%",
     "本年累计财务费用比上年同期增减的幅度"},
    {"期间费用变动率", Unit::Percent,
     "（本期期间费用 − 上年同期期间费用）÷ |上年同期期间费用| × 100%，期间费用 = 销售费用 + 管理费用 + 财务费用",
     "销售、管理、财务三项费用合计比上年同期增减的幅度"},
    {"营业利润变动率", Unit::Percent, "（本期营业利润 − 上年同期营业利润）÷ |上年同期营业利润| × 100%",
     "营业利润比上年同期增减的幅度；上年同期亏损时按其绝对值计算"},
    {"利润总额变动率", Unit::Percent, "（本期利润总额 − 上年同期利润总额）÷ |上年同期利润总额| × 100%",
     "利润总额比上年同期增减的幅度；上年同期亏损时按其绝对值计算"},
    {"营业毛利变动率", Unit::Percent,
     "（本期营业毛利 − 上年同期营业毛利）÷ |上年同期营业毛利| × 100%，营业毛利 = 营业收入 − 营业成本 − 税金及附加",
     "营业毛利（纳税评估中的主营业务利润）比上年同期增减的幅度"},
    {"收入成本弹性系数", Unit::Ratio, "收入变动率 ÷ 成本变动率",
     "收入与成本同向增长时，小于1说明成本增长快于收入，毛利被压缩"},
    {"收入费用弹性系数", Unit::Ratio, "收入变动率 ÷ 期间费用变动率",
     "收入与费用同向增长时，小于1说明期间费用增长快于收入"},
    {"收入与营业毛利变动配比", Unit::Ratio, "收入变动率 ÷ 营业毛利变动率",
     "纳税评估的配比分析：正常时两者同步变动，比值接近1；比值为负（收入增而毛利减）或与1相差较大时，应关注多列成本费用、少计收入"},
    {"成本与营业毛利变动配比", Unit::Ratio, "成本变动率 ÷ 营业毛利变动率",
     "纳税评估的配比分析：两者都增长而比值大于1，或成本增而毛利减（比值为负）时，应关注多列成本"},
    {"毛利率", Unit::Percent, "（营业收入 − 营业成本）÷ 营业收入 × 100%",
     "每百元营业收入扣除营业成本后剩下的毛利"},
    {"营业利润率", Unit::Percent, "营业利润 ÷ 营业收入 × 100%", "每百元营业收入带来的营业利润"},
    {"成本费用利润率", Unit::Percent, "利润总额 ÷（营业成本 + 税金及附加 + 期间费用）× 100%",
     "每百元成本费用带来的利润总额"},
    {"净利率", Unit::Percent, "净利润 ÷ 营业收入 × 100%", "每百元营业收入最终留下的净利润"},
    {"期间费用率", Unit::Percent, "期间费用 ÷ 营业收入 × 100%",
     "每百元营业收入负担的销售、管理、财务费用"},
    {"成本费用率", Unit::Percent, "期间费用 ÷ 营业成本 × 100%",
     "纳税评估的成本费用率：期间费用相当于营业成本的比例，明显高于同行业时应关注费用的真实性"},
    {"所得税负担率（以所得税费用代）", Unit::Percent, "所得税费用 ÷ 利润总额 × 100%",
     "代替所得税负担率（应纳所得税额 ÷ 利润总额）：报表没有应纳税额，以所得税费用近似；与下一行的法定税率比较"},
    {"法定所得税税率", Unit::Percent, "2008年起25%，2007年及以前33%", "所属年度企业所得税的法定税率，供上一行比较"},
    {"所得税贡献率（以所得税费用代）", Unit::Percent, "所得税费用 ÷ 营业收入 × 100%",
     "代替所得税贡献率（应纳所得税额 ÷ 营业收入）：报表没有应纳税额，以所得税费用近似"},
    {"资产负债率", Unit::Percent, "负债合计 ÷ 资产总计 × 100%",
     "资产中由负债形成的比重；超过100%即资不抵债"},
    {"流动比率", Unit::Ratio, "流动资产合计 ÷ 流动负债合计", "短期偿债能力，一般以2左右为宜"},
    {"速动比率", Unit::Ratio, "（流动资产合计 − 存货）÷ 流动负债合计",
     "扣除存货后的短期偿债能力，一般以1左右为宜"},
    {"应收账款变动率", Unit::Percent, "（期末应收账款 − 年初应收账款）÷ |年初应收账款| × 100%",
     "应收账款从年初到期末增减的幅度（同一张资产负债表）；增长远快于收入时应关注收入的真实性"},
    {"存货变动率", Unit::Percent, "（期末存货 − 年初存货）÷ |年初存货| × 100%",
     "存货从年初到期末增减的幅度（同一张资产负债表）"},
    {"应付账款变动率", Unit::Percent, "（期末应付账款 − 年初应付账款）÷ |年初应付账款| × 100%",
     "应付账款从年初到期末增减的幅度（同一张资产负债表）"},
    {"存货周转率", Unit::Ratio, "营业成本 ÷ [（年初存货 + 期末存货）÷ 2]",
     "本年累计营业成本相当于平均存货的次数（未年化）"},
    {"应收账款周转率", Unit::Ratio, "营业收入 ÷ [（年初应收账款 + 期末应收账款）÷ 2]",
     "本年累计营业收入相当于平均应收账款的次数（未年化）"},
    {"总资产周转率", Unit::Ratio, "营业收入 ÷ [（年初资产总计 + 期末资产总计）÷ 2]",
     "本年累计营业收入相当于平均资产的次数（未年化）；按财务比率的通常定义，国税发〔2005〕43号的同名指标见总资产报酬率"},
    {"净资产收益率", Unit::Percent, "净利润 ÷ [（年初所有者权益合计 + 期末所有者权益合计）÷ 2] × 100%",
     "本年累计净利润相当于平均所有者权益的比例（未年化）"},
    {"总资产报酬率", Unit::Percent, "（利润总额 + 财务费用）÷ [（年初资产总计 + 期末资产总计）÷ 2] × 100%",
     "本年累计息税前利润相当于平均资产的比例（未年化）；以财务费用代利息支出，即国税发〔2005〕43号所称的总资产周转率"},
    {"固定资产综合折旧率", Unit::Percent, "现金流量表补充资料的固定资产折旧 ÷ 期末固定资产原价 × 100%",
     "本年累计折旧相当于固定资产原价的比例（未年化）；只有2005年版报表有这两行"},
    {"经营现金流量与净利润之比", Unit::Ratio, "经营活动产生的现金流量净额 ÷ 净利润",
     "利润中有多少以现金收回；为负或远小于1时应关注利润的真实性；净利润为零或亏损时不计算"},
};

const char* const kRevenue = "营业收入";
const char* const kCost = "营业成本";

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

bool PeriodRange::contains(const ReportPeriod& p) const
{
    const int i = quarterIndex(p);
    return (!from || i >= quarterIndex(*from)) && (!to || i <= quarterIndex(*to));
}

const AnalysisRow* AnalysisTable::row(const QString& name) const
{
    for (const AnalysisRow& r : rows)
        if (r.name == name)
            return &r;
    for (const AnalysisRow& r : rows)
        if (r.key == name)
            return &r;
    return nullptr;
}

AnalysisTable analyze(const std::vector<PeriodFigures>& stored, const PeriodRange& range,
                      const Thresholds& thresholds)
{
    AnalysisTable t;
    std::vector<int> columns;
    for (const PeriodFigures& p : stored)
        if (storable(p.period) && range.contains(p.period))
            columns.push_back(quarterIndex(p.period));
    std::sort(columns.begin(), columns.end());
    for (int c : columns)
        t.periods.push_back(periodAt(c));
    const Calculator calc(stored);

    auto addRow = [&](const QString& name, const QString& key, Unit unit, const QString& formula,
                      const QString& explanation, const std::function<Num(int)>& value) {
        AnalysisRow r{name, unit, formula, explanation, false, {}, key};
        for (int c : columns) {
            const Num n = finite(value(c));
            r.cells.push_back({n.v, n.v ? QString() : n.why, QString()});
        }
        t.rows.push_back(r);
    };
    auto heading = [&](const QString& name) {
        AnalysisRow r;
        r.name = name;
        r.key = name;
        r.heading = true;
        r.cells.resize(columns.size());
        t.rows.push_back(r);
    };
    // A key figure reads as the line of the newest period's form that has it
    // ("营业税金及附加" in the 2007 form, "主营业务收入" in the 2005 one).
    auto labelOf = [&](const QString& name) {
        for (auto c = columns.rbegin(); c != columns.rend(); ++c) {
            const PeriodFigures* p = calc.at(*c);
            const auto it = p->labels.find(name);
            if (it != p->labels.end() && !it->second.isEmpty())
                return it->second;
        }
        return name;
    };

    // A figure only some forms have (固定资产原价 of the 2005 form) is left out of a table
    // none of whose periods has it: a row of "—" would say nothing.
    auto shown = [&](const KeyFigureName& n) {
        if (n.everyVersion)
            return true;
        for (int c : columns)
            if (calc.at(c)->inForm.count(s(n.name)))
                return true;
        return false;
    };

    heading(QStringLiteral("本年累计金额"));
    for (const auto& n : kKeyFigureNames) {
        if (n.kind != FigureKind::Flow || !shown(n))
            continue;
        const QString name = s(n.name);
        const QString label = labelOf(name);
        addRow(label, name, Unit::Amount, QStringLiteral("报表所列本年1月至期末的累计金额"),
               QStringLiteral("%1，本年累计").arg(label), [&](int c) { return calc.figure(c, name); });
    }
    heading(QStringLiteral("单季金额"));
    for (const auto& n : kKeyFigureNames) {
        if (n.kind != FigureKind::Flow || !shown(n))
            continue;
        const QString name = s(n.name);
        const QString label = labelOf(name);
        addRow(label + QStringLiteral("（单季）"), name + QStringLiteral("（单季）"), Unit::Amount,
               QStringLiteral("本期累计金额 − 同年上一期累计金额（1-3月即累计金额）"),
               QStringLiteral("%1，只计本季度三个月；两期都已保存时才有").arg(label),
               [&](int c) { return calc.quarter(c, name); });
    }
    heading(QStringLiteral("期末余额"));
    for (const auto& n : kKeyFigureNames) {
        if (n.kind != FigureKind::Balance || !shown(n))
            continue;
        const QString name = s(n.name);
        const QString label = labelOf(name);
        addRow(label, name, Unit::Amount, QStringLiteral("资产负债表期末数"),
               QStringLiteral("%1，期末余额").arg(label), [&](int c) { return calc.figure(c, name); });
    }

    // The inputs of the indicators, by period.
    auto fig = [&](int c, const char* name) { return calc.figure(c, s(name)); };
    auto opening = [&](int c, const char* name) { return calc.opening(c, s(name)); };
    auto expenses = [&](int c) {
        return plus(plus(fig(c, "销售费用"), fig(c, "管理费用")), fig(c, "财务费用"));
    };
    auto grossProfit = [&](int c) { return minus(minus(fig(c, kRevenue), fig(c, kCost)), fig(c, "税金及附加")); };
    auto avg = [&](int c, const char* name) { return average(opening(c, name), fig(c, name)); };
    auto yearOnYear = [&](const char* name) {
        return [&, name](int c) { return change(fig(c, name), fig(c - 4, name), s(name)); };
    };
    auto inYear = [&](const char* name) {
        return [&, name](int c) { return changeInYear(fig(c, name), opening(c, name), s(name)); };
    };
    auto share = [&](const char* numerator, const char* denominator) {
        return [&, numerator, denominator](int c) {
            return divide(fig(c, numerator), fig(c, denominator), s(denominator), 100);
        };
    };
    const auto revenueChange = yearOnYear(kRevenue);
    const auto costChange = yearOnYear(kCost);
    auto expenseChange = [&](int c) { return change(expenses(c), expenses(c - 4), QStringLiteral("期间费用")); };
    auto grossProfitChange = [&](int c) { return change(grossProfit(c), grossProfit(c - 4), QStringLiteral("营业毛利")); };
    auto grossMargin = [&](int c) {
        return divide(minus(fig(c, kRevenue), fig(c, kCost)), fig(c, kRevenue), s(kRevenue), 100);
    };
    auto taxBurden = [&](int c) -> Num {
        const Num profit = fig(c, "利润总额");
        if (profit.v && *profit.v <= 0)
            return Num::missing(QStringLiteral("利润总额为零或亏损，不计算所得税负担率"));
        return divide(fig(c, "所得税费用"), profit, s("利润总额"), 100);
    };
    std::map<QString, std::function<Num(int)>> formulas = {
        {s("收入变动率"), revenueChange},
        {s("成本变动率"), costChange},
        {s("销售费用变动率"), yearOnYear("销售费用")},
        {s("管理费用变动率"), yearOnYear("管理费用")},
        {s("财务费用变动率"), yearOnYear("财务费用")},
        {s("期间费用变动率"), expenseChange},
        {s("营业利润变动率"), yearOnYear("营业利润")},
        {s("利润总额变动率"), yearOnYear("利润总额")},
        {s("营业毛利变动率"), grossProfitChange},
        {s("收入成本弹性系数"), [&](int c) { return divide(revenueChange(c), costChange(c), s("成本变动率")); }},
        {s("收入费用弹性系数"),
         [&](int c) { return divide(revenueChange(c), expenseChange(c), s("期间费用变动率")); }},
        {s("收入与营业毛利变动配比"),
         [&](int c) { return divide(revenueChange(c), grossProfitChange(c), s("营业毛利变动率")); }},
        {s("成本与营业毛利变动配比"),
         [&](int c) { return divide(costChange(c), grossProfitChange(c), s("营业毛利变动率")); }},
        {s("毛利率"), grossMargin},
        {s("营业利润率"), share("营业利润", kRevenue)},
        {s("成本费用利润率"),
         [&](int c) {
             return divide(fig(c, "利润总额"), plus(plus(fig(c, kCost), fig(c, "税金及附加")), expenses(c)),
                           s("成本费用合计"), 100);
         }},
        {s("净利率"), share("净利润", kRevenue)},
        {s("期间费用率"), [&](int c) { return divide(expenses(c), fig(c, kRevenue), s(kRevenue), 100); }},
        {s("成本费用率"), [&](int c) { return divide(expenses(c), fig(c, kCost), s(kCost), 100); }},
        {s("所得税负担率（以所得税费用代）"), taxBurden},
        {s("法定所得税税率"), [&](int c) { return Num::of(statutoryTaxRate(periodAt(c).yearNumber())); }},
        {s("所得税贡献率（以所得税费用代）"), share("所得税费用", kRevenue)},
        {s("资产负债率"), share("负债合计", "资产总计")},
        {s("流动比率"),
         [&](int c) { return divide(fig(c, "流动资产合计"), fig(c, "流动负债合计"), s("流动负债合计")); }},
        {s("速动比率"),
         [&](int c) {
             return divide(minus(fig(c, "流动资产合计"), fig(c, "存货")), fig(c, "流动负债合计"), s("流动负债合计"));
         }},
        {s("应收账款变动率"), inYear("应收账款")},
        {s("存货变动率"), inYear("存货")},
        {s("应付账款变动率"), inYear("应付账款")},
        {s("存货周转率"), [&](int c) { return divide(fig(c, kCost), avg(c, "存货"), s("平均存货")); }},
        {s("应收账款周转率"), [&](int c) { return divide(fig(c, kRevenue), avg(c, "应收账款"), s("平均应收账款")); }},
        {s("总资产周转率"), [&](int c) { return divide(fig(c, kRevenue), avg(c, "资产总计"), s("平均资产总计")); }},
        {s("净资产收益率"),
         [&](int c) -> Num {
             const Num equity = avg(c, "所有者权益合计");
             // Profit over negative equity would read as a return; a loss over it as a gain.
             if (equity.v && *equity.v < 0)
                 return Num::missing(QStringLiteral("平均所有者权益为负，无法计算"));
             return divide(fig(c, "净利润"), equity, s("平均所有者权益"), 100);
         }},
        {s("总资产报酬率"),
         [&](int c) {
             return divide(plus(fig(c, "利润总额"), fig(c, "财务费用")), avg(c, "资产总计"), s("平均资产总计"), 100);
         }},
        {s("固定资产综合折旧率"), share("固定资产折旧", "固定资产原价")},
        {s("经营现金流量与净利润之比"),
         [&](int c) -> Num {
             const Num profit = fig(c, "净利润");
             // Cash flowing out over a loss gives a positive ratio that reads as healthy.
             if (profit.v && *profit.v <= 0)
                 return Num::missing(QStringLiteral("净利润为零或亏损，比值不能说明利润的现金含量"));
             return divide(fig(c, "经营活动产生的现金流量净额"), profit, s("净利润"));
         }},
    };
    heading(QStringLiteral("分析指标"));
    for (const IndicatorDef& d : kIndicators)
        addRow(s(d.name), s(d.name), d.unit, s(d.formula), s(d.explanation), formulas.at(s(d.name)));

    // The flags, on the cell of the indicator they concern.
    auto rowIndex = [&](const char* name) {
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (t.rows[i].key == s(name))
                return i;
        return t.rows.size();
    };
    auto raise = [&](size_t column, const char* rowName, ThresholdId id, const QString& what) {
        const QString name = s(kThresholdDefs[static_cast<size_t>(id)].flagName);
        const QString text = periodLabel(t.periods[column]) + QStringLiteral(" ") + name + QStringLiteral("：") + what;
        AnalysisCell& cell = t.rows[rowIndex(rowName)].cells[column];
        cell.flag += (cell.flag.isEmpty() ? QString() : QStringLiteral("\n")) + text;
        t.flags.push_back({static_cast<int>(column), name, text});
    };
    const double costPoints = thresholds.value(ThresholdId::CostOverRevenue);
    const double marginShare = thresholds.value(ThresholdId::GrossMarginChange);
    const double expenseRise = thresholds.value(ThresholdId::ExpenseRise);
    const double debtLimit = thresholds.value(ThresholdId::DebtRatio);
    const int cashRun = std::max(1, static_cast<int>(std::lround(thresholds.value(ThresholdId::ProfitWithoutCash))));
    const double oppositeAbove = thresholds.value(ThresholdId::RevenueProfitOpposite);
    const double taxPoints = thresholds.value(ThresholdId::TaxRateDeviation);
    for (size_t col = 0; col < columns.size(); ++col) {
        const int c = columns[col];
        const Num rev = revenueChange(c), cost = costChange(c), exp = expenseChange(c);
        if (rev.v && cost.v && *cost.v - *rev.v > costPoints)
            raise(col, "成本变动率", ThresholdId::CostOverRevenue,
                  QStringLiteral("成本变动率%1，收入变动率%2，相差超过%3个百分点")
                      .arg(percentText(*cost.v), percentText(*rev.v))
                      .arg(costPoints));
        const Num margin = grossMargin(c), marginBefore = grossMargin(c - 4);
        if (margin.v && marginBefore.v && *marginBefore.v != 0) {
            const double moved = (*margin.v - *marginBefore.v) / std::fabs(*marginBefore.v) * 100;
            if (std::fabs(moved) > marginShare)
                raise(col, "毛利率", ThresholdId::GrossMarginChange,
                      QStringLiteral("毛利率%1，上年同期%2，相对变动%3，超过%4%")
                          .arg(percentText(*margin.v), percentText(*marginBefore.v), percentText(moved))
                          .arg(marginShare));
        }
        if (rev.v && exp.v && *rev.v < 0 && *exp.v > expenseRise)
            raise(col, "期间费用变动率", ThresholdId::ExpenseRise,
                  QStringLiteral("收入变动率%1，期间费用变动率%2")
                      .arg(percentText(*rev.v), percentText(*exp.v)));
        const Num gross = grossProfitChange(c);
        if (rev.v && gross.v && ((*rev.v > 0 && *gross.v < 0) || (*rev.v < 0 && *gross.v > 0))
            && std::fabs(*rev.v) > oppositeAbove && std::fabs(*gross.v) > oppositeAbove)
            raise(col, "收入与营业毛利变动配比", ThresholdId::RevenueProfitOpposite,
                  QStringLiteral("收入变动率%1，营业毛利变动率%2")
                      .arg(percentText(*rev.v), percentText(*gross.v)));
        const Num burden = taxBurden(c);
        const double statutory = statutoryTaxRate(periodAt(c).yearNumber());
        if (burden.v && std::fabs(*burden.v - statutory) > taxPoints)
            raise(col, "所得税负担率（以所得税费用代）", ThresholdId::TaxRateDeviation,
                  QStringLiteral("所得税费用占利润总额%1，法定税率%2，相差超过%3个百分点")
                      .arg(percentText(*burden.v), percentText(statutory))
                      .arg(taxPoints));
        const Num debt = formulas.at(s("资产负债率"))(c);
        if (debt.v && *debt.v > debtLimit)
            raise(col, "资产负债率", ThresholdId::DebtRatio,
                  QStringLiteral("资产负债率%1，超过%2%").arg(percentText(*debt.v)).arg(debtLimit));
        // Consecutive quarters (stored or not: a gap breaks the run) whose year-to-date
        // profit is positive and year-to-date operating cash flow negative.
        int run = 0;
        for (int back = c; back > c - 400; --back) {
            const Num profit = fig(back, "净利润"), cash = fig(back, "经营活动产生的现金流量净额");
            if (!(profit.v && cash.v && *profit.v > 0 && *cash.v < 0))
                break;
            ++run;
        }
        if (run >= cashRun)
            raise(col, "经营现金流量与净利润之比", ThresholdId::ProfitWithoutCash,
                  QStringLiteral("已连续%1期本年累计净利润为正而经营活动现金流量净额为负").arg(run));
        // Each version's figures are read by their meaning, but two forms draw their lines
        // differently (2019年版 gives 研发费用 a line of its own, 2007年版 keeps it in
        // 管理费用): a comparison across the change is marked, not silently trusted.
        const PeriodFigures* now = calc.at(c);
        const PeriodFigures* before = calc.at(c - 4);
        if (now && before && !now->version.isEmpty() && !before->version.isEmpty() && now->version != before->version)
            t.flags.push_back({static_cast<int>(col), AnalysisTexts::versionChangeFlag(),
                               periodLabel(t.periods[col]) + QStringLiteral(" ") + AnalysisTexts::versionChangeFlag()
                                   + QStringLiteral("：本期为“%1”，上年同期为“%2”，与上年同期的比较按相同含义的项目计算，"
                                                    "两种格式的项目口径可能不同")
                                         .arg(now->version, before->version)});
    }
    return t;
}

} // namespace orlimet::analysis
