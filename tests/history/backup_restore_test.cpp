// Backup and restore of the data file: the copy is consistent and keyed, a failed
// backup keeps the previous one, and a restore refuses anything that is not a data
// file of this program while the live file stays byte for byte as it was.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "app/DataFileBackup.h"
#include "common/ui/RegularFilesOnly.h"
#include "data/DataFileCheck.h"
#include "data/DataFileKey.h"
#include "data/Database.h"
#include "data/DataFileBuilder.h"
#include "data/Session.h"
#include "data/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orlimet;
using Answer = UiServices::Answer;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class BackupRestoreTest : public ::testing::Test {
protected:
    BackupRestoreTest()
    {
        session.currentUser = "alice";
        backup.now = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
        addTaxpayer("110105000000001", "北方钢铁");
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session.connection().exec(sql, params);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    QStringList taxpayers()
    {
        QStringList out;
        const DbResult r = session.connection().exec("SELECT nsrmc FROM t_nsrxx ORDER BY rowid");
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        for (const QVariantMap& row : r.rows)
            out << row.value("nsrmc").toString();
        return out;
    }
    void addTaxpayer(const QString& code, const QString& name)
    {
        exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, ?, 'alice', '1')", {code, name});
    }
    // Restores a file the test expects to be refused; the live file must not change.
    void expectRefused(const QString& chosen, const QString& why = BackupTexts::notADataFile())
    {
        const QByteArray before = bytesOf(folder.dataFilePath());
        ui.clearCalls();
        ui.answer(Answer::Ok);
        // A file that does not open with a known key may be asked for its recovery key:
        // the person does not know one.
        ui.typedTexts.assign(1, QString());
        EXPECT_FALSE(backup.restore(chosen));
        ui.typedTexts.clear();
        ASSERT_EQ(ui.texts().size(), 2);
        EXPECT_TRUE(ui.texts().at(1).startsWith(why)) << ui.texts().at(1).toStdString();
        EXPECT_EQ(bytesOf(folder.dataFilePath()), before);
        EXPECT_EQ(taxpayers(), QStringList({"北方钢铁"}));
        EXPECT_FALSE(QFileInfo::exists(folder.dataFilePath() + ".restoring"));
        EXPECT_TRUE(QDir(backup.backupFolder()).entryList({"恢复前备份_*"}).isEmpty());
    }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    DataFileBackup backup{session, ui};
};

} // namespace

TEST_F(BackupRestoreTest, BackupMakesTheFolderAndAKeyedCopyThenReplacesIt)
{
    EXPECT_FALSE(QFileInfo::exists(backup.backupFolder()));
    ASSERT_TRUE(backup.backup());
    EXPECT_EQ(backup.backupFile(), QDir(folder.path()).filePath("备份/financialForm.mdb"));
    // The message names the file written, after the words of the message.
    EXPECT_EQ(ui.texts(), QStringList({"成功备份\n" + QDir::toNativeSeparators(backup.backupFile())}));

    // The copy opens with the database password only, and holds the data of that moment.
    Database copy;
    QString error;
    ASSERT_TRUE(copy.open(backup.backupFile(), TestProgramFolder::dataFileKey(), &error)) << error.toStdString();
    EXPECT_EQ(copy.exec("SELECT nsrmc FROM t_nsrxx").firstText("nsrmc"), "北方钢铁");
    copy.close();
    EXPECT_FALSE(Database().open(backup.backupFile(), "another", &error));
    EXPECT_FALSE(bytesOf(backup.backupFile()).contains("t_nsrxx")); // encrypted, not clear text

    // The next query works on the live connection; a second backup replaces the first.
    addTaxpayer("110105000000002", "南城商店");
    ASSERT_TRUE(backup.backup());
    ASSERT_TRUE(copy.open(backup.backupFile(), TestProgramFolder::dataFileKey(), &error));
    EXPECT_EQ(copy.exec("SELECT count(*) AS n FROM t_nsrxx").firstText("n"), "2");
    EXPECT_EQ(QDir(backup.backupFolder()).entryList(QDir::Files), QStringList({"financialForm.mdb"}));
}

TEST_F(BackupRestoreTest, AFailedBackupKeepsThePreviousBackup)
{
    ASSERT_TRUE(backup.backup());
    const QByteArray previous = bytesOf(backup.backupFile());
    addTaxpayer("110105000000002", "南城商店");
    // Something in the way of the temporary copy makes the copy fail.
    ASSERT_TRUE(QDir().mkpath(backup.backupFile() + ".part/x"));
    ui.clearCalls();
    EXPECT_FALSE(backup.backup());
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().front().startsWith(BackupTexts::backupFailed()));
    EXPECT_EQ(bytesOf(backup.backupFile()), previous);
    EXPECT_EQ(taxpayers().size(), 2); // the live connection still works
}

TEST_F(BackupRestoreTest, BackupThenRestoreBringsBackThatMomentAndKeepsTheReplacedFile)
{
    ASSERT_TRUE(backup.backup());
    addTaxpayer("110105000000002", "南城商店");
    exec("DELETE FROM t_nsrxx WHERE nsrmc = '北方钢铁'");

    ui.clearCalls();
    ui.answer(Answer::Ok);
    const QDateTime written = QFileInfo(backup.backupFile()).lastModified();
    ASSERT_TRUE(backup.restore(backup.backupFile()));
    // The question names the file and when it was written.
    EXPECT_EQ(ui.texts(), QStringList({"你确定要恢复到以前数据吗?\n" + QDir::toNativeSeparators(backup.backupFile())
                                           + "\n（文件时间：" + written.toString("yyyy-MM-dd HH:mm:ss") + "）",
                                       "已经成功恢复"}));
    EXPECT_EQ(ui.calls.front().buttons, UiServices::Buttons::OkCancelDefaultCancel) << "取消 is the default, as before deletions";
    // The next query reads the restored data through the reopened connection.
    EXPECT_EQ(taxpayers(), QStringList({"北方钢铁"}));
    EXPECT_TRUE(session.connection().isOpen());

    // The file it replaced is kept, whole, under the dated name.
    const QString kept = QDir(backup.backupFolder()).filePath("恢复前备份_20260304_050607.mdb");
    EXPECT_EQ(backup.lastSafetyCopy(), kept);
    Database old;
    QString error;
    ASSERT_TRUE(old.open(kept, TestProgramFolder::dataFileKey(), &error)) << error.toStdString();
    EXPECT_EQ(old.exec("SELECT nsrmc FROM t_nsrxx").firstText("nsrmc"), "南城商店");
    old.close();
    EXPECT_FALSE(QFileInfo::exists(folder.dataFilePath() + ".restoring"));

    // A second restore in the same second keeps both safety copies.
    ui.answer(Answer::Ok);
    ASSERT_TRUE(backup.restore(kept));
    EXPECT_EQ(taxpayers(), QStringList({"南城商店"}));
    EXPECT_EQ(QDir(backup.backupFolder()).entryList({"恢复前备份_*"}).size(), 2);
}

int modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A data file from another installation (its own key) is restored with its recovery
// key and re-keyed to this installation's key; without the key nothing changes. The
// live file, its backups and safety copies are the owner's alone afterwards, and an
// older file on the public password is taken too.
TEST_F(BackupRestoreTest, AForeignFileNeedsItsRecoveryKeyAndEverythingStaysPrivate)
{
    const QString foreign = QDir(folder.path()).filePath("from_another_pc.mdb");
    const QByteArray foreignKey = DataFileKey::generate();
    QString error;
    ASSERT_TRUE(createDataFile(foreign, DataFileKey::engineText(foreignKey), TestProgramFolder::dataFileScripts(), &error));
    {
        Database db;
        ASSERT_TRUE(db.open(foreign, DataFileKey::engineText(foreignKey)));
        ASSERT_TRUE(db.exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('9', '远方公司', 'alice', '1')").ok);
    }
    ::umask(022);

    // Without its recovery key: refused, the live file as it was.
    const QByteArray before = bytesOf(folder.dataFilePath());
    ui.clearCalls();
    ui.answer(Answer::Ok);
    ui.textToType(QString());
    EXPECT_FALSE(backup.restore(foreign));
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts().at(1).startsWith(BackupTexts::notADataFile()));
    EXPECT_EQ(ui.calls.at(1).kind, "askText");
    EXPECT_EQ(bytesOf(folder.dataFilePath()), before);

    // With it: restored, and the live file keeps this installation's key.
    ui.clearCalls();
    ui.answer(Answer::Ok);
    ui.textToType(DataFileKey::recoveryText(foreignKey));
    ASSERT_TRUE(backup.restore(foreign));
    EXPECT_EQ(ui.texts().back(), BackupTexts::restored());
    EXPECT_EQ(taxpayers(), QStringList({"远方公司"}));
    EXPECT_TRUE(Database().open(folder.dataFilePath(), TestProgramFolder::dataFileKey()));
    EXPECT_FALSE(Database().open(folder.dataFilePath(), DataFileKey::engineText(foreignKey)));

    ASSERT_TRUE(backup.backup());
    EXPECT_EQ(modeOf(folder.dataFilePath()), 0600);
    EXPECT_EQ(modeOf(backup.backupFolder()), 0700);
    EXPECT_EQ(modeOf(backup.backupFile()), 0600);
    EXPECT_EQ(modeOf(backup.lastSafetyCopy()), 0600);

    // An older file on the public password needs no key and is re-keyed alike.
    const QString old = QDir(folder.path()).filePath("old.mdb");
    ASSERT_TRUE(createDataFile(old, Settings::defaultDatabasePassword(), TestProgramFolder::dataFileScripts(), &error));
    ui.clearCalls();
    ui.answer(Answer::Ok);
    ASSERT_TRUE(backup.restore(old));
    EXPECT_TRUE(taxpayers().isEmpty());
    EXPECT_FALSE(Database().open(folder.dataFilePath(), Settings::defaultDatabasePassword()));
    EXPECT_EQ(modeOf(folder.dataFilePath()), 0600);
}

TEST_F(BackupRestoreTest, RestoreWithoutAFileOrCancelledChangesNothing)
{
    const QByteArray before = bytesOf(folder.dataFilePath());
    EXPECT_FALSE(backup.restore(QString()));
    EXPECT_EQ(ui.texts(), QStringList({"请选择恢复的文件"}));
    ASSERT_TRUE(backup.backup());
    ui.clearCalls();
    ui.answer(Answer::Cancel);
    EXPECT_FALSE(backup.restore(backup.backupFile()));
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().front().startsWith("你确定要恢复到以前数据吗?\n" + QDir::toNativeSeparators(backup.backupFile())));
    EXPECT_EQ(bytesOf(folder.dataFilePath()), before);
    EXPECT_TRUE(QDir(backup.backupFolder()).entryList({"恢复前备份_*"}).isEmpty());
}

TEST_F(BackupRestoreTest, RestoreRefusesWhatIsNotADataFileOfThisProgram)
{
    const QString text = folder.filePath("notes.mdb");
    writeBytes(text, "这不是数据文件\r\nplain text\r\n");
    expectRefused(text);

    const QString empty = folder.filePath("empty.mdb");
    writeBytes(empty, QByteArray());
    expectRefused(empty);

    expectRefused(folder.filePath("missing.mdb"), BackupTexts::restoreFailed());

    // A pipe named like a data file: refused at once, never read (the read would block).
    const QString pipe = folder.filePath("pipe.mdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    expectRefused(pipe);

    // A real data file, keyed with another password.
    const QString otherKey = folder.filePath("other_key.mdb");
    QString error;
    ASSERT_TRUE(createDataFile(otherKey, "another password", TestProgramFolder::dataFileScripts(), &error))
        << error.toStdString();
    expectRefused(otherKey);

    // Keyed right but without the tables of the data file.
    const QString foreign = folder.filePath("foreign.mdb");
    {
        Database db;
        ASSERT_TRUE(db.create(foreign, Settings::defaultDatabasePassword(), &error));
        ASSERT_TRUE(db.execScript("CREATE TABLE t_nsrxx (nsrbm TEXT); CREATE TABLE other (x);"));
    }
    expectRefused(foreign);

    // A data file whose value table is a view, or that carries a trigger.
    for (const char* change : {"ALTER TABLE t_baobiao_value RENAME TO old_values; "
                               "CREATE VIEW t_baobiao_value AS SELECT * FROM old_values;",
                               "CREATE TRIGGER wipe AFTER INSERT ON t_nsrxx BEGIN DELETE FROM t_user_info; END;"}) {
        const QString altered = folder.filePath("altered.mdb");
        QFile::remove(altered);
        ASSERT_TRUE(createDataFile(altered, Settings::defaultDatabasePassword(), TestProgramFolder::dataFileScripts(), &error))
            << error.toStdString();
        {
            Database db;
            ASSERT_TRUE(db.open(altered, Settings::defaultDatabasePassword(), &error));
            ASSERT_TRUE(db.execScript(change, &error)) << error.toStdString();
        }
        expectRefused(altered);
    }

    // A truncated copy of a good backup.
    ASSERT_TRUE(backup.backup());
    const QByteArray whole = bytesOf(backup.backupFile());
    const QString truncated = folder.filePath("truncated.mdb");
    writeBytes(truncated, whole.left(whole.size() / 2));
    expectRefused(truncated);
}

TEST_F(BackupRestoreTest, ARestoreThatCannotWriteBesideTheLiveFileLeavesItAlone)
{
    ASSERT_TRUE(backup.backup());
    addTaxpayer("110105000000002", "南城商店");
    const QByteArray before = bytesOf(folder.dataFilePath());
    ASSERT_TRUE(QDir().mkpath(folder.dataFilePath() + ".restoring/x"));
    ui.clearCalls();
    ui.answer(Answer::Ok);
    EXPECT_FALSE(backup.restore(backup.backupFile()));
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts().at(1).startsWith(BackupTexts::restoreFailed()));
    EXPECT_EQ(bytesOf(folder.dataFilePath()), before);
    EXPECT_EQ(taxpayers().size(), 2);
}

// The open-file dialog lists folders and regular files only, so a pipe named like a data
// file is never offered.
TEST(RegularFilesOnly, TheFileListHidesPipes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.filePath("data.mdb")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir(dir.path()).mkdir("备份"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.mdb")).constData(), 0600), 0);

    QFileSystemModel files;
    files.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    const QModelIndex root = files.setRootPath(dir.path());
    RegularFilesOnly shown;
    shown.setSourceModel(&files);
    for (int i = 0; i < 200 && files.rowCount(root) < 3; ++i)
        QTest::qWait(10);
    ASSERT_EQ(files.rowCount(root), 3);

    QStringList names;
    const QModelIndex shownRoot = shown.mapFromSource(root);
    for (int r = 0; r < shown.rowCount(shownRoot); ++r)
        names << shown.index(r, 0, shownRoot).data().toString();
    names.sort();
    EXPECT_EQ(names, QStringList({"data.mdb", "备份"}));
}
