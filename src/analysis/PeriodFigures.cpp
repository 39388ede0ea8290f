#include "PeriodFigures.h"

#include "KeyFigureNames.h"
#include "validation/StoredNumber.h"

namespace orlimet::analysis {

namespace {

const char* const kMonthRanges[] = {"1-3", "1-6", "1-9", "1-12"};

Num cellNumber(const StoredPeriodCells& cells, const QString& sheet, int row, int column)
{
    const auto s = cells.sheets.find(sheet);
    if (s == cells.sheets.end())
        return Num::missing(QStringLiteral("%1未保存%2").arg(periodLabel(cells.period), sheet));
    const auto c = s->second.find({row, column});
    // A stored sheet keeps every cell of its input ranges; a line left blank is nothing to report.
    if (c == s->second.end() || c->second.trimmed().isEmpty())
        return Num::of(0);
    const std::optional<double> d = storedNumber(c->second);
    if (!d)
        return Num::missing(QStringLiteral("%1%2第%3行第%4列的值“%5”不是数字")
                                .arg(periodLabel(cells.period), sheet)
                                .arg(row)
                                .arg(column)
                                .arg(c->second));
    return Num::of(*d);
}

} // namespace

QString periodLabel(const ReportPeriod& period)
{
    const int s = period.seasonNumber();
    const QString range = s >= 1 && s <= 4 ? QLatin1String(kMonthRanges[s - 1]) : period.season;
    return period.year + QStringLiteral("年") + range + QStringLiteral("月");
}

PeriodFigures figuresOfPeriod(const StoredPeriodCells& cells, const KeyFigureMap* map, const QString& mapProblem)
{
    PeriodFigures out;
    out.period = cells.period;
    if (!map)
        out.keysProblem = mapProblem.isEmpty() ? QStringLiteral("报表模板没有关键项目定义") : mapProblem;
    for (const auto& n : kKeyFigureNames) {
        const QString name = QString::fromUtf8(n.name);
        const KeyCell* key = map ? map->find(name) : nullptr;
        if (key)
            out.inForm.insert(name);
        if (key && !key->label.isEmpty())
            out.labels[name] = key->label;
        if (!key) {
            const Num none = Num::missing(!map ? out.keysProblem
                                               : QStringLiteral("%1的报表格式没有“%2”这一行")
                                                     .arg(periodLabel(cells.period), name));
            out.closing[name] = none;
            out.opening[name] = none;
            continue;
        }
        out.closing[name] = cellNumber(cells, key->sheet, key->row, key->column);
        if (key->openingColumn > 0)
            out.opening[name] = cellNumber(cells, key->sheet, key->row, key->openingColumn);
        else
            out.opening[name] = Num::missing(QStringLiteral("报表模板未定义“%1”的年初数").arg(name));
    }
    return out;
}

} // namespace orlimet::analysis
