#pragma once
// A temporary program folder for tests: a fresh data file made from the delivered
// schema and reference scripts and keyed with the tests' key (TestKeys.h), the default
// settings file, and on request files
// copied from the built program folder (templates, for instance).
#include <QString>
#include <QTemporaryDir>

namespace orlimet {

class TestProgramFolder {
public:
    // withDataFile = false leaves the folder without a data file.
    explicit TestProgramFolder(bool withDataFile = true);

    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    QString dataFilePath() const;

    // Copies a file of the built program folder into this one; false when it is missing.
    bool copyFromProgramDir(const QString& name) const;

    // The key of the data files (the engine's form): see TestKeys.h.
    static QString dataFileKey();
    // Folder of schema.sql and reference.sql.
    static QString scriptsDir();
    static QStringList dataFileScripts();
    // The program folder the build produces.
    static QString builtProgramDir();

private:
    QTemporaryDir dir_;
};

} // namespace orlimet
