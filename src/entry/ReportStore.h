#pragma once
// The queries of the report entry window: taxpayers of the current user, stored periods,
// headers and cells of saved report sheets. Every value is a bound parameter; every
// query is limited to the session's current user. A failing statement throws DataError.
#include "PreviousPeriodPlan.h"

#include "data/ReportPeriod.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orlimet {

class Session;

class ReportStore {
public:
    explicit ReportStore(Session& session) : session_(session) {}

    struct Taxpayer {
        QString name;     // nsrmc
        QString industry; // zchy
    };
    struct Header {
        QString id;
        QString sheetName;
    };
    struct Template {
        QString versionId;
        QString fileName;
    };

    // Taxpayer codes of the current user in the order the engine returns them.
    QStringList taxpayerCodes();
    std::optional<Taxpayer> taxpayer(const QString& code);

    // Greatest stored year taken as a number (0 when none) and greatest season in it.
    int latestYear(const QString& code);
    int latestSeason(const QString& code, int year);

    // Headers of one stored period, in the order returned.
    std::vector<Header> headersOfPeriod(const QString& code, const ReportPeriod& period);
    // Stored cells of one header, in the order returned.
    std::vector<CellEntry> storedCells(const QString& headerId);

    // Id of the first header of the period with that version (and sheet, when not empty); "0" when none.
    QString findContentId(const QString& code, const QString& sheetName, const QString& versionId,
                          const ReportPeriod& period);
    // True when any header of the current user exists for the taxpayer and period.
    bool periodStored(const QString& code, const ReportPeriod& period);
    // Adds a header and returns the id the engine gave it.
    QString addHeader(const QString& code, const QString& sheetName, const QString& versionId,
                      const ReportPeriod& period, const QString& createTime);
    // Deletes every cell row of the header, then adds one row per cell, in order.
    void replaceCells(const QString& headerId, const std::vector<CellEntry>& cells);

    std::optional<Template> templateById(const QString& id);
    // baobiao_name of the first template of the version and category; empty when none.
    QString templateFileOf(const QString& versionId, const QString& category);
    // t_cy.cymc of the industry, in id order.
    QStringList productNames(const QString& industry);

private:
    Session& session_;
};

} // namespace orlimet
