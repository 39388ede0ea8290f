#pragma once
// Running one of our command-line programs as a process, as a user or a script would.
#include <QString>
#include <QStringList>

namespace orlimet {

struct ToolRun {
    int exitCode = -1;
    QString out, err; // standard output and standard error, as UTF-8
};

// Fails the test when the program does not finish within timeoutMs.
ToolRun runProgram(const QString& program, const QStringList& args, int timeoutMs = 120000);

} // namespace orlimet
