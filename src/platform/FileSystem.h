#pragma once
// File-system calls that differ between systems: whether a name is a symbolic link
// (without following it), making a file or folder the owner's alone, and the checked
// write-sync-rename steps that put a whole file in place.
#include <QByteArray>
#include <QString>

namespace orlimet::platform {

// True when path itself is a symbolic link (dangling or not); never follows it.
bool isSymbolicLink(const QString& path);

// Read and write for the owner only: 0600 for a file, 0700 for a folder. A symbolic link
// is refused, never followed. False with *error (the system's words) on failure.
bool makeOwnerOnly(const QString& path, QString* error = nullptr);

// True when the file can be read or written by nobody but its owner (and belongs to the
// user running the program). A link or a missing file is false.
bool isOwnerOnly(const QString& path);

// Creates the folder (and missing parents); a folder made here is the owner's alone.
// An existing folder keeps its mode. False when it cannot be made.
bool makeOwnerOnlyFolder(const QString& path);

// Renames from to to in one step, replacing a file there. False with *error (the
// system's words) on failure.
bool renameReplacing(const QString& from, const QString& to, QString* error = nullptr);

// Writes bytes under a fresh temporary name beside target, syncs it, gives it target's
// permissions (the usual ones for a new name) unless ownerOnly keeps it 0600, renames it
// over target and syncs the folder. On failure the temporary file is gone and
// *errorNumber holds the system's error number.
bool replaceFileWith(const QString& target, const QByteArray& bytes, bool ownerOnly, int* errorNumber);

// Syncs a file finished by someone else, renames it over target and syncs the folder;
// on failure removes it, with the system's error number in *errorNumber.
bool commitFile(const QString& temporary, const QString& target, int* errorNumber);

} // namespace orlimet::platform
