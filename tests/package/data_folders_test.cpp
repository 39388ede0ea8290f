// Where the data lives: an installed program (read-only folder, files in share/orlimet),
// a portable folder, a folder named on the command line or in the user's settings; and
// the first start that copies the delivered data file without opening it.
#include "TestProgramFolder.h"
#include "app/DataFileBackup.h"
#include "app/StartArguments.h"
#include "ScriptedUiServices.h"
#include "data/DataFolders.h"
#include "data/Session.h"
#include "data/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlimet;

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// PREFIX/bin (the program) and PREFIX/share/orlimet (its files) in a temporary root,
// plus a home with a user data folder.
struct InstalledTree {
    QTemporaryDir root;
    QString bin = root.filePath("usr/bin");
    QString share = root.filePath("usr/share/orlimet");
    QString userData = root.filePath("home/.local/share/Orlimet");
    TestProgramFolder delivered; // a data file to deliver

    InstalledTree()
    {
        QDir().mkpath(bin);
        QDir().mkpath(share);
        QFile::copy(delivered.dataFilePath(), QDir(share).filePath(DataConnection::fileName()));
        QFile::setPermissions(QDir(share).filePath(DataConnection::fileName()), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
};

} // namespace

TEST(DataFolders, EachKindOfProgramFolderFindsItsDataFolder)
{
    InstalledTree t;
    TestProgramFolder portable;
    TestProgramFolder noData(false);
    QTemporaryDir chosen;
    QTemporaryDir readOnlyWithData;
    QFile::copy(portable.dataFilePath(), QDir(readOnlyWithData.path()).filePath(DataConnection::fileName()));
    QFile::setPermissions(readOnlyWithData.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool root = QFileInfo(readOnlyWithData.path()).isWritable(); // root writes anywhere

    struct Case {
        const char* name;
        FolderInputs in;
        QString resources;
        QString data;
        DataFolders::Kind kind;
    };
    const Case cases[] = {
        {"installed", {t.bin, t.userData, {}}, t.share, t.userData, DataFolders::Kind::UserData},
        {"installed, --data-folder", {t.bin, t.userData, chosen.path()}, t.share, chosen.path(), DataFolders::Kind::Chosen},
        {"portable", {portable.path(), t.userData, {}}, portable.path(), portable.path(), DataFolders::Kind::Portable},
        {"portable, --data-folder", {portable.path(), t.userData, chosen.path()}, portable.path(), chosen.path(),
         DataFolders::Kind::Chosen},
        {"writable but no data file", {noData.path(), t.userData, {}}, noData.path(), t.userData,
         DataFolders::Kind::UserData},
    };
    for (const Case& c : cases) {
        const DataFolders f = resolveDataFolders(c.in);
        EXPECT_EQ(f.resourceDir, QDir::cleanPath(c.resources)) << c.name;
        EXPECT_EQ(f.dataDir, QDir::cleanPath(c.data)) << c.name;
        EXPECT_EQ(f.kind, c.kind) << c.name;
    }
    if (!root) {
        const DataFolders f = resolveDataFolders({readOnlyWithData.path(), t.userData, {}});
        EXPECT_EQ(f.dataDir, QDir::cleanPath(t.userData)) << "a read-only folder with a data file is not portable";
    }
    QFile::setPermissions(readOnlyWithData.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(DataFolders, TheUsersSettingNamesAnotherFolder)
{
    InstalledTree t;
    QDir().mkpath(t.userData);
    QTemporaryDir shared;
    {
        QSettings s(QDir(t.userData).filePath(Settings::fileName()), QSettings::IniFormat);
        s.setValue("paths/dataFolder", shared.path());
    }
    DataFolders f = resolveDataFolders({t.bin, t.userData, {}});
    EXPECT_EQ(f.dataDir, QDir::cleanPath(shared.path()));
    EXPECT_EQ(f.kind, DataFolders::Kind::Chosen);
    // The command line wins over the setting.
    QTemporaryDir other;
    f = resolveDataFolders({t.bin, t.userData, other.path()});
    EXPECT_EQ(f.dataDir, QDir::cleanPath(other.path()));
}

TEST(DataFolders, FirstStartCopiesTheDeliveredFileAndLaterStartsKeepTheUsers)
{
    InstalledTree t;
    const QString delivered = QDir(t.share).filePath(DataConnection::fileName());
    const QByteArray before = digest(delivered);
    const DataFolders f = resolveDataFolders({t.bin, t.userData, {}});
    QString error;
    ASSERT_TRUE(prepareDataFolder(f, &error)) << error.toStdString();
    ASSERT_TRUE(QFileInfo::exists(f.dataFile()));
    EXPECT_TRUE(QFileInfo(f.dataFile()).isWritable());

    {
        Session session(f);
        EXPECT_EQ(session.connection().path(), f.dataFile());
        EXPECT_EQ(session.settings().filePath(), QDir(t.userData).filePath(Settings::fileName()));
        EXPECT_EQ(session.programFile("report1.xlsx"), QDir(t.share).filePath("report1.xlsx"));
        ASSERT_TRUE(session.connection().openConnection(&error)) << error.toStdString();
        ASSERT_TRUE(session.connection().exec("INSERT INTO t_user_info (user_name, password, user_type) VALUES ('a', 'x', '1')").ok);
        // The backup and every file the program writes follow the data folder.
        ScriptedUiServices ui;
        DataFileBackup backup(session, ui);
        EXPECT_EQ(backup.backupFolder(), QDir(t.userData).filePath("备份"));
        EXPECT_TRUE(backup.backup());
        EXPECT_TRUE(QFileInfo::exists(QDir(t.userData).filePath("备份/financialForm.mdb")));
        EXPECT_EQ(session.dataFolderFile("1234.txt"), QDir(t.userData).filePath("1234.txt"));
    }
    EXPECT_EQ(digest(delivered), before) << "the delivered file is never opened in place";
    EXPECT_FALSE(QFileInfo::exists(QDir(t.bin).filePath(DataConnection::fileName())));

    // A second start (or a newer package with another delivered file) keeps the user's file.
    const QByteArray users = digest(f.dataFile());
    QFile::remove(delivered);
    QFile::copy(TestProgramFolder().dataFilePath(), delivered);
    ASSERT_TRUE(prepareDataFolder(f, &error));
    EXPECT_EQ(digest(f.dataFile()), users);
}

TEST(DataFolders, AFolderThatCannotBeMadeIsSaidInWords)
{
    InstalledTree t;
    QFile blocker(t.root.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const DataFolders f = resolveDataFolders({t.bin, t.userData, t.root.filePath("file/data")});
    QString error;
    EXPECT_FALSE(prepareDataFolder(f, &error));
    EXPECT_TRUE(error.contains("无法建立数据文件夹")) << error.toStdString();
}

TEST(StartArguments, TheCommandLineIsReadOrRefused)
{
    struct Case {
        QStringList args;
        bool version;
        QString folder;
        bool error;
    };
    const Case cases[] = {
        {{}, false, {}, false},
        {{"--version"}, true, {}, false},
        {{"--data-folder", "/srv/报表"}, false, "/srv/报表", false},
        {{"--data-folder=/srv/x"}, false, "/srv/x", false},
        {{"--data-folder"}, false, {}, true},
        {{"--data-folder="}, false, {}, true},
        {{"--data-fodler", "/x"}, false, {}, true},
    };
    for (const Case& c : cases) {
        const StartArguments a = parseStartArguments(c.args);
        EXPECT_EQ(a.version, c.version) << c.args.join(' ').toStdString();
        EXPECT_EQ(a.dataFolder, c.folder) << c.args.join(' ').toStdString();
        EXPECT_EQ(!a.error.isEmpty(), c.error) << c.args.join(' ').toStdString();
    }
}
