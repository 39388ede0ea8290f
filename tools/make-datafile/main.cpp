// Delivers the data file into a program folder: writes the default settings file when
// there is none, then makes financialForm.mdb from the schema and reference scripts,
// keyed with the settings' database password. An existing data file is never touched.
//
// usage: make-datafile PROGRAM_DIR SCRIPT...
#include "data/DataConnection.h"
#include "data/DataFileBuilder.h"
#include "data/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: make-datafile PROGRAM_DIR SCRIPT...\n");
        return 2;
    }
    const QString programDir = args.at(0);
    if (!QDir().mkpath(programDir)) {
        std::fprintf(stderr, "make-datafile: cannot make %s\n", qPrintable(programDir));
        return 1;
    }
    const orlimet::Settings settings(programDir);
    if (!settings.writeDefaultsIfMissing()) {
        std::fprintf(stderr, "make-datafile: cannot write %s\n", qPrintable(settings.filePath()));
        return 1;
    }
    const QString dataFile = QDir(programDir).filePath(orlimet::DataConnection::fileName());
    if (QFileInfo::exists(dataFile))
        return 0; // the user's data lives there
    QString error;
    // The delivered file carries the public password; the program gives each copy a key
    // of its own at its first start. A password set in the settings on purpose keys it.
    const QString password = settings.databasePassword().isEmpty() ? orlimet::Settings::defaultDatabasePassword()
                                                                   : settings.databasePassword();
    if (!orlimet::createDataFile(dataFile, password, args.mid(1), &error)) {
        std::fprintf(stderr, "make-datafile: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("make-datafile: wrote %s\n", qPrintable(dataFile));
    return 0;
}
