#pragma once
// The data file's format number (the engine's user_version). A file of an older format
// is brought up to date on opening, after a safety copy; a file of a newer format is
// left untouched, since this program cannot know what the newer one changed.
#include <QDateTime>
#include <QString>

namespace orlimet {

// 1: text columns compare by Unicode case folding (indexes rebuilt in that order).
// 2: the report versions 2019年版 and 小企业会计准则 with their templates.
constexpr int kDataFileFormat = 2;

// The engine-level error of a file made by a newer program (see DataFileProblems).
QString newerFormatError(int found);
bool isNewerFormatError(const QString& engineText);

// The safety copy kept in folder before a file of format `from` is upgraded.
QString upgradeSafetyCopyPath(const QString& folder, int from, const QDateTime& moment);

} // namespace orlimet
