#pragma once
// The large data files of the benchmarks: built once, in one transaction, and kept
// where the benchmark says, so a rerun measures rather than builds.
#include <QString>
#include <QStringList>

namespace orlimet::bench {

// The schema and reference-data scripts a new data file is made from.
QStringList dataFileScripts();

// Unless path exists: a new data file there with, for each code, a taxpayer of user
// "bench" (industry 1, template 1 assigned) and 40 stored periods (2009-2018) of five
// 2007 sheets with 500 cells each (rows 4-128, columns C-F; numbers that depend on the
// taxpayer's place in codes, the period and the cell). Built under another name and
// renamed, so a build cut short is never taken for a finished file. False on failure.
bool ensureBulkDataFile(const QString& path, const QStringList& codes);

} // namespace orlimet::bench
