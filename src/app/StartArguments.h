#pragma once
// The desktop program's command line: --version, --help and --data-folder DIR.
#include <QString>
#include <QStringList>

namespace orlimet {

struct StartArguments {
    bool version = false;
    bool help = false;
    QString dataFolder; // empty: the folder is chosen as DataFolders describes
    QString error;      // set when the line cannot be understood
};

// args without the program name (Qt's own options already taken out).
StartArguments parseStartArguments(const QStringList& args);

QString startUsage();

} // namespace orlimet
