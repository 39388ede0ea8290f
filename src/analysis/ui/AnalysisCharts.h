#pragma once
// The charts of the analysis window and its PDF: a trend line of chosen figures over
// the periods, and the income statement's composition as bars.
#include "analysis/FinancialAnalysis.h"

#include <QStringList>

class QChart;

namespace orlimet::analysis {

// The rows a trend line can show (amount rows and indicators), in table order.
QStringList trendCandidates(const AnalysisTable& table);
inline const QStringList kDefaultTrend = {QStringLiteral("营业收入"), QStringLiteral("营业成本"),
                                          QStringLiteral("净利润")};

// A line per chosen row over the table's periods; a period without a value leaves a gap.
QChart* makeTrendChart(const AnalysisTable& table, const QStringList& rows);
// Bars of revenue, costs, expenses and profits (cumulative) of the table's last period and of
// the same period of the year before when the table shows it.
QChart* makeCompositionChart(const AnalysisTable& table);

} // namespace orlimet::analysis
