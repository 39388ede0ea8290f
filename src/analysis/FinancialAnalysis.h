#pragma once
// The analysis table of one taxpayer: the key figures (cumulative for the year, the
// quarter's own amount, closing balances) and the review indicators for each stored
// period of a range, compared with the same period of the year before, and the flags
// a review looks at. A value that cannot be computed carries its reason instead.
#include "PeriodFigures.h"
#include "Thresholds.h"

#include <QString>

#include <optional>
#include <vector>

namespace orlimet::analysis {

enum class Unit { Amount, Percent, Ratio };

struct AnalysisCell {
    std::optional<double> value; // percent rows hold 12.5 for 12.5%
    QString reason;              // why there is no value
    QString flag;                // the flags raised on this cell, one per line
};

struct AnalysisRow {
    QString name;                // as shown: a key figure by its label in the newest period's form
    Unit unit = Unit::Amount;
    QString formula;
    QString explanation;
    bool heading = false;        // a section title without values
    std::vector<AnalysisCell> cells; // one per period of the table
    QString key;                 // the analysis's own name of the row (a key figure's name)
};

struct AnalysisFlag {
    int column = 0;   // period of the table
    QString name;     // the flag's name (the thresholds table)
    QString text;     // one line: period, what was found, the threshold
};

struct PeriodRange {
    std::optional<ReportPeriod> from, to;
    bool contains(const ReportPeriod& p) const;
};

struct AnalysisTable {
    std::vector<ReportPeriod> periods;
    std::vector<AnalysisRow> rows;
    std::vector<AnalysisFlag> flags;
    // The row shown under that name, else the row of that key; nullptr when none.
    const AnalysisRow* row(const QString& name) const;
};

// stored: every stored period of the taxpayer (the year before may lie outside the range).
AnalysisTable analyze(const std::vector<PeriodFigures>& stored, const PeriodRange& range,
                      const Thresholds& thresholds);

} // namespace orlimet::analysis
