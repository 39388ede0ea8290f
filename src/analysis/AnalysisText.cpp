#include "AnalysisText.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace orlimet::analysis {

namespace {

QString amountText(double d, bool plain)
{
    if (plain)
        return QString::number(d, 'f', 2);
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(d, 'f', 2);
}

QStringList headerFields(const AnalysisTable& t)
{
    QStringList f{QStringLiteral("项目")};
    for (const ReportPeriod& p : t.periods)
        f << periodLabel(p);
    return f;
}

QString csvField(const QString& s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString csvLine(const QStringList& fields)
{
    QStringList q;
    for (const QString& f : fields)
        q << csvField(f);
    return q.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QStringList rowFields(const AnalysisRow& r, bool plain)
{
    QStringList f{r.name};
    for (const AnalysisCell& c : r.cells)
        f << (r.heading ? QString() : cellText(r, c, plain));
    return f;
}

} // namespace

QString cellText(const AnalysisRow& row, const AnalysisCell& cell, bool plain)
{
    if (!cell.value || !std::isfinite(*cell.value))
        return AnalysisTexts::noValue();
    const double d = *cell.value == 0 ? 0.0 : *cell.value; // never "-0.00"
    switch (row.unit) {
    case Unit::Amount:
        return amountText(d, plain);
    case Unit::Percent:
        return QString::number(d, 'f', 2) + QLatin1Char('%');
    case Unit::Ratio:
        return QString::number(d, 'f', 2);
    }
    return AnalysisTexts::noValue();
}

QString tableAsTabText(const AnalysisTable& t)
{
    QString out = headerFields(t).join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const AnalysisRow& r : t.rows)
        out += rowFields(r, false).join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    return out;
}

QString analysisAsText(const TaxpayerAnalysis& a)
{
    QString out = QStringLiteral("财务分析 %1 %2").arg(a.code, a.name).trimmed() + QLatin1Char('\n');
    out += headerFields(a.table).join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const AnalysisRow& r : a.table.rows)
        out += rowFields(r, false).join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const AnalysisFlag& f : a.table.flags)
        out += QStringLiteral("提示：") + f.text + QLatin1Char('\n');
    return out;
}

QString analysisAsCsv(const TaxpayerAnalysis& a)
{
    QString out = csvLine(headerFields(a.table));
    for (const AnalysisRow& r : a.table.rows)
        out += csvLine(rowFields(r, true));
    for (const AnalysisFlag& f : a.table.flags)
        out += csvLine({QStringLiteral("提示"), periodLabel(a.table.periods[f.column]), f.name, f.text});
    return out;
}

} // namespace orlimet::analysis
