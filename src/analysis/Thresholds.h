#pragma once
// The thresholds of the review flags, in one table. A tax office changes them in the
// settings file (orlimet.ini, group [analysis], the keys below); a missing or unreadable
// value means the default.
#include <QString>

#include <array>

namespace orlimet::analysis {

enum class ThresholdId {
    CostOverRevenue,
    GrossMarginChange,
    ExpenseRise,
    DebtRatio,
    ProfitWithoutCash,
    RevenueProfitOpposite,
    TaxRateDeviation,
};

struct ThresholdDef {
    ThresholdId id;
    const char* key;       // analysis/KEY in the settings file
    double defaultValue;
    const char* flagName;  // the flag's name as shown
    const char* meaning;   // what the value means
};

inline constexpr std::array<ThresholdDef, 7> kThresholdDefs = {{
    {ThresholdId::CostOverRevenue, "costOverRevenuePoints", 10, "成本变动率高于收入变动率",
     "成本变动率高于收入变动率的百分点数超过此值"},
    {ThresholdId::GrossMarginChange, "grossMarginChangePercent", 20, "毛利率变动异常",
     "毛利率的相对变动（本期 − 上年同期）÷ |上年同期| 的绝对值（%）超过此值"},
    {ThresholdId::ExpenseRise, "expenseRisePercent", 0, "收入下降而费用上升",
     "收入变动率为负而期间费用变动率（%）超过此值"},
    {ThresholdId::DebtRatio, "debtRatioPercent", 100, "负债超过资产",
     "资产负债率（%）超过此值"},
    {ThresholdId::ProfitWithoutCash, "profitWithoutCashPeriods", 2, "盈利而经营现金流为负",
     "本年累计净利润为正而本年累计经营活动现金流量净额为负的连续期数达到此值"},
    {ThresholdId::RevenueProfitOpposite, "revenueProfitOppositePercent", 0, "收入与营业毛利反向变动",
     "收入变动率与营业毛利变动率一正一负，且两者的绝对值（%）都超过此值"},
    {ThresholdId::TaxRateDeviation, "taxRateDeviationPoints", 10, "所得税负担率偏离法定税率",
     "盈利时所得税费用占利润总额的比例与法定税率相差的百分点数超过此值"},
}};

class Thresholds {
public:
    Thresholds(); // the defaults
    // The defaults overridden by the settings file's [analysis] values.
    static Thresholds fromSettingsFile(const QString& path);

    double value(ThresholdId id) const { return values_[static_cast<size_t>(id)]; }
    void set(ThresholdId id, double v) { values_[static_cast<size_t>(id)] = v; }

private:
    std::array<double, kThresholdDefs.size()> values_{};
};

} // namespace orlimet::analysis
