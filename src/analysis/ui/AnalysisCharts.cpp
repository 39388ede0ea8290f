#include "AnalysisCharts.h"

#include "analysis/PeriodFigures.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orlimet::analysis {

namespace {

const char* const kComposition[] = {"营业收入", "营业成本", "税金及附加", "销售费用",
                                    "管理费用", "财务费用", "营业利润", "净利润"};
constexpr size_t kCompositionPeriods = 4;

void setUp(QChart* chart, const QString& title)
{
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
}

} // namespace

QStringList trendCandidates(const AnalysisTable& table)
{
    QStringList names;
    for (const AnalysisRow& r : table.rows)
        if (!r.heading && !names.contains(r.name))
            names << r.name;
    return names;
}

QChart* makeTrendChart(const AnalysisTable& table, const QStringList& rows)
{
    auto* chart = new QChart;
    setUp(chart, QStringLiteral("趋势"));
    QStringList labels;
    for (const ReportPeriod& p : table.periods)
        labels << periodLabel(p);
    auto* x = new QBarCategoryAxis;
    x->setCategories(labels);
    x->setLabelsAngle(labels.size() > 6 ? -60 : 0);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (const QString& name : rows) {
        const AnalysisRow* r = table.row(name);
        if (!r || r->heading)
            continue;
        auto* series = new QLineSeries;
        series->setName(name);
        series->setPointsVisible(true);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        for (size_t c = 0; c < r->cells.size(); ++c) {
            const auto& v = r->cells[c].value;
            if (!v || !std::isfinite(*v)) {
                // A gap: a line ends at a missing period and a new one starts after it.
                if (series->count() > 0) {
                    auto* next = new QLineSeries;
                    next->setColor(series->color());
                    next->setPointsVisible(true);
                    chart->addSeries(next);
                    next->attachAxis(x);
                    next->attachAxis(y);
                    chart->legend()->markers(next).value(0)->setVisible(false);
                    series = next;
                }
                continue;
            }
            series->append(static_cast<double>(c), *v);
            low = std::min(low, *v);
            high = std::max(high, *v);
        }
    }
    if (low <= high) {
        const double pad = std::max(1.0, (high - low) * 0.08);
        y->setRange(std::min(0.0, low - pad), high + pad);
        y->applyNiceNumbers();
    }
    return chart;
}

QChart* makeCompositionChart(const AnalysisTable& table)
{
    auto* chart = new QChart;
    setUp(chart, QStringLiteral("利润表构成（本年累计）"));
    QStringList categories;
    for (const char* name : kComposition)
        categories << QString::fromUtf8(name);
    auto* series = new QBarSeries;
    const size_t first = table.periods.size() > kCompositionPeriods ? table.periods.size() - kCompositionPeriods : 0;
    for (size_t c = first; c < table.periods.size(); ++c) {
        auto* set = new QBarSet(periodLabel(table.periods[c]));
        for (const QString& name : categories) {
            const AnalysisRow* r = table.row(name);
            const auto& v = r ? r->cells[c].value : std::optional<double>();
            *set << (v && std::isfinite(*v) ? *v : 0.0);
        }
        series->append(set);
    }
    chart->addSeries(series);
    auto* x = new QBarCategoryAxis;
    x->setCategories(categories);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    y->applyNiceNumbers();
    return chart;
}

} // namespace orlimet::analysis
