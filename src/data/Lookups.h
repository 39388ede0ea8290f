#pragma once
// Shared lookups of the reference tables: the two forms of a reporting period, report
// versions and their templates, and column letters. (Whatever a user stored — taxpayers,
// headers, cells, assigned templates — is read through StoredReports.)
//
// The database routines call ensureConnection first, bind every value as a parameter,
// read the first row the engine returns, and give empty text when there is none.
// A failing open or statement throws DataError with the engine's description.
#include <QString>
#include <QStringList>

namespace orlimet {

class Session;

// "1-3" -> "1", "1-6" -> "2", "1-9" -> "3", "1-12" and "1-1" -> "4"; other text unchanged.
QString monthRangeToSeason(const QString& monthRange);
// month_range of the t_month_dm row of the season code.
QString seasonToMonthRange(Session& session, const QString& seasonCode);

// version_id of the t_year_dm row whose label (year) equals the text.
QString versionIdOfLabel(Session& session, const QString& label);
// version_id of every t_year_dm row, in the order the rows come.
QStringList versionIds(Session& session);
// Label (year) of the t_year_dm row with that version_id.
QString versionLabelOfId(Session& session, const QString& versionId);
// id of the t_baobiao row with that version_id and category (baobiao_zl).
QString templateIdOfVersion(Session& session, const QString& versionId, const QString& category);

// Labels of t_year_dm for every template row of the industry, the newest version first
// (by version id), duplicates kept, blank and missing labels skipped.
QStringList versionLabelsForIndustry(Session& session, const QString& industryCode);

// t_cy.cymc of the industry, in id order (the product drop-down's items).
QStringList productNames(Session& session, const QString& industry);

// "3" -> "C", "10" -> "J", "27" -> "AA": the letters of any column; empty text for
// anything that is no column number.
QString columnLetterOf(const QString& columnNumber);
// "A".."H" -> 1..8, compared exactly; anything else 0.
int columnNumberOf(const QString& columnLetter);

} // namespace orlimet
