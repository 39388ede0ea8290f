#pragma once
// File-system calls that differ between systems: whether a name is a symbolic link
// (without following it) and making a file or folder the owner's alone.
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

} // namespace orlimet::platform
