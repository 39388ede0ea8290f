#pragma once
// A taxpayer code read from the data file becomes part of file names (the
// verification-message file, export and save-as names). A hostile or damaged data
// file could hold "../x" or a separator there: every file name made from a code
// asks here first.
#include <QString>

namespace orlimet {

// Empty when the code can stand in a file name inside the chosen folder; otherwise why
// not (empty, ".", "..", a separator or another character no file name may hold, a
// leading or trailing space or dot).
QString codeFileNameProblem(const QString& code);

} // namespace orlimet
