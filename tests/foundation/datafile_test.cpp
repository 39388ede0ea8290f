// The data file: encrypted on disk, keyed, never created by opening, delivered with
// its reference rows, and values that survive quotes.
#include "TestProgramFolder.h"
#include "data/DataConnection.h"
#include "data/DataFileBuilder.h"
#include "data/DataFileCheck.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "data/UserAccounts.h"
#include "data/Session.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlimet;

namespace {

QStringList column(Database& db, const QString& sql, const QString& name)
{
    QStringList out;
    const DbResult r = db.exec(sql);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    for (const QVariantMap& row : r.rows)
        out << row.value(name).toString();
    return out;
}

} // namespace

TEST(DataFile, IsEncryptedOnDisk)
{
    TestProgramFolder folder;
    {
        Session session(folder.path());
        UserAccounts::add(session, "visible_user_name", "secret-pass", "1");
        ASSERT_TRUE(session.connection()
                        .exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, ?, ?, '1')",
                              {"ABCDEF123456", "readable_company", "visible_user_name"})
                        .ok);
    }
    QFile f(folder.dataFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.startsWith("SQLite format 3"));
    for (const char* text : {"visible_user_name", "readable_company", "ABCDEF123456", "secret-pass",
                             "t_user_info", "report2007_1"})
        EXPECT_EQ(bytes.indexOf(text), -1) << text;
    EXPECT_EQ(bytes.indexOf(QString("钢材").toUtf8()), -1);
}

TEST(DataFile, WrongKeyFailsAtOpenWithTheEnginesMessage)
{
    TestProgramFolder folder;
    Database db;
    QString error;
    EXPECT_FALSE(db.open(folder.dataFilePath(), "not-the-password", &error));
    EXPECT_EQ(error, "file is encrypted or is not a database");
    EXPECT_FALSE(db.isOpen());

    DataConnection conn(folder.dataFilePath(), "QAZMO"); // keys are exact
    EXPECT_FALSE(conn.ensureConnection(&error));
    const DbResult r = conn.exec("SELECT count(*) AS n FROM t_user_info");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "file is encrypted or is not a database");
}

TEST(DataFile, OpeningAMissingFileFailsAndCreatesNothing)
{
    TestProgramFolder folder(false);
    Session session(folder.path());
    QString error;
    EXPECT_FALSE(session.connection().openConnection(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(session.connection().exec("SELECT 1").ok);
    EXPECT_FALSE(QFileInfo::exists(folder.dataFilePath()));
}

// Opening to find out what a file is writes nothing to it unless it is a complete
// data file of this program (whose index order may then be brought up to date).
TEST(DataFile, OpeningAnEmptyOrForeignFileWritesNothing)
{
    QTemporaryDir dir;
    const QString key = Settings::defaultDatabasePassword();
    const QString foreign = dir.filePath("foreign.mdb");
    {
        Database db;
        ASSERT_TRUE(db.create(foreign, key));
        ASSERT_TRUE(db.execScript("CREATE TABLE t_nsrxx (nsrbm TEXT COLLATE NOCASE); CREATE INDEX i ON t_nsrxx(nsrbm);"));
    }
    for (const QString& path : {dir.filePath("empty.mdb"), dir.filePath("one.mdb"), foreign}) {
        SCOPED_TRACE(path.toStdString());
        if (!QFileInfo::exists(path)) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(path.endsWith("one.mdb") ? "x" : "");
        }
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        Database db;
        db.open(path, key);
        db.close();
        EXPECT_FALSE(dataFileProblem(path, key).isEmpty());
        QFile after(path);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
    }
}

// A view in a table's place or a trigger would run statements of their own.
TEST(DataFile, ViewsInPlaceOfTablesAndTriggersAreNoDataFile)
{
    TestProgramFolder folder;
    const QString key = TestProgramFolder::dataFileKey();
    ASSERT_EQ(dataFileProblem(folder.dataFilePath(), key), QString());
    {
        Database db;
        ASSERT_TRUE(db.open(folder.dataFilePath(), key));
        ASSERT_TRUE(db.execScript("CREATE TRIGGER t AFTER INSERT ON t_nsrxx BEGIN DELETE FROM t_user_info; END;"));
    }
    EXPECT_TRUE(dataFileProblem(folder.dataFilePath(), key).contains("触发器"));
    {
        Database db;
        ASSERT_TRUE(db.open(folder.dataFilePath(), key));
        ASSERT_TRUE(db.execScript("DROP TRIGGER t; ALTER TABLE t_baobiao_value RENAME TO v_old; "
                                  "CREATE VIEW t_baobiao_value AS SELECT * FROM v_old;"));
    }
    EXPECT_TRUE(dataFileProblem(folder.dataFilePath(), key).contains("t_baobiao_value"));
}

TEST(DataFile, ReferenceTablesAreDelivered)
{
    TestProgramFolder folder;
    Database db;
    ASSERT_TRUE(db.open(folder.dataFilePath(), TestProgramFolder::dataFileKey()));

    EXPECT_EQ(column(db, "SELECT year || '=' || version_id AS v FROM t_year_dm", "v"),
              QStringList({"2007年版=2007", "2005年版=2005", "2019年版=2019", "小企业会计准则=2013"}));
    EXPECT_EQ(column(db, "SELECT season_id || '=' || month_range AS v FROM t_month_dm", "v"),
              QStringList({"1=1-3", "2=1-6", "3=1-9", "4=1-12"}));
    EXPECT_EQ(column(db,
                     "SELECT id || ',' || version_id || ',' || baobiao_zl || ',' || baobiao_name || ',' || small_id "
                     "AS v FROM t_baobiao ORDER BY id",
                     "v"),
              QStringList({"1,2007,1,report2007_1.xlsx,1", "2,2007,2,report2007_2.xlsx,1",
                           "3,2007,3,report2007_3.xlsx,1", "4,2005,1,report2005_1.xlsx,1",
                           "5,2005,2,report2005_2.xlsx,1", "6,2005,3,report2005_3.xlsx,1",
                           "7,2019,1,report2019_1.xlsx,1", "8,2019,2,report2019_2.xlsx,1",
                           "9,2019,3,report2019_3.xlsx,1", "10,2013,1,report2013_1.xlsx,1",
                           "11,2013,2,report2013_2.xlsx,1", "12,2013,3,report2013_3.xlsx,1"}));
    const QStringList industrial = column(db, "SELECT cymc FROM t_cy WHERE hy = '1' ORDER BY id", "cymc");
    const QStringList realEstate = column(db, "SELECT cymc FROM t_cy WHERE hy = '2' ORDER BY id", "cymc");
    EXPECT_GE(industrial.size(), 10);
    EXPECT_TRUE(industrial.contains("钢材"));
    EXPECT_TRUE(realEstate.contains("住宅"));
    EXPECT_TRUE(column(db, "SELECT cymc FROM t_cy WHERE hy NOT IN ('1', '2')", "cymc").isEmpty());
    for (const char* table : {"t_user_info", "t_nsrxx", "t_baobiao_version", "t_baobiao_content", "t_baobiao_value"})
        EXPECT_EQ(column(db, QString("SELECT count(*) AS n FROM %1").arg(table), "n"), QStringList("0")) << table;
}

TEST(DataFile, TextComparesWithoutCaseAndQuotesRoundTrip)
{
    TestProgramFolder folder;
    Session session(folder.path());
    DataConnection& conn = session.connection();
    const QString name = QStringLiteral("O'Brien \"Co\" 公司' --");
    ASSERT_TRUE(conn.exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, ?, ?, '1')",
                          {"abc123456789", name, "Mary's"})
                    .ok);
    const DbResult r = conn.exec("SELECT nsrmc, nsrbm FROM t_nsrxx WHERE username = ? AND nsrbm = ?",
                                 {"MARY'S", "ABC123456789"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.firstText("nsrmc"), name);
    EXPECT_EQ(r.firstText("nsrbm"), "abc123456789");
}

TEST(DataFile, HeaderIdsAreAssignedAndNeverReused)
{
    TestProgramFolder folder;
    Session session(folder.path());
    DataConnection& conn = session.connection();
    const DbResult a = conn.exec("INSERT INTO t_baobiao_content (user_name) VALUES ('u')");
    const DbResult b = conn.exec("INSERT INTO t_baobiao_content (user_name) VALUES ('u')");
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_GT(b.lastInsertId, a.lastInsertId);
    ASSERT_TRUE(conn.exec("DELETE FROM t_baobiao_content WHERE id = ?", {b.lastInsertId}).ok);
    const DbResult c = conn.exec("INSERT INTO t_baobiao_content (user_name) VALUES ('u')");
    EXPECT_GT(c.lastInsertId, b.lastInsertId);
}

TEST(DataFile, ConnectionWorksAfterCloseAndReopen)
{
    TestProgramFolder folder;
    Session session(folder.path());
    DataConnection& conn = session.connection();
    ASSERT_TRUE(conn.openConnection());
    conn.close();
    EXPECT_FALSE(conn.isOpen());
    EXPECT_TRUE(conn.exec("SELECT count(*) AS n FROM t_year_dm").ok); // ensureConnection reopens
    conn.close();
    ASSERT_TRUE(conn.reopen());
    EXPECT_EQ(conn.exec("SELECT count(*) AS n FROM t_month_dm").firstText("n"), "4");
}

TEST(DataFile, TransactionRollsBackOnFailureOrException)
{
    TestProgramFolder folder;
    Session session(folder.path());
    DataConnection& conn = session.connection();
    auto count = [&] { return conn.exec("SELECT count(*) AS n FROM t_user_info").firstText("n"); };

    QString error;
    EXPECT_FALSE(conn.transaction([&] {
        conn.db().exec("INSERT INTO t_user_info (user_name) VALUES ('a')");
        return conn.db().exec("INSERT INTO no_such_table VALUES (1)").ok;
    }, &error));
    EXPECT_TRUE(error.contains("no_such_table"));
    EXPECT_EQ(count(), "0");

    EXPECT_THROW(conn.transaction([&]() -> bool {
        conn.db().exec("INSERT INTO t_user_info (user_name) VALUES ('b')");
        throw DataError("stop");
    }), DataError);
    EXPECT_EQ(count(), "0");
    EXPECT_FALSE(conn.db().inTransaction());

    EXPECT_TRUE(conn.transaction([&] { return conn.db().exec("INSERT INTO t_user_info (user_name) VALUES ('c')").ok; }));
    EXPECT_EQ(count(), "1");
}

TEST(DataFile, StatementsBindEveryValue)
{
    TestProgramFolder folder;
    Session session(folder.path());
    const DbResult wrongCount = session.connection().exec("SELECT * FROM t_year_dm WHERE year = ?");
    EXPECT_FALSE(wrongCount.ok);
    const DbResult syntax = session.connection().exec("SELEC nothing");
    EXPECT_FALSE(syntax.ok);
    EXPECT_TRUE(syntax.error.contains("syntax error"));
}

TEST(DataFile, PreparedStatementRunsPerRowAndThrowsTheEnginesMessage)
{
    TestProgramFolder folder;
    Session session(folder.path());
    DataConnection& conn = session.connection();
    {
        Statement add = conn.prepare("INSERT INTO t_user_info (user_name, user_type) VALUES (?, ?)");
        for (const char* name : {"a'b", "名字"}) {
            add.reset();
            add.bind(1, QString::fromUtf8(name));
            add.bind(2, 1);
            EXPECT_FALSE(add.step());
        }
    }
    Statement read = conn.prepare("SELECT user_name, user_type FROM t_user_info ORDER BY rowid");
    QStringList names;
    while (read.step())
        names << read.columnText(0) + "/" + QString::number(read.columnInt(1));
    EXPECT_EQ(names, (QStringList{"a'b/1", "名字/1"}));

    try {
        conn.prepare("SELECT * FROM no_such_table");
        ADD_FAILURE() << "no DataError";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains("no_such_table"));
    }
}

TEST(DataFile, OnlineBackupIsAKeyedCopyWhileTheConnectionStaysOpen)
{
    TestProgramFolder folder;
    Session session(folder.path());
    DataConnection& conn = session.connection();
    UserAccounts::add(session, "backed_up", "pw", "1");
    const QString copy = folder.path() + "/backup.mdb";
    QFile stale(copy);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();

    QString error;
    ASSERT_TRUE(conn.db().backupTo(copy, "qazmo", &error)) << error.toStdString();
    EXPECT_TRUE(UserAccounts::exists(session, "backed_up")); // still usable

    Database wrongKey;
    EXPECT_FALSE(wrongKey.open(copy, "other"));
    Database db;
    ASSERT_TRUE(db.open(copy, "qazmo", &error)) << error.toStdString();
    EXPECT_EQ(column(db, "SELECT user_name FROM t_user_info", "user_name"), QStringList{"backed_up"});

    Database closed;
    EXPECT_FALSE(closed.backupTo(copy + "2", "qazmo", &error));
}

TEST(DataFileTool, WritesOnceAndKeepsExistingFiles)
{
    QTemporaryDir dir;
    const QStringList args = QStringList{dir.path()} + TestProgramFolder::dataFileScripts();
    ASSERT_EQ(QProcess::execute(MAKE_DATAFILE_EXE, args), 0);
    const QString dataFile = dir.filePath(DataConnection::fileName());
    ASSERT_TRUE(QFileInfo::exists(dataFile));
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(Settings::fileName())));
    {
        Session session(dir.path());
        // The delivered settings hold no password: the file gets a key of its own.
        EXPECT_EQ(session.settings().databasePassword(), "");
        UserAccounts::add(session, "kept", "pw", "1");
        QSettings ini(dir.filePath(Settings::fileName()), QSettings::IniFormat);
        ini.setValue("export/scrambleKey", 7);
    }
    ASSERT_EQ(QProcess::execute(MAKE_DATAFILE_EXE, args), 0);
    Session session(dir.path());
    EXPECT_TRUE(UserAccounts::exists(session, "kept"));
    EXPECT_EQ(session.settings().scrambleKey(), 7);

    // The builder itself refuses to overwrite.
    QString error;
    EXPECT_FALSE(createDataFile(dataFile, "qazmo", TestProgramFolder::dataFileScripts(), &error));
    EXPECT_TRUE(UserAccounts::exists(session, "kept"));
}

TEST(DataFileTool, KeysTheFileWithThePasswordOfAnExistingSettingsFile)
{
    QTemporaryDir dir;
    {
        QSettings ini(dir.filePath(Settings::fileName()), QSettings::IniFormat);
        ini.setValue("database/password", "an'other key");
    }
    ASSERT_EQ(QProcess::execute(MAKE_DATAFILE_EXE, QStringList{dir.path()} + TestProgramFolder::dataFileScripts()), 0);
    Database db;
    EXPECT_FALSE(db.open(dir.filePath(DataConnection::fileName()), Settings::defaultDatabasePassword()));
    Session session(dir.path());
    EXPECT_TRUE(session.connection().openConnection());
}

TEST(DataFileTool, ABrokenScriptLeavesNoFile)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.sql"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("CREATE TABLE t (a TEXT);\nINSERT INTO missing VALUES (1);\n");
    bad.close();
    const QString dataFile = dir.filePath(DataConnection::fileName());
    QString error;
    EXPECT_FALSE(createDataFile(dataFile, "qazmo", {bad.fileName()}, &error));
    EXPECT_TRUE(error.contains("missing"));
    EXPECT_FALSE(QFileInfo::exists(dataFile));
}
