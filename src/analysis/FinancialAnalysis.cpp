#include "FinancialAnalysis.h"

#include "KeyFigureNames.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace orlimet::analysis {

namespace {

int quarterIndex(const ReportPeriod& p) { return p.yearNumber() * 4 + p.seasonNumber() - 1; }

ReportPeriod periodAt(int index) { return ReportPeriod::of(index / 4, index % 4 + 1); }

QString percentText(double d) { return QString::number(d, 'f', 2) + QLatin1Char('%'); }

class Calculator {
public:
    explicit Calculator(const std::vector<PeriodFigures>& stored)
    {
        for (const PeriodFigures& p : stored)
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

Num plus(const Num& a, const Num& b)
{
    if (!a.v)
        return a;
    if (!b.v)
        return b;
    return Num::of(*a.v + *b.v);
}

Num minus(const Num& a, const Num& b)
{
    if (!a.v)
        return a;
    if (!b.v)
        return b;
    return Num::of(*a.v - *b.v);
}

Num divide(const Num& a, const Num& b, const QString& denominator, double scale = 1)
{
    if (!a.v)
        return a;
    if (!b.v)
        return b;
    if (*b.v == 0)
        return Num::missing(QStringLiteral("%1为零，无法相除").arg(denominator));
    return Num::of(*a.v / *b.v * scale);
}

// Change against the same period of the year before, in percent of the earlier amount's
// size, so that a smaller loss reads as an improvement.
Num change(const Num& now, const Num& before, const QString& what)
{
    if (!now.v)
        return now;
    if (!before.v)
        return before;
    if (*before.v == 0)
        return Num::missing(QStringLiteral("上年同期%1为零，无法计算变动率").arg(what));
    return Num::of((*now.v - *before.v) / std::fabs(*before.v) * 100);
}

Num average(const Num& a, const Num& b)
{
    const Num sum = plus(a, b);
    return sum.v ? Num::of(*sum.v / 2) : sum;
}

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
    {"期间费用变动率", Unit::Percent,
     "（本期期间费用 − 上年同期期间费用）÷ |上年同期期间费用| × 100%，期间费用 = 销售费用 + 管理费用 + 财务费用",
     "销售、管理、财务三项费用合计比上年同期增减的幅度"},
    {"营业利润变动率", Unit::Percent, "（本期营业利润 − 上年同期营业利润）÷ |上年同期营业利润| × 100%",
     "营业利润比上年同期增减的幅度；上年同期亏损时按其绝对值计算"},
    {"收入成本弹性系数", Unit::Ratio, "收入变动率 ÷ 成本变动率",
     "收入与成本同向增长时，小于1说明成本增长快于收入，毛利被压缩"},
    {"收入费用弹性系数", Unit::Ratio, "收入变动率 ÷ 期间费用变动率",
     "收入与费用同向增长时，小于1说明期间费用增长快于收入"},
    {"毛利率", Unit::Percent, "（营业收入 − 营业成本）÷ 营业收入 × 100%",
     "每百元营业收入扣除营业成本后剩下的毛利"},
    {"营业利润率", Unit::Percent, "营业利润 ÷ 营业收入 × 100%", "每百元营业收入带来的营业利润"},
    {"成本费用利润率", Unit::Percent, "利润总额 ÷（营业成本 + 税金及附加 + 期间费用）× 100%",
     "每百元成本费用带来的利润总额"},
    {"净利率", Unit::Percent, "净利润 ÷ 营业收入 × 100%", "每百元营业收入最终留下的净利润"},
    {"资产负债率", Unit::Percent, "负债合计 ÷ 资产总计 × 100%",
     "资产中由负债形成的比重；超过100%即资不抵债"},
    {"流动比率", Unit::Ratio, "流动资产合计 ÷ 流动负债合计", "短期偿债能力，一般以2左右为宜"},
    {"速动比率", Unit::Ratio, "（流动资产合计 − 存货）÷ 流动负债合计",
     "扣除存货后的短期偿债能力，一般以1左右为宜"},
    {"存货周转率", Unit::Ratio, "营业成本 ÷ [（年初存货 + 期末存货）÷ 2]",
     "本年累计营业成本相当于平均存货的次数（未年化）"},
    {"应收账款周转率", Unit::Ratio, "营业收入 ÷ [（年初应收账款 + 期末应收账款）÷ 2]",
     "本年累计营业收入相当于平均应收账款的次数（未年化）"},
    {"总资产周转率", Unit::Ratio, "营业收入 ÷ [（年初资产总计 + 期末资产总计）÷ 2]",
     "本年累计营业收入相当于平均资产的次数（未年化）"},
    {"经营现金流量与净利润之比", Unit::Ratio, "经营活动产生的现金流量净额 ÷ 净利润",
     "利润中有多少以现金收回；为负或远小于1时应关注利润的真实性"},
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
    return nullptr;
}

AnalysisTable analyze(const std::vector<PeriodFigures>& stored, const PeriodRange& range,
                      const Thresholds& thresholds)
{
    AnalysisTable t;
    std::vector<int> columns;
    for (const PeriodFigures& p : stored)
        if (range.contains(p.period))
            columns.push_back(quarterIndex(p.period));
    std::sort(columns.begin(), columns.end());
    for (int c : columns)
        t.periods.push_back(periodAt(c));
    const Calculator calc(stored);

    auto addRow = [&](const QString& name, Unit unit, const QString& formula, const QString& explanation,
                      const std::function<Num(int)>& value) {
        AnalysisRow r{name, unit, formula, explanation, false, {}};
        for (int c : columns) {
            const Num n = value(c);
            r.cells.push_back({n.v, n.v ? QString() : n.why, QString()});
        }
        t.rows.push_back(r);
    };
    auto heading = [&](const QString& name) {
        AnalysisRow r;
        r.name = name;
        r.heading = true;
        r.cells.resize(columns.size());
        t.rows.push_back(r);
    };

    heading(QStringLiteral("本年累计金额"));
    for (const auto& n : kKeyFigureNames) {
        if (n.kind != FigureKind::Flow)
            continue;
        const QString name = s(n.name);
        addRow(name, Unit::Amount, QStringLiteral("报表所列本年1月至期末的累计金额"),
               QStringLiteral("%1，本年累计").arg(name), [&](int c) { return calc.figure(c, name); });
    }
    heading(QStringLiteral("单季金额"));
    for (const auto& n : kKeyFigureNames) {
        if (n.kind != FigureKind::Flow)
            continue;
        const QString name = s(n.name);
        addRow(name + QStringLiteral("（单季）"), Unit::Amount,
               QStringLiteral("本期累计金额 − 同年上一期累计金额（1-3月即累计金额）"),
               QStringLiteral("%1，只计本季度三个月；两期都已保存时才有").arg(name),
               [&](int c) { return calc.quarter(c, name); });
    }
    heading(QStringLiteral("期末余额"));
    for (const auto& n : kKeyFigureNames) {
        if (n.kind != FigureKind::Balance)
            continue;
        const QString name = s(n.name);
        addRow(name, Unit::Amount, QStringLiteral("资产负债表期末数"), QStringLiteral("%1，期末余额").arg(name),
               [&](int c) { return calc.figure(c, name); });
    }

    // The inputs of the indicators, by period.
    auto fig = [&](int c, const char* name) { return calc.figure(c, s(name)); };
    auto expenses = [&](int c) {
        return plus(plus(fig(c, "销售费用"), fig(c, "管理费用")), fig(c, "财务费用"));
    };
    auto avg = [&](int c, const char* name) { return average(calc.opening(c, s(name)), fig(c, name)); };
    auto revenueChange = [&](int c) { return change(fig(c, kRevenue), fig(c - 4, kRevenue), s(kRevenue)); };
    auto costChange = [&](int c) { return change(fig(c, kCost), fig(c - 4, kCost), s(kCost)); };
    auto expenseChange = [&](int c) { return change(expenses(c), expenses(c - 4), QStringLiteral("期间费用")); };
    auto grossMargin = [&](int c) {
        return divide(minus(fig(c, kRevenue), fig(c, kCost)), fig(c, kRevenue), s(kRevenue), 100);
    };
    std::map<QString, std::function<Num(int)>> formulas = {
        {s("收入变动率"), revenueChange},
        {s("成本变动率"), costChange},
        {s("期间费用变动率"), expenseChange},
        {s("营业利润变动率"),
         [&](int c) { return change(fig(c, "营业利润"), fig(c - 4, "营业利润"), s("营业利润")); }},
        {s("收入成本弹性系数"), [&](int c) { return divide(revenueChange(c), costChange(c), s("成本变动率")); }},
        {s("收入费用弹性系数"),
         [&](int c) { return divide(revenueChange(c), expenseChange(c), s("期间费用变动率")); }},
        {s("毛利率"), grossMargin},
        {s("营业利润率"), [&](int c) { return divide(fig(c, "营业利润"), fig(c, kRevenue), s(kRevenue), 100); }},
        {s("成本费用利润率"),
         [&](int c) {
             return divide(fig(c, "利润总额"), plus(plus(fig(c, kCost), fig(c, "税金及附加")), expenses(c)),
                           s("成本费用合计"), 100);
         }},
        {s("净利率"), [&](int c) { return divide(fig(c, "净利润"), fig(c, kRevenue), s(kRevenue), 100); }},
        {s("资产负债率"), [&](int c) { return divide(fig(c, "负债合计"), fig(c, "资产总计"), s("资产总计"), 100); }},
        {s("流动比率"),
         [&](int c) { return divide(fig(c, "流动资产合计"), fig(c, "流动负债合计"), s("流动负债合计")); }},
        {s("速动比率"),
         [&](int c) {
             return divide(minus(fig(c, "流动资产合计"), fig(c, "存货")), fig(c, "流动负债合计"), s("流动负债合计"));
         }},
        {s("存货周转率"), [&](int c) { return divide(fig(c, kCost), avg(c, "存货"), s("平均存货")); }},
        {s("应收账款周转率"), [&](int c) { return divide(fig(c, kRevenue), avg(c, "应收账款"), s("平均应收账款")); }},
        {s("总资产周转率"), [&](int c) { return divide(fig(c, kRevenue), avg(c, "资产总计"), s("平均资产总计")); }},
        {s("经营现金流量与净利润之比"),
         [&](int c) { return divide(fig(c, "经营活动产生的现金流量净额"), fig(c, "净利润"), s("净利润")); }},
    };
    heading(QStringLiteral("分析指标"));
    for (const IndicatorDef& d : kIndicators)
        addRow(s(d.name), d.unit, s(d.formula), s(d.explanation), formulas.at(s(d.name)));

    // The flags, on the cell of the indicator they concern.
    auto rowIndex = [&](const char* name) {
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (t.rows[i].name == s(name))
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
                      QStringLiteral("毛利率%1，上年同期%2，变动%3，超过%4%")
                          .arg(percentText(*margin.v), percentText(*marginBefore.v), percentText(moved))
                          .arg(marginShare));
        }
        if (rev.v && exp.v && *rev.v < 0 && *exp.v > expenseRise)
            raise(col, "期间费用变动率", ThresholdId::ExpenseRise,
                  QStringLiteral("收入变动率%1，期间费用变动率%2")
                      .arg(percentText(*rev.v), percentText(*exp.v)));
        const Num debt = formulas.at(s("资产负债率"))(c);
        if (debt.v && *debt.v > debtLimit)
            raise(col, "资产负债率", ThresholdId::DebtRatio,
                  QStringLiteral("资产负债率%1，超过%2%").arg(percentText(*debt.v)).arg(debtLimit));
        // Consecutive quarters (stored or not: a gap breaks the run) with profit and negative cash flow.
        int run = 0;
        for (int back = c; back > c - 400; --back) {
            const Num profit = fig(back, "净利润"), cash = fig(back, "经营活动产生的现金流量净额");
            if (!(profit.v && cash.v && *profit.v > 0 && *cash.v < 0))
                break;
            ++run;
        }
        if (run >= cashRun)
            raise(col, "经营现金流量与净利润之比", ThresholdId::ProfitWithoutCash,
                  QStringLiteral("已连续%1期净利润为正而经营活动现金流量净额为负").arg(run));
    }
    return t;
}

} // namespace orlimet::analysis
