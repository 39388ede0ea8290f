#pragma once
// What a failure of the data file means to the person in front of the program: the
// engine's own text ("file is encrypted or is not a database") tells them nothing
// about the password setting, a wrong file, damage or rights, so a Chinese sentence
// saying what it means and what to do goes before it.
#include <QString>

namespace orlimet {

enum class DataFileProblem {
    WrongPassword, EmptyPassword, ForeignFile, Damaged, NotWritable, NewerFormat, UnknownFormat, UpgradeFailed, Other
};

// The kind of problem behind an engine message.
DataFileProblem classifyDataFileError(const QString& engineText);

// The explanation, a line break and then the engine's text (when there is one).
QString explainDataFileError(const QString& engineText, const QString& dataFilePath);

// The engine's word for an empty password setting, which the engine itself calls "not an error".
QString emptyPasswordText();

} // namespace orlimet
