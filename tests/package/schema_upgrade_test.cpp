// A data file of an older format is upgraded in place on opening, after a safety copy
// in 备份; one of a newer format is refused unchanged.
#include "TestProgramFolder.h"
#include "data/DataConnection.h"
#include "data/DataFileProblems.h"
#include "data/Database.h"
#include "data/SchemaVersion.h"
#include "data/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orlimet;

namespace {

const QString kKey = TestProgramFolder::dataFileKey();

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

void setFormat(const QString& path, int format)
{
    Database db;
    ASSERT_TRUE(db.open(path, kKey));
    ASSERT_TRUE(db.exec(QString("PRAGMA user_version = %1").arg(format)).ok);
}

QStringList safetyCopies(const TestProgramFolder& folder)
{
    return QDir(folder.filePath("备份")).entryList({"升级前备份_v*.mdb"}, QDir::Files);
}

} // namespace

TEST(DataFileFormat, ANewFileCarriesThePresentFormat)
{
    TestProgramFolder folder;
    Database db;
    ASSERT_TRUE(db.open(folder.dataFilePath(), kKey));
    EXPECT_EQ(db.exec("PRAGMA user_version").rows.front().first().toInt(), kDataFileFormat);
    EXPECT_FALSE(QDir(folder.filePath("备份")).exists()) << "no upgrade, no copy";
}

TEST(DataFileFormat, AnOlderFileIsUpgradedAfterASafetyCopy)
{
    TestProgramFolder folder;
    {
        Database db;
        ASSERT_TRUE(db.open(folder.dataFilePath(), kKey));
        ASSERT_TRUE(db.exec("INSERT INTO t_user_info (user_name, password, user_type) VALUES ('老用户', 'x', '1')").ok);
    }
    setFormat(folder.dataFilePath(), 0);

    DataConnection connection(folder.dataFilePath(), kKey);
    QString error;
    ASSERT_TRUE(connection.openConnection(&error)) << error.toStdString();
    EXPECT_EQ(connection.exec("PRAGMA user_version").rows.front().first().toInt(), kDataFileFormat);
    EXPECT_EQ(connection.exec("SELECT user_name FROM t_user_info").firstText("user_name"), "老用户");
    connection.close();

    const QStringList copies = safetyCopies(folder);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].startsWith("升级前备份_v0_"));
    const QString copy = QDir(folder.filePath("备份")).filePath(copies[0]);
    {
        Database db;
        ASSERT_TRUE(db.open(copy, kKey)); // a complete file of its own, keyed like the live one
        EXPECT_EQ(db.exec("SELECT count(*) AS n FROM t_user_info WHERE user_name = '老用户'").firstText("n"), "1");
    }

    // Up to date now: the next opening copies nothing.
    ASSERT_TRUE(connection.openConnection(&error));
    connection.close();
    EXPECT_EQ(safetyCopies(folder).size(), 1);
}

TEST(DataFileFormat, NoSafetyCopyNoUpgrade)
{
    TestProgramFolder folder;
    setFormat(folder.dataFilePath(), 0);
    const QByteArray before = fileDigest(folder.dataFilePath());
    QFile blocker(folder.filePath("备份")); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    DataConnection connection(folder.dataFilePath(), kKey);
    QString error;
    EXPECT_FALSE(connection.openConnection(&error));
    EXPECT_TRUE(error.contains("no safety copy")) << error.toStdString();
    EXPECT_EQ(fileDigest(folder.dataFilePath()), before) << "not upgraded";
}

TEST(DataFileFormat, ANewerFileIsRefusedUntouched)
{
    TestProgramFolder folder;
    setFormat(folder.dataFilePath(), kDataFileFormat + 1);
    const QByteArray before = fileDigest(folder.dataFilePath());

    DataConnection connection(folder.dataFilePath(), kKey);
    QString error;
    EXPECT_FALSE(connection.openConnection(&error));
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(classifyDataFileError(error), DataFileProblem::NewerFormat) << error.toStdString();
    EXPECT_TRUE(explainDataFileError(error, folder.dataFilePath()).contains("由较新版本的 Orlimet 建立"));
    // Every later data access asks again and is refused again; nothing is written.
    EXPECT_FALSE(connection.exec("SELECT count(*) FROM t_user_info").ok);
    EXPECT_EQ(fileDigest(folder.dataFilePath()), before);
    EXPECT_FALSE(QDir(folder.filePath("备份")).exists());
    // The restore check refuses such a file too.
    EXPECT_EQ(classifyDataFileError(connection.problemOf(folder.dataFilePath())), DataFileProblem::NewerFormat);
}
