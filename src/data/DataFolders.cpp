#include "DataFolders.h"

#include "DataConnection.h"
#include "DataFileCheck.h"
#include "Settings.h"
#include "platform/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orlimet {

namespace {

QString clean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Installed as PREFIX/bin/orlimet with its files in PREFIX/share/orlimet.
QString resourceDirOf(const QString& programDir)
{
    const QString share = clean(QDir(programDir).filePath(QStringLiteral("../share/orlimet")));
    return QFileInfo(share).isDir() ? share : clean(programDir);
}

bool copyIfMissing(const QString& from, const QString& to, QString* error)
{
    if (QFileInfo::exists(to) || !QFileInfo::exists(from))
        return true;
    // Two first starts at once: each copies under a name of its own, and the first to
    // finish gives the file its name; the other's copy is dropped, never renamed over a
    // file the first one may already be writing to.
    const QString part = to + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    if (!copyFileFresh(from, part, error)) {
        QFile::remove(part);
        return QFileInfo::exists(to);
    }
    // The delivered copy is read-only for everyone; the user's own is the user's alone.
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool named = QFile::rename(part, to);
    QFile::remove(part);
    if (!named && !QFileInfo::exists(to)) {
        if (error)
            *error = QStringLiteral("无法命名为“%1”").arg(QDir::toNativeSeparators(to));
        return false;
    }
    return true;
}

} // namespace

QString DataFolders::pristineDataFile() const
{
    return QDir(resourceDir).filePath(DataConnection::fileName());
}

QString DataFolders::dataFile() const
{
    return QDir(dataDir).filePath(DataConnection::fileName());
}

DataFolders resolveDataFolders(const FolderInputs& in)
{
    DataFolders f;
    f.resourceDir = resourceDirOf(in.programDir);
    if (!in.commandLineDir.isEmpty()) {
        f.dataDir = clean(in.commandLineDir);
        f.kind = DataFolders::Kind::Chosen;
        return f;
    }
    const QFileInfo program(in.programDir);
    if (program.isDir() && program.isWritable()
        && QFileInfo::exists(QDir(in.programDir).filePath(DataConnection::fileName()))) {
        f.dataDir = clean(in.programDir);
        f.kind = DataFolders::Kind::Portable;
        return f;
    }
    const QString chosen = Settings(in.userDataDir).dataFolder();
    if (!chosen.isEmpty()) {
        f.dataDir = clean(QDir(in.userDataDir).filePath(chosen));
        f.kind = DataFolders::Kind::Chosen;
        return f;
    }
    f.dataDir = clean(in.userDataDir);
    f.kind = DataFolders::Kind::UserData;
    return f;
}

bool prepareDataFolder(const DataFolders& folders, QString* error)
{
    // A folder made here is the owner's alone; the user's own data folder always is
    // (a chosen folder, a shared drive say, keeps the mode it was given).
    if (!platform::makeOwnerOnlyFolder(folders.dataDir)
        || (folders.kind == DataFolders::Kind::UserData && !platform::makeOwnerOnly(folders.dataDir))) {
        if (error)
            *error = QStringLiteral("无法建立数据文件夹“%1”").arg(QDir::toNativeSeparators(folders.dataDir));
        return false;
    }
    if (clean(folders.dataDir) == clean(folders.resourceDir))
        return true;
    QString why;
    const bool done = copyIfMissing(QDir(folders.resourceDir).filePath(Settings::fileName()),
                                    QDir(folders.dataDir).filePath(Settings::fileName()), &why)
        && copyIfMissing(folders.pristineDataFile(), folders.dataFile(), &why);
    if (!done && error)
        *error = QStringLiteral("无法把初始数据文件复制到数据文件夹“%1”：%2").arg(QDir::toNativeSeparators(folders.dataDir), why);
    return done;
}

} // namespace orlimet
