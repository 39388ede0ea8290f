#pragma once
// What the commands that work on one stored period share: reading
// "DATAFILE --user NAME --taxpayer CODE --period YEAR-MONTHRANGE [--settings FILE]"
// (plus options of their own), and opening the data file with the settings beside it.
#include "data/Session.h"
#include "validation/ValidateModel.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

namespace orlimet::tool {

struct StoredPeriodArgs {
    QString dataFile;
    QString user;
    QString taxpayerCode;
    QString year;
    QString seasonCode;
    QString settingsFile;
    QMap<QString, QString> options; // the command's own options, by name ("--to")
    QStringList flags;              // the command's own options without a value given ("--csv")
};

// False with a one-line message (naming the usage) when the arguments are not complete.
// withTaxpayer false: commands over every taxpayer of the user (no --taxpayer).
bool parseStoredPeriodArgs(const QStringList& args, const QStringList& ownOptions, const char* usage,
                           StoredPeriodArgs* out, QString* error, bool withTaxpayer = true,
                           const QStringList& ownFlags = {});
// The data file opened with the password of its settings (keyed once), the user set;
// nullptr with a message when the file, the settings file or the password does not do.
std::unique_ptr<Session> openStoredPeriodSession(const StoredPeriodArgs& a, QString* error);
// One line per value the numeric check refused.
void printRejected(QTextStream& err, const std::vector<NonNumericValue>& rejected);

} // namespace orlimet::tool
