#pragma once
// The report versions that came after the first data-file format: their rows in the
// version list (t_year_dm) and the template catalogue (t_baobiao). A new data file gets
// them from the delivered reference data; an older file gains them when it is upgraded.
namespace orlimet {

class Database;

// Adds each version and each template row that the file lacks (matched by version id and
// industry, so a file that has some of them keeps its own). False when a statement fails.
bool addLaterReportVersions(Database& db);

} // namespace orlimet
