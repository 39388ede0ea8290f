#pragma once
// The queries of the verification: report headers and stored cells of saved periods.
// Every value is a bound parameter; every query is limited to the session's current
// user, except the numeric check's, which reads a period of every user. A failing
// statement throws DataError.
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace orlimet {

class Session;

class ValidationStore {
public:
    explicit ValidationStore(Session& session) : session_(session) {}

    struct StoredValue {
        QString row;    // row_num as text
        QString column; // col_num as text
        QString value;  // empty for an empty or null value
    };
    struct StoredPeriod {
        QString year;
        QString season;
    };

    // id of the current user's first header of the report and period; empty when none.
    QString reportContentId(const QString& code, const QString& reportName, const QString& year,
                            const QString& season);
    // ids of every header of the taxpayer and period, of every user, in the order returned.
    QStringList headerIdsOfPeriodAnyUser(const QString& code, const QString& year, const QString& season);
    // Stored cells of one header, in the order returned.
    std::vector<StoredValue> cellsOf(const QString& headerId);
    // Year and season of every header of the current user for the taxpayer, oldest header first.
    std::vector<StoredPeriod> headerPeriods(const QString& code);

    bool userExists(const QString& userName);
    // zchy of the current user's taxpayer; false when the taxpayer is not the user's.
    bool taxpayerIndustry(const QString& code, QString* industry);
    // baobiao_name of the first template of the version and category; empty when none.
    QString templateFileOf(const QString& versionId, const QString& category);

private:
    Session& session_;
};

} // namespace orlimet
