#pragma once
// What the analysis reads from the data file: the current user's stored periods of one
// taxpayer with their cells, in two queries for the whole taxpayer (headers, then the
// cells of every header through the index on bb_content_id), never one per period.
// A failing statement throws DataError.
#include "data/ReportPeriod.h"

#include <QString>
#include <QStringList>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace orlimet {
class Session;
}

namespace orlimet::analysis {

using SheetCells = std::map<std::pair<int, int>, QString>; // (row, column) -> stored text

struct StoredPeriodCells {
    ReportPeriod period;
    QString versionId;                     // first non-empty version of its headers
    std::map<QString, SheetCells> sheets;  // by tab name; the latest header wins
};

struct TaxpayerInfo {
    QString name;     // nsrmc
    QString industry; // zchy
    bool found = false;
};

class AnalysisStore {
public:
    explicit AnalysisStore(Session& session) : session_(session) {}

    TaxpayerInfo taxpayer(const QString& code);
    // Codes and names of the current user's taxpayers, in the order returned.
    std::vector<std::pair<QString, QString>> taxpayers();
    // Every stored period of the taxpayer, oldest first, with the wanted cells of its sheets
    // (by sheet: (row, column)); the rest is never read.
    std::vector<StoredPeriodCells> storedPeriods(const QString& code,
                                                 const std::map<QString, std::set<std::pair<int, int>>>& wanted);
    // The template file of a version for the industry, else the version's first one.
    QString templateFileOf(const QString& versionId, const QString& industry);

private:
    Session& session_;
};

} // namespace orlimet::analysis
