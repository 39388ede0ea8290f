#pragma once
// The key figures of one stored period, read from its cells through the template's
// key map: each a number, or the reason it is not there.
#include "data/StoredReports.h"
#include "KeyFigureMap.h"
#include "data/ReportPeriod.h"

#include <QString>

#include <map>
#include <set>
#include <optional>

namespace orlimet::analysis {

// A number the analysis may lack; why says what is missing (shown on hover).
struct Num {
    std::optional<double> v;
    QString why;
    static Num of(double d) { return {d, QString()}; }
    static Num missing(const QString& reason) { return {std::nullopt, reason}; }
};

struct PeriodFigures {
    ReportPeriod period;
    std::map<QString, Num> closing; // every key figure: cumulative amount or closing balance
    std::map<QString, Num> opening; // balances: the opening balance of the year
    std::map<QString, QString> labels; // a figure's line label as the period's form prints it
    std::set<QString> inForm;       // the figures the period's form has a line for
    QString keysProblem;            // why the period's key figures cannot be read at all
    QString version;                // the report version it was stored in, as the lists name it
};

// "2009年1-6月".
QString periodLabel(const ReportPeriod& period);

// map is nullptr when the period's template has no key figures; mapProblem says why.
PeriodFigures figuresOfPeriod(const StoredPeriodCells& cells, const KeyFigureMap* map, const QString& mapProblem);

} // namespace orlimet::analysis
