#pragma once
// The one way the program writes a file: under a temporary name in the same folder,
// every write and the sync checked, then renamed over the target in one step. A
// failure leaves the folder as it was and says why in words (full disk, no
// permission, ...), never a half-written file under the target's name.
#include <QByteArray>
#include <QString>

namespace orlimet {

// Writes bytes as the whole content of path; on failure *error says why (the caller
// names the file in its own words).
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

// The same for a file only its owner may read (a key file): mode 0600 from its first byte.
bool writeOwnerOnlyFile(const QString& path, const QByteArray& bytes, QString* error);

// Moves a finished file (written and closed by someone else, e.g. the database
// engine, under a temporary name in the target's folder) into place: syncs it,
// renames it over target and syncs the folder. The temporary file is removed on failure.
bool commitFinishedFile(const QString& temporary, const QString& target, QString* error);

// The words for a system error number, in the program's language.
QString fileErrorText(int errorNumber);

} // namespace orlimet
