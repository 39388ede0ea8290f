#pragma once
// The stored reports of the data file: the taxpayers of a user, the report headers
// (one per stored sheet and period), their cell rows, and the templates a version
// names. Every window, service and tool reads and writes these tables here, through
// the connection's one throwing statement helper, and only here is it decided whose
// rows count: the session's current user's — except the two facts that look at the
// rows of every user, named so at the call (periodStoredByAnyUser,
// headerIdsOfPeriodByAnyUser). Every value is a bound parameter; a failing statement
// throws DataError.
#include "ReportPeriod.h"

#include "workbook/CellTransfer.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace orlimet {

class Session;

// One stored period of one taxpayer, exactly as its headers hold it.
struct StoredPeriod {
    QString code;   // nsrbm
    QString year;   // date_year
    QString season; // date_season (a season code)
    bool operator==(const StoredPeriod& o) const
    {
        return code == o.code && year == o.year && season == o.season;
    }
};

// A search over the user's stored periods; an empty value is no condition.
struct PeriodFilter {
    QString code;
    QString year;
    QString season;
};

// One header of a stored sheet.
struct StoredHeader {
    QString id;
    QString sheetName;  // baobiao_name
    QString versionId;  // version
    QString createTime; // create_time
};

struct StoredTaxpayer {
    QString code;     // nsrbm
    QString name;     // nsrmc
    QString industry; // zchy
};

using SheetCells = std::map<std::pair<int, int>, QString>; // (row, column) -> stored text

// One stored period with some of the cells of its sheets.
struct StoredPeriodCells {
    ReportPeriod period;
    QString versionId;                     // first non-empty version of its headers
    std::map<QString, SheetCells> sheets;  // by tab name; the latest header wins
};

// A template of the catalogue.
struct StoredTemplate {
    QString versionId;
    QString fileName; // baobiao_name
    QString category; // baobiao_zl (an industry code)
};

class StoredReports {
public:
    explicit StoredReports(Session& session) : session_(session) {}

    // Users and their taxpayers.
    bool userExists(const QString& userName);
    // The current user's taxpayers, in the order the engine returns them.
    std::vector<StoredTaxpayer> taxpayers();
    QStringList taxpayerCodes();
    std::optional<StoredTaxpayer> taxpayer(const QString& code);
    // One t_nsrxx row and its t_baobiao_version row, together or not at all.
    void addTaxpayer(const QString& code, const QString& name, const QString& industryCode,
                     const QString& templateId);
    // zchy of the current user's first row of the taxpayer.
    void setIndustry(const QString& code, const QString& industryCode);

    // Versions: a taxpayer's assignment to a report template.
    // baobiao_id of the template assigned to the current user's taxpayer; empty when none.
    QString assignedTemplateId(const QString& code);
    // True when the current user has any assignment row for the taxpayer.
    bool versionAssigned(const QString& code);
    // Appends one assignment row of the current user (qybj "1").
    void addVersionAssignment(const QString& code, const QString& templateId);
    // The taxpayer's old assignment rows go and the new one comes, in one transaction.
    void replaceVersionAssignment(const QString& code, const QString& templateId);

    // Headers.
    // Greatest stored year taken as a number (0 when none) and greatest season in it.
    int latestYear(const QString& code);
    int latestSeason(const QString& code, int year);
    // Year and season of every header of the taxpayer, oldest header first (repeats included).
    std::vector<StoredPeriod> periodsOf(const QString& code);
    // Distinct (code, year, season) of the headers that match, in the order returned.
    std::vector<StoredPeriod> search(const PeriodFilter& filter);
    // Headers of one period, in the order returned.
    std::vector<StoredHeader> headersOfPeriod(const QString& code, const ReportPeriod& period);
    // version of the first header of the period; empty when none.
    QString savedVersionOf(const QString& code, const ReportPeriod& period);
    // id of the first header of the period with that sheet, any version; empty when none.
    QString headerIdOf(const QString& code, const ReportPeriod& period, const QString& sheetName);
    // id of the first header of the period with that version (an empty id included) and
    // sheet (an empty name is no condition); empty when none.
    QString headerIdOfVersion(const QString& code, const ReportPeriod& period, const QString& versionId,
                              const QString& sheetName);
    bool periodStored(const QString& code, const ReportPeriod& period);
    // The export's "saved first" check counts a period saved by any user.
    bool periodStoredByAnyUser(const QString& code, const ReportPeriod& period);
    // The numeric check reads the period's headers of every user, in the order returned.
    QStringList headerIdsOfPeriodByAnyUser(const QString& code, const ReportPeriod& period);
    // The same headers with their sheet names (version and time left empty).
    std::vector<StoredHeader> headersOfPeriodByAnyUser(const QString& code, const ReportPeriod& period);

    // Adds a header and returns the id the engine gave it.
    QString addHeader(const QString& code, const QString& sheetName, const QString& versionId,
                      const ReportPeriod& period, const QString& createTime);
    // Deletes the cell rows and then the headers of the period in one transaction: a
    // failure leaves the period whole and throws DataError. Returns the headers removed.
    int deletePeriod(const StoredPeriod& period);

    // Cell rows.
    // Stored cells of one header, in the order returned; a null value is empty, and row
    // or column is 0 where the stored one is no index (a file edited elsewhere).
    std::vector<CellEntry> cells(const QString& headerId);
    // Every stored period of the taxpayer whose year and season are numbers, oldest first,
    // with only the wanted cells of its sheets (by sheet: (row, column)).
    std::vector<StoredPeriodCells> periodCellsOf(const QString& code,
                                                 const std::map<QString, std::set<std::pair<int, int>>>& wanted);
    // Deletes every cell row of the header, then adds one row per cell, in order.
    void replaceCells(const QString& headerId, const std::vector<CellEntry>& cells);

    // The template catalogue.
    std::optional<StoredTemplate> templateById(const QString& id);
    // baobiao_name of the first template of the version and category; empty when none.
    QString templateFileOf(const QString& versionId, const QString& category);
    // baobiao_name of the first template of the version, any category; empty when none.
    QString templateFileOfVersion(const QString& versionId);

private:
    // Whose rows count: the current user's, in every statement but the two any-user facts.
    const QString& owner() const;

    Session& session_;
};

} // namespace orlimet
