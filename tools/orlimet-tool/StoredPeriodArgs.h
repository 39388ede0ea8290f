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
#include <optional>
#include <vector>

namespace orlimet::tool {

struct StoredPeriodArgs {
    QString dataFile;
    QString user;
    QString taxpayerCode;
    QString year;
    QString seasonCode;
    QString settingsFile;
    QString keyFile; // --key-file: the data file's key as 64 hex digits, readable by its owner only
    QMap<QString, QString> options; // the command's own options, by name ("--to")
    QStringList flags;              // the command's own options without a value given ("--csv")
};

// False with a one-line message (naming the usage) when the arguments are not complete.
// withTaxpayer false: commands over every taxpayer of the user (no --taxpayer).
bool parseStoredPeriodArgs(const QStringList& args, const QStringList& ownOptions, const char* usage,
                           StoredPeriodArgs* out, QString* error, bool withTaxpayer = true,
                           const QStringList& ownFlags = {});
// The data file opened the way the program finds its key (a password set in its
// settings, else the installation's stored key, else the public password of older
// files) or with the key of --key-file; the user set. nullptr with a one-line message
// when the file, the settings file or the key does not do. Nothing re-keys the file.
std::unique_ptr<Session> openStoredPeriodSession(const StoredPeriodArgs& a, QString* error);
// The key in a --key-file: 64 hex digits, the file readable by its owner only; nothing
// with a one-line *error otherwise.
std::optional<QByteArray> readKeyFile(const QString& path, QString* error);
// One line per value the numeric check refused.
void printRejected(QTextStream& err, const std::vector<NonNumericValue>& rejected);

} // namespace orlimet::tool
