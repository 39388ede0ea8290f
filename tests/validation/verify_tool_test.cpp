// orlimet-tool verify on a stored period of a delivered template: the four parts of
// the message file on standard output in UTF-8, rejected values on standard error,
// and the exit codes.
#include "../workbook/TestPrinters.h"
#include "StoredPeriod.h"
#include "TestKeys.h"
#include "TestProgramFolder.h"

#include "data/Database.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "validation/ValidateModel.h"
#include "validation/VerificationController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "validation/ValidationTexts.h"

using namespace orlimet;

namespace {

class VerifyToolTest : public ::testing::Test {
protected:
    VerifyToolTest() : session(folder.path())
    {
        EXPECT_TRUE(folder.copyFromProgramDir("report2007_1.xlsx"));
        exec("INSERT INTO t_user_info (user_name, password, user_type) VALUES ('alice', 'x', '1')");
        exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('110', '甲', 'alice', '1')");
        session.currentUser = "alice";
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session.connection().exec(sql, params);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    QString store(const QString& sheet, int row, int col, const QString& value)
    {
        return storeSheet(session, {"alice", "110", "2007", "2009", "4"}, sheet, {{row, col, value}});
    }
    struct Run {
        int exitCode = -1;
        QByteArray out, err;
    };
    Run run(QStringList args)
    {
        session.connection().close();
        QProcess p;
        p.start(QStringLiteral(ORLIMET_TOOL), QStringList{"verify"} + args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }
    QStringList standard(const QString& period = "2009-1-12", const QString& user = "alice",
                         const QString& code = "110")
    {
        return {folder.dataFilePath(), "--user", user, "--taxpayer", code, "--period", period};
    }

    TestProgramFolder folder;
    Session session;
};

TEST_F(VerifyToolTest, PassingPeriodPrintsTheFourPartsAndExitsZero)
{
    store("资产负债表", 12, 4, "-0.5");
    const Run r = run(standard());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(r.out),
              verificationReport(ValidationTexts::allPassed(), " 110 资产负债表中 12行D列的值：-0.5<0\r\n"));
    EXPECT_TRUE(r.out.startsWith("\xe5\xbc\xba\xe5\x88\xb6\xe6\x80\xa7")); // 强制性 in UTF-8
    EXPECT_TRUE(r.err.isEmpty());
}

// The tool finds the key as the program does, or takes --key-file (readable by its owner
// only); a file whose key it lacks is one line and exit 2; an old file on the public
// password is read as it is and never re-keyed.
TEST_F(VerifyToolTest, KeysFromTheInstallationOrAKeyFile)
{
    store("资产负债表", 12, 4, "1");
    session.connection().close();
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath("financialForm.mdb");
    ASSERT_TRUE(QFile::copy(folder.dataFilePath(), moved));
    ASSERT_TRUE(QFile::copy(folder.filePath("report2007_1.xlsx"), elsewhere.filePath("report2007_1.xlsx")));
    QStringList args = standard();
    args[0] = moved;
    Run r = run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("没有这个数据文件的密钥")) << r.err.toStdString();

    const QString keyFile = elsewhere.filePath("data.key");
    auto writeKey = [&](const QByteArray& content, QFile::Permissions mode) {
        QFile::remove(keyFile);
        QFile f(keyFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        ASSERT_TRUE(QFile::setPermissions(keyFile, mode));
    };
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    writeKey(testkeys::rawKey().toHex() + "\n", ownerOnly | QFile::ReadGroup | QFile::ReadOther);
    r = run(args + QStringList{"--key-file", keyFile});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("chmod 600")) << r.err.toStdString();
    writeKey("not a key\n", ownerOnly);
    r = run(args + QStringList{"--key-file", keyFile});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("64 个十六进制字符")) << r.err.toStdString();
    writeKey(testkeys::rawKey().toHex().toUpper() + "\n", ownerOnly);
    r = run(args + QStringList{"--key-file", keyFile});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    // An old file on the public password and of an older format: read as it is, not a
    // byte changed, no safety copy made.
    {
        Database db;
        ASSERT_TRUE(db.open(moved, testkeys::engineKey()));
        ASSERT_TRUE(db.rekey(Settings::defaultDatabasePassword()));
        ASSERT_TRUE(db.exec("PRAGMA user_version = 1").ok);
    }
    QFile file(moved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    r = run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("备份")));
}

TEST_F(VerifyToolTest, RejectedValuesGoToStandardErrorOnceAndTheExitIsOne)
{
    const QString id = store("经营信息表", 5, 3, "一百");
    const Run r = run(standard());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.out), verificationReport(ValidationTexts::nonNumeric(), ""));
    EXPECT_EQ(QString::fromUtf8(r.err), "数据不合法：表头" + id + " 第5行 第3列\n");
}

TEST_F(VerifyToolTest, WhatCannotBeVerifiedIsOneLineAndExitTwo)
{
    store("资产负债表", 12, 4, "1");
    QFile(folder.filePath("other.ini")).open(QIODevice::WriteOnly);
    {
        QSettings wrong(folder.filePath("other.ini"), QSettings::IniFormat);
        wrong.setValue("database/password", "not-the-password");
    }
    const struct {
        const char* name;
        QStringList args;
        const char* says;
    } cases[] = {
        {"unknown user", standard("2009-1-12", "bob"), "bob"},
        {"unknown taxpayer", standard("2009-1-12", "alice", "999"), "999"},
        {"unknown period", standard("2010-1-3"), "2010"},
        {"malformed period", standard("2009-1-1"), "2009-1-1"},
        {"unreadable file", QStringList{folder.filePath("missing.mdb")} + standard().mid(1), "missing.mdb"},
        {"wrong password", standard() + QStringList{"--settings", folder.filePath("other.ini")}, "encrypted"},
        {"no arguments", QStringList{}, "用法"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    ASSERT_TRUE(QFile::remove(folder.filePath("report2007_1.xlsx")));
    const Run r = run(standard());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("report2007_1.xlsx")) << r.err.toStdString();
}

// Reading must not change a file: an empty or one-byte file once came out as a keyed,
// empty database of 1,024 bytes.
TEST_F(VerifyToolTest, EmptyAndForeignFilesAreRefusedAndLeftAsTheyWere)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("x"), QByteArray("SQLite format 3")}) {
        SCOPED_TRACE(bytes.size());
        const QString path = folder.filePath("financialForm.mdb");
        session.connection().close();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        const Run r = run(standard());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
}

TEST_F(VerifyToolTest, APeriodWithATrailingLineBreakIsRefused)
{
    store("资产负债表", 12, 4, "1");
    const Run r = run(standard("2009-1-12\n"));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains("所属期")) << r.err.toStdString();
}

} // namespace
