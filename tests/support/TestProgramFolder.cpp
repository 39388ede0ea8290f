#include "TestProgramFolder.h"

#include "TestKeys.h"

#include "data/DataConnection.h"
#include "data/DataFileBuilder.h"
#include "data/Settings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orlimet {

namespace {

// Made once per test process from the scripts; each folder gets a copy.
QString pristineDataFile()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        const QString candidate = dir.filePath(DataConnection::fileName());
        QString error;
        if (!createDataFile(candidate, testkeys::engineKey(), TestProgramFolder::dataFileScripts(),
                            &error))
            ADD_FAILURE() << "cannot make the data file: " << error.toStdString();
        else
            path = candidate;
    }
    return path;
}

} // namespace

TestProgramFolder::TestProgramFolder(bool withDataFile)
{
    testkeys::install();
    if (!dir_.isValid()) {
        ADD_FAILURE() << "cannot make a temporary folder";
        return;
    }
    Settings(path()).writeDefaultsIfMissing();
    if (withDataFile) {
        const QString pristine = pristineDataFile();
        if (!pristine.isEmpty() && !QFile::copy(pristine, dataFilePath()))
            ADD_FAILURE() << "cannot copy the data file";
        testkeys::writeKeyFile(dataFilePath());
    }
}

QString TestProgramFolder::dataFileKey()
{
    return testkeys::engineKey();
}

QString TestProgramFolder::dataFilePath() const
{
    return dir_.filePath(DataConnection::fileName());
}

bool TestProgramFolder::copyFromProgramDir(const QString& name) const
{
    return QFile::copy(QDir(builtProgramDir()).filePath(name), filePath(name));
}

QString TestProgramFolder::scriptsDir()
{
    return QStringLiteral(ORLIMET_DATAFILE_SCRIPTS_DIR);
}

QStringList TestProgramFolder::dataFileScripts()
{
    const QDir d(scriptsDir());
    return {d.filePath(QStringLiteral("schema.sql")), d.filePath(QStringLiteral("reference.sql"))};
}

QString TestProgramFolder::builtProgramDir()
{
    return QStringLiteral(ORLIMET_PROGRAM_DIR);
}

} // namespace orlimet
