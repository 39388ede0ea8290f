#pragma once
// The queries of the two history windows: the stored periods of the current user,
// the headers of one period, and the deletion of a period. Every value is a bound
// parameter and every statement is limited to the session's current user. A failing
// statement throws DataError.
#include <QString>
#include <QStringList>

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

// What the viewer shows of a period.
struct PeriodDetails {
    QString versionId;      // first non-empty version of its headers
    QString createTime;     // first non-empty create_time
    QStringList sheetNames; // baobiao_name of every header, in the order returned
};

// The search of the history management window; an empty value is no condition.
struct PeriodFilter {
    QString code;
    QString year;
    QString season;
};

class HistoryStore {
public:
    explicit HistoryStore(Session& session) : session_(session) {}

    // Year and season of every header of the taxpayer, in the order returned (repeats included).
    std::vector<StoredPeriod> headerPeriodsOf(const QString& code);
    PeriodDetails details(const StoredPeriod& period);
    // Taxpayer codes of the current user, in the order returned.
    QStringList taxpayerCodes();
    // Distinct (code, year, season) of the user's headers that match, in the order returned.
    std::vector<StoredPeriod> search(const PeriodFilter& filter);
    // Deletes the cell rows and then the headers of the period in one transaction: a
    // failure leaves the period whole and throws DataError. Returns the headers removed.
    int deletePeriod(const StoredPeriod& period);

private:
    Session& session_;
};

} // namespace orlimet
