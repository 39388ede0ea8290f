// Kill test: a child process saves and deletes periods as fast as it can, the parent
// SIGKILLs it at a random moment, then checks the data file. Every period must be
// either whole (every sheet, every cell, all from the same save) or absent, and the
// file must pass the engine's integrity check. ORLIMET_CRASH_TRIALS=N for more trials.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"

#include "app/DataFileBackup.h"
#include "data/DataFileCheck.h"

#include "data/ReportPeriod.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "data/StoredReports.h"
#include "workbook/CellTransfer.h"

#include <QDir>
#include <QSet>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace orlimet;

namespace {

const QString kUser = QStringLiteral("crash");
const QString kCode = QStringLiteral("110101000000001");
const QStringList kSheets = {QStringLiteral("基本信息表"), QStringLiteral("资产负债表"), QStringLiteral("利润表")};
const QStringList kYears = {QStringLiteral("2006"), QStringLiteral("2007")};
constexpr int kCells = 120;

QString seasonOf(quint32 n) { return QString::number(1 + n % 4); }

// The same calls, in one transaction, as the report entry window's save.
void savePeriod(Session& s, const QString& year, const QString& season, const QString& stamp)
{
    StoredReports store(s);
    QString error;
    s.connection().transaction(
        [&] {
            try {
                for (const QString& sheet : kSheets) {
                    QString id = store.headerIdOfVersion(kCode, ReportPeriod{year, season}, QStringLiteral("1"), sheet);
                    if (id.isEmpty())
                        id = store.addHeader(kCode, sheet, QStringLiteral("1"), ReportPeriod{year, season}, stamp);
                    std::vector<CellEntry> cells;
                    for (int i = 0; i < kCells; ++i)
                        cells.push_back({5 + i / 4, 3 + i % 4, stamp});
                    store.replaceCells(id, cells);
                }
                return true;
            } catch (const DataError&) {
                return false; // rolled back, as the window's save does
            }
        },
        &error);
}

void deletePeriod(Session& s, const QString& year, const QString& season)
{
    const QVariantList key = {kUser, kCode, year, season};
    QString error;
    s.connection().transaction(
        [&] {
            const char* where = "user_name = ? AND nsrbm = ? AND date_year = ? AND date_season = ?";
            return s.connection()
                       .exec(QStringLiteral("DELETE FROM t_baobiao_value WHERE bb_content_id IN "
                                            "(SELECT id FROM t_baobiao_content WHERE %1)")
                                 .arg(QLatin1String(where)),
                             key)
                       .ok
                && s.connection().exec(QStringLiteral("DELETE FROM t_baobiao_content WHERE %1").arg(QLatin1String(where)), key).ok;
        },
        &error);
}

// What the child does until it is killed. Restoring a backup joins this table once
// the history module exists.
[[noreturn]] void workUntilKilled(const QString& folder, quint32 seed)
{
    Session session(folder);
    session.currentUser = kUser;
    QRandomGenerator rng(seed);
    for (quint64 n = 0;; ++n) {
        const QString year = kYears[int(rng.bounded(quint32(kYears.size())))];
        const QString season = seasonOf(rng.generate());
        if (rng.bounded(4u) == 0)
            deletePeriod(session, year, season);
        else
            savePeriod(session, year, season, QStringLiteral("%1-%2").arg(seed).arg(n));
    }
}

// Everything wrong with the stored periods; empty when each is whole or absent.
QStringList damagedPeriods(const QString& dataFile, int* wholePeriods)
{
    QStringList out;
    Database db;
    QString error;
    if (!db.open(dataFile, TestProgramFolder::dataFileKey(), &error))
        return {QStringLiteral("open: ") + error};
    const DbResult check = db.exec(QStringLiteral("PRAGMA integrity_check"));
    if (!check.ok || check.rows.size() != 1 || check.rows[0].first().toString() != QLatin1String("ok"))
        out << QStringLiteral("integrity_check: ") + (check.ok ? check.rows[0].first().toString() : check.error);
    const DbResult periods = db.exec(QStringLiteral(
        "SELECT c.date_year AS y, c.date_season AS s, count(DISTINCT c.id) AS headers, count(v.bb_content_id) AS cells, "
        "count(DISTINCT v.value) AS stamps, count(DISTINCT c.baobiao_name) AS sheets "
        "FROM t_baobiao_content c LEFT JOIN t_baobiao_value v ON v.bb_content_id = c.id "
        "GROUP BY c.date_year, c.date_season"));
    if (!periods.ok)
        return out << periods.error;
    for (const QVariantMap& p : periods.rows) {
        const int headers = p["headers"].toInt();
        const bool whole = headers == kSheets.size() && p["sheets"].toInt() == kSheets.size()
            && p["cells"].toInt() == kSheets.size() * kCells && p["stamps"].toInt() == 1;
        if (whole)
            ++*wholePeriods;
        else
            out << QStringLiteral("%1/%2: %3 headers, %4 cells, %5 different saves")
                       .arg(p["y"].toString(), p["s"].toString())
                       .arg(headers)
                       .arg(p["cells"].toInt())
                       .arg(p["stamps"].toInt());
    }
    return out;
}

} // namespace

TEST(KillDuringWrites, EveryPeriodIsWholeOrAbsent)
{
    const int trials = qEnvironmentVariableIsSet("ORLIMET_CRASH_TRIALS") ? qEnvironmentVariableIntValue("ORLIMET_CRASH_TRIALS") : 30;
    TestProgramFolder folder;
    {
        Session session(folder.path());
        ASSERT_TRUE(session.connection()
                        .exec(QStringLiteral("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, 'x', ?, '1')"),
                              {kCode, kUser})
                        .ok);
    } // closed before any fork: a child must not inherit an open connection

    const quint32 base = QRandomGenerator::global()->generate();
    int wholeSeen = 0;
    for (int t = 0; t < trials; ++t) {
        const quint32 seed = base + quint32(t);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            workUntilKilled(folder.path(), seed); // never returns
        // Key derivation takes ~50 ms; kill anywhere from before the first write to
        // well into the stream of transactions.
        QThread::usleep(20'000 + QRandomGenerator::global()->bounded(400'000u));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own, seed " << seed;
        int whole = 0;
        const QStringList damage = damagedPeriods(folder.dataFilePath(), &whole);
        ASSERT_TRUE(damage.isEmpty()) << "trial " << t << ", seed " << seed << ":\n"
                                      << damage.join(QLatin1Char('\n')).toStdString();
        wholeSeen = std::max(wholeSeen, whole);
    }
    EXPECT_GT(wholeSeen, 0) << "no save ever completed: the kills came too early to test anything";
}

// Restores a backup over and over until killed.
[[noreturn]] void restoreUntilKilled(const QString& folder)
{
    Session session(folder);
    session.currentUser = kUser;
    ScriptedUiServices ui;
    DataFileBackup backup(session, ui);
    for (;;) {
        ui.answer(UiServices::Answer::Ok);
        ui.clearCalls();
        backup.restore(backup.backupFile());
    }
}

// Whatever moment a restore dies at, a file under a backup's name (the safety copies
// included) is a sound data file, and so is the live file.
TEST(KillDuringRestore, EveryFileUnderABackupsNameIsSound)
{
    const int trials = qEnvironmentVariableIsSet("ORLIMET_CRASH_TRIALS") ? qEnvironmentVariableIntValue("ORLIMET_CRASH_TRIALS") : 30;
    TestProgramFolder folder;
    QString backupFolder;
    {
        Session session(folder.path());
        session.currentUser = kUser;
        savePeriod(session, kYears[0], QStringLiteral("1"), QStringLiteral("kept"));
        ScriptedUiServices ui;
        DataFileBackup backup(session, ui);
        ASSERT_TRUE(backup.backup());
        backupFolder = backup.backupFolder();
    }
    const QString key = TestProgramFolder::dataFileKey();
    QSet<QString> checked; // each copy once: opening one costs the key derivation
    for (int t = 0; t < trials; ++t) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            restoreUntilKilled(folder.path());
        QThread::usleep(20'000 + QRandomGenerator::global()->bounded(400'000u));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const QStringList copies = QDir(backupFolder).entryList({QStringLiteral("*.mdb")}, QDir::Files);
        for (const QString& name : copies) {
            if (checked.contains(name))
                continue;
            checked.insert(name);
            const QString problem = dataFileProblem(QDir(backupFolder).filePath(name), key);
            ASSERT_TRUE(problem.isEmpty()) << "trial " << t << ": " << name.toStdString() << ": " << problem.toStdString();
        }
        ASSERT_EQ(dataFileProblem(folder.dataFilePath(), key), QString()) << "trial " << t;
    }
    EXPECT_GT(checked.size(), 1) << "no restore ever completed: the kills came too early to test anything";
}
