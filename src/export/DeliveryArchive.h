#pragma once
// The delivery archive: four values-only one-sheet .xls copies, each scrambled with
// jiami and packed into a ZIP under its bare name. Everything is built in memory and
// the archive reaches the disk whole, under a temporary name renamed into place, so a
// failure leaves the chosen folder as it was.
#include "ExportNames.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace orlimet {

class Workbook;

// Every byte XOR key, in place; twice restores the bytes.
void jiami(QByteArray& bytes, quint8 key);

struct ArchiveEntry {
    QString name;
    QByteArray bytes;
};

// A ZIP of the entries in the given order. false and *error when libzip fails.
bool zipEntries(const std::vector<ArchiveEntry>& entries, QByteArray* zip, QString* error);
// What an archive may hold before anything is inflated: a delivery archive holds four
// sheet files of some ten kilobytes each, so these leave ample room and still bound
// the memory a hostile archive (a "ZIP bomb") can claim.
struct ArchiveLimits {
    int maxEntries = 16;
    qint64 maxEntryBytes = 16 * 1024 * 1024;
    qint64 maxTotalBytes = 32 * 1024 * 1024;
};

// The entries of a ZIP in stored order; false and *error when the bytes are no ZIP or an
// entry cannot be read. The entry count, each entry's stated size and their total are
// checked against the limits before any entry is inflated, and an entry that inflates
// past its stated size is refused.
bool unzipEntries(const QByteArray& zip, std::vector<ArchiveEntry>* entries, QString* error,
                  const ArchiveLimits& limits = {});

// The bytes under path, replacing an older file only once the new one is complete;
// on failure nothing is left behind. *error names the file and the system's reason.
bool writeFileWhole(const QString& path, const QByteArray& bytes, QString* error);

// The per-sheet copies of the workbook (values only, formats kept, unprotected, one
// sheet under its tab name), in the order of exportSheets(), each scrambled.
// false and *error naming the file when a sheet is missing or cannot be written.
bool scrambledSheetCopies(const Workbook& workbook, const DeliveryNames& names, quint8 key,
                          std::vector<ArchiveEntry>* entries, QString* error);

struct DeliveryOutcome {
    bool ok = false;
    QString archivePath;
    QString error; // for the user: the file and the reason
    // The archive was complete but the folder refused it (full disk, no right to
    // write): the next archive into that folder would fail alike.
    bool writeFailed = false;
};

// The whole export after its checks: names checked, copies, scrambling, ZIP, the
// archive written whole.
DeliveryOutcome writeDeliveryArchive(const Workbook& workbook, const DeliveryNames& names, quint8 key);

} // namespace orlimet
