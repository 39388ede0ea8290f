#pragma once
// A report set's period as the data file keeps it: the year text (date_year, "2009") and
// the season code (date_season, "1" to "4", "4" being the whole year).
#include <QString>

namespace orlimet {

struct ReportPeriod {
    QString year;
    QString season;

    // From the period boxes: the year text and a month range ("1-3" ... "1-12").
    static ReportPeriod fromMonthRange(const QString& yearText, const QString& monthRange);
    static ReportPeriod of(int year, int season) { return {QString::number(year), QString::number(season)}; }

    int yearNumber() const { return year.toInt(); }
    int seasonNumber() const { return season.toInt(); }
    // Both parts given.
    bool isComplete() const { return !year.isEmpty() && !season.isEmpty(); }
    bool operator==(const ReportPeriod& o) const { return year == o.year && season == o.season; }
};

} // namespace orlimet
