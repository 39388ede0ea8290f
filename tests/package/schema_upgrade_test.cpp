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
    // Said in words, with the reason: nothing is lost, and what to look at.
    EXPECT_EQ(classifyDataFileError(error), DataFileProblem::UpgradeFailed);
    EXPECT_TRUE(explainDataFileError(error, folder.dataFilePath()).contains("升级没有完成，文件保持原样"));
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

// A file of the first format (before 2019年版 and 小企业会计准则) gains both versions and
// their templates, the same rows a new file has, and keeps its stored periods cell for cell.
TEST(DataFileFormat, AFormatOneFileGainsTheLaterReportVersions)
{
    TestProgramFolder fresh, folder;
    auto catalogue = [](Database& db) {
        QStringList rows;
        for (const QVariantMap& r :
             db.exec("SELECT y.year AS label, b.version_id AS v, b.baobiao_zl AS zl, b.baobiao_name AS file "
                     "FROM t_baobiao b JOIN t_year_dm y ON y.version_id = b.version_id ORDER BY v, zl")
                 .rows)
            rows << QStringList{r.value("label").toString(), r.value("v").toString(), r.value("zl").toString(), r.value("file").toString()}.join('|');
        return rows;
    };
    QStringList expected;
    {
        Database db;
        ASSERT_TRUE(db.open(fresh.dataFilePath(), kKey));
        expected = catalogue(db);
    }
    EXPECT_EQ(expected.size(), 12);
    EXPECT_TRUE(expected.contains("2019年版|2019|3|report2019_3.xlsx"));
    EXPECT_TRUE(expected.contains("小企业会计准则|2013|1|report2013_1.xlsx"));
    {
        Database db;
        ASSERT_TRUE(db.open(folder.dataFilePath(), kKey));
        ASSERT_TRUE(db.exec("DELETE FROM t_year_dm WHERE version_id IN ('2019', '2013')").ok);
        ASSERT_TRUE(db.exec("DELETE FROM t_baobiao WHERE version_id IN ('2019', '2013')").ok);
        ASSERT_TRUE(db.exec("INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, "
                            "date_season, create_time) VALUES ('u', 'T1', '资产负债表', '2007', '2025', '4', 't')")
                        .ok);
        ASSERT_TRUE(db.exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES "
                            "('1', 5, 3, '12.5'), ('1', 36, 8, '-3')")
                        .ok);
        ASSERT_TRUE(db.exec("PRAGMA user_version = 1").ok);
    }

    DataConnection connection(folder.dataFilePath(), kKey);
    QString error;
    ASSERT_TRUE(connection.openConnection(&error)) << error.toStdString();
    EXPECT_EQ(connection.exec("PRAGMA user_version").rows.front().first().toInt(), kDataFileFormat);
    connection.close();
    ASSERT_EQ(safetyCopies(folder).size(), 1);
    EXPECT_TRUE(safetyCopies(folder)[0].startsWith("升级前备份_v1_"));

    Database db;
    ASSERT_TRUE(db.open(folder.dataFilePath(), kKey));
    EXPECT_EQ(catalogue(db), expected);
    EXPECT_EQ(db.exec("SELECT version FROM t_baobiao_content").firstText("version"), "2007");
    QStringList cells;
    for (const QVariantMap& r : db.exec("SELECT row_num, col_num, value FROM t_baobiao_value ORDER BY row_num").rows)
        cells << QString("%1,%2,%3").arg(r.value("row_num").toString(), r.value("col_num").toString(), r.value("value").toString());
    EXPECT_EQ(cells, QStringList({"5,3,12.5", "36,8,-3"}));
}

// A format number this program never writes is refused untouched; a reader that only
// reads (the tool's commands) reads an older file as it is; the safety copy is only ever
// seen under its final name once complete.
TEST(DataFileFormat, UnknownFormatsAreRefusedAndReadersNeverUpgrade)
{
    TestProgramFolder folder;
    setFormat(folder.dataFilePath(), -3);
    QByteArray before = fileDigest(folder.dataFilePath());
    {
        DataConnection connection(folder.dataFilePath(), kKey);
        QString error;
        EXPECT_FALSE(connection.openConnection(&error));
        EXPECT_TRUE(error.contains("format -3 was not made by this program")) << error.toStdString();
        EXPECT_EQ(classifyDataFileError(error), DataFileProblem::UnknownFormat);
    }
    EXPECT_EQ(fileDigest(folder.dataFilePath()), before);
    EXPECT_FALSE(QDir(folder.filePath("备份")).exists());

    TestProgramFolder older;
    setFormat(older.dataFilePath(), 1);
    before = fileDigest(older.dataFilePath());
    {
        DataConnection reader(older.dataFilePath(), kKey);
        reader.setUpgradeAllowed(false);
        QString error;
        ASSERT_TRUE(reader.openConnection(&error)) << error.toStdString();
        EXPECT_EQ(reader.exec("PRAGMA user_version").rows.front().first().toInt(), 1);
        EXPECT_EQ(reader.exec("SELECT count(*) AS n FROM t_month_dm").firstText("n"), "4");
    }
    EXPECT_EQ(fileDigest(older.dataFilePath()), before) << "read, not written";
    EXPECT_FALSE(QDir(older.filePath("备份")).exists());

    // A copy left half-written by a killed upgrade neither blocks nor counts as one.
    ASSERT_TRUE(QDir().mkpath(older.filePath("备份")));
    QFile stale(older.filePath("备份/升级前备份_v1_20260101_000000.mdb.part"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("half");
    stale.close();
    DataConnection connection(older.dataFilePath(), kKey);
    QString error;
    ASSERT_TRUE(connection.openConnection(&error)) << error.toStdString();
    EXPECT_EQ(connection.exec("PRAGMA user_version").rows.front().first().toInt(), kDataFileFormat);
    const QStringList copies = safetyCopies(older);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(copies[0].endsWith(".mdb")) << copies[0].toStdString();
}

// An upgrade says how far its long steps are, so the login window can show it.
TEST(DataFileFormat, AnUpgradeReportsItsProgress)
{
    TestProgramFolder folder;
    setFormat(folder.dataFilePath(), 0);
    DataConnection connection(folder.dataFilePath(), kKey);
    QStringList steps;
    qint64 lastDone = -1, lastTotal = -1;
    connection.setUpgradeProgress([&](const QString& step, qint64 done, qint64 total) {
        if (!steps.contains(step))
            steps << step;
        if (total > 0) {
            lastDone = done;
            lastTotal = total;
        }
    });
    QString error;
    ASSERT_TRUE(connection.openConnection(&error)) << error.toStdString();
    EXPECT_EQ(steps, QStringList({"正在保存数据文件的安全副本", "正在重建数据文件的索引"}));
    EXPECT_GT(lastTotal, 0);
    EXPECT_EQ(lastDone, lastTotal) << "the copy ends whole";
    // Told about the upgrade only: a later backup of the open file says nothing.
    steps.clear();
    ASSERT_TRUE(connection.backupTo(folder.filePath("copy.mdb"), &error)) << error.toStdString();
    EXPECT_TRUE(steps.isEmpty());
}
