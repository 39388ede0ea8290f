#pragma once
// Whether a file is a data file of this program, and the file moves that replace a
// file without ever leaving a half-written one under its name.
#include <QString>
#include <QStringList>

namespace orlimet {

// Empty text when the file opens with the key, passes the engine's integrity check and
// holds every table of the data file (as a table, not a view) with its columns and no
// trigger; otherwise what is wrong, in the engine's words where it has some.
QString dataFileProblem(const QString& path, const QString& key);
// The same checks on a file already open and keyed (one key derivation, not two).
// Pages: every page and row read (seconds on a file of millions of cells), for a file
// about to replace the data file or be kept as its backup. Structure: the tables,
// columns and triggers only, in bounded time, for a file opened to be read, where a
// damaged page still fails the statement that reads it.
class Database;
enum class CheckDepth { Pages, Structure };
QString openDataFileProblem(Database& db, CheckDepth depth = CheckDepth::Pages);

// Copies source to target, first removing a leftover target; no target remains on failure.
// The names of the tables every data file of this program holds.
QStringList dataFileTables();

bool copyFileFresh(const QString& source, const QString& target, QString* error);
// Renames from over to in one step, replacing an existing file.
bool renameReplacing(const QString& from, const QString& to, QString* error);

} // namespace orlimet
