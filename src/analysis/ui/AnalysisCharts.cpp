#include "AnalysisCharts.h"

#include "analysis/PeriodFigures.h"

#include <QBarCategoryAxis>
#include <QHorizontalBarSeries>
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
void setUp(QChart* chart, const QString& title)
{
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    QFont small = chart->legend()->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    chart->legend()->setFont(small);
    chart->setMargins(QMargins(4, 4, 4, 4));
}

void smallLabels(QAbstractAxis* axis)
{
    QFont f = axis->labelsFont();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    axis->setLabelsFont(f);
    axis->setTruncateLabels(false);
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
    x->setLabelsAngle(labels.size() > 4 ? -45 : 0);
    smallLabels(x);
    auto* y = new QValueAxis;
    smallLabels(y);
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
    // Each line as the form prints it ("营业税金及附加" in the 2007 form).
    for (const char* name : kComposition) {
        const AnalysisRow* r = table.row(QString::fromUtf8(name));
        categories << (r ? r->name : QString::fromUtf8(name));
    }
    // The last period of the table beside the same period of the year before, when shown.
    std::vector<size_t> columns;
    if (!table.periods.empty()) {
        const size_t last = table.periods.size() - 1;
        const ReportPeriod& p = table.periods[last];
        for (size_t c = 0; c < last; ++c)
            if (table.periods[c] == ReportPeriod::of(p.yearNumber() - 1, p.seasonNumber()))
                columns.push_back(c);
        columns.push_back(last);
    }
    auto* series = new QHorizontalBarSeries;
    for (size_t c : columns) {
        auto* set = new QBarSet(periodLabel(table.periods[c]));
        // Listed from the top: the axis draws its first category at the bottom.
        for (auto name = categories.crbegin(); name != categories.crend(); ++name) {
            const AnalysisRow* r = table.row(*name);
            const auto& v = r ? r->cells[c].value : std::optional<double>();
            *set << (v && std::isfinite(*v) ? *v : 0.0);
        }
        series->append(set);
    }
    chart->addSeries(series);
    QStringList fromTop(categories.crbegin(), categories.crend());
    auto* y = new QBarCategoryAxis;
    y->setCategories(fromTop);
    smallLabels(y);
    auto* x = new QValueAxis;
    x->setLabelFormat(QStringLiteral("%.0f"));
    smallLabels(x);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(y);
    series->attachAxis(x);
    x->applyNiceNumbers();
    return chart;
}

} // namespace orlimet::analysis
