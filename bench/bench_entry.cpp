// Saving a full report set of a delivered template and restoring a stored period, on a
// data file holding only that taxpayer and on one holding 20 million stored cells
// (200 taxpayers x 40 periods x 2,500 cells, built once and kept under /tmp).
// Targets: save < 30 ms, restore < 60 ms, verifying the stored period (both passes with
// the built-in checks) < 20 ms, the large file within 1.5x of the small one; the record
// of unsaved edits (written after a pause in typing) < 5 ms.
#include "ScriptedUiServices.h"

#include "data/DataFileBuilder.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "entry/ReportEntryController.h"
#include "validation/ValidateModel.h"
#include "workbook/TemplateControl.h"
#include "workbook/Workbook.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include "validation/ValidationTexts.h"

using namespace orlimet;

namespace {

const QString kUser = QStringLiteral("bench");
const QString kTemplate = QStringLiteral("report2007_1.xlsx");
const QString kLargeDir = QStringLiteral("/tmp/orlimet-bench-entry-large");

QStringList scripts()
{
    const QDir d(QStringLiteral(ORLIMET_SOURCE_DIR "/tools/make-datafile"));
    return {d.filePath(QStringLiteral("schema.sql")), d.filePath(QStringLiteral("reference.sql"))};
}

void mustExec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        std::abort();
    }
}

// Fills a new data file with 200 taxpayers of the bench user, 40 stored periods each
// (5 sheets of 500 cells), in one transaction.
bool buildLargeDataFile(const QString& path)
{
    QFile::remove(path);
    QString error;
    if (!createDataFile(path, Settings::defaultDatabasePassword(), scripts(), &error)) {
        std::fprintf(stderr, "data file: %s\n", qPrintable(error));
        return false;
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray key = Settings::defaultDatabasePassword().toUtf8();
    sqlite3_key(db, key.constData(), key.size());
    mustExec(db, "BEGIN");
    sqlite3_stmt* taxpayer = nullptr;
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* value = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?1, ?1, 'bench', '1')",
                       -1, &taxpayer, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, "
                           "date_season, create_time) VALUES ('bench', ?1, ?2, '2007', ?3, ?4, 't')",
                       -1, &header, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?1, ?2, ?3, ?4)",
                       -1, &value, nullptr);
    const char* sheets[] = {"基本信息表", "资产负债表", "利润表", "现金流量表", "经营信息表"};
    for (int t = 0; t < 200; ++t) {
        const QByteArray code = QStringLiteral("T%1").arg(t, 3, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(taxpayer, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
        sqlite3_step(taxpayer);
        sqlite3_reset(taxpayer);
        for (int p = 0; p < 40; ++p) {
            const QByteArray year = QByteArray::number(2009 + p / 4);
            const QByteArray season = QByteArray::number(1 + p % 4);
            for (const char* sheet : sheets) {
                sqlite3_bind_text(header, 1, code.constData(), code.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(header, 2, sheet, -1, SQLITE_STATIC);
                sqlite3_bind_text(header, 3, year.constData(), year.size(), SQLITE_TRANSIENT);
                sqlite3_bind_text(header, 4, season.constData(), season.size(), SQLITE_TRANSIENT);
                sqlite3_step(header);
                sqlite3_reset(header);
                const QByteArray id = QByteArray::number(sqlite3_last_insert_rowid(db));
                for (int c = 0; c < 500; ++c) {
                    const QByteArray v = QByteArray::number((t * 7919 + p * 104729 + c * 31) % 1000003);
                    sqlite3_bind_text(value, 1, id.constData(), id.size(), SQLITE_TRANSIENT);
                    sqlite3_bind_int(value, 2, 4 + c / 4);
                    sqlite3_bind_int(value, 3, 3 + c % 4);
                    sqlite3_bind_text(value, 4, v.constData(), v.size(), SQLITE_TRANSIENT);
                    if (sqlite3_step(value) != SQLITE_DONE) {
                        std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
                        std::abort();
                    }
                    sqlite3_reset(value);
                }
            }
        }
    }
    mustExec(db, "INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) SELECT 'bench', nsrbm, 1 FROM t_nsrxx");
    mustExec(db, "COMMIT");
    sqlite3_finalize(taxpayer);
    sqlite3_finalize(header);
    sqlite3_finalize(value);
    sqlite3_close(db);
    return true;
}

// A program folder with the template and a data file, the entry logic on it, and the
// bench period (2030 "1-12") filled and stored once.
struct Fixture {
    explicit Fixture(bool large)
    {
        ui.unattended = true;
        if (large) {
            dir = kLargeDir;
            QDir().mkpath(dir);
            const QString data = QDir(dir).filePath(QStringLiteral("financialForm.mdb"));
            if (!QFile::exists(data)) {
                const QString building = data + QStringLiteral(".building");
                if (!buildLargeDataFile(building) || !QFile::rename(building, data))
                    std::abort();
            }
        } else {
            temp = std::make_unique<QTemporaryDir>();
            dir = temp->path();
            QString error;
            createDataFile(QDir(dir).filePath(QStringLiteral("financialForm.mdb")),
                           Settings::defaultDatabasePassword(), scripts(), &error);
        }
        QFile::remove(QDir(dir).filePath(kTemplate));
        QFile::copy(QStringLiteral(ORLIMET_PROGRAM_DIR "/") + kTemplate, QDir(dir).filePath(kTemplate));
        session = std::make_unique<Session>(dir);
        session->currentUser = kUser;
        session->currentUserType = QStringLiteral("1");
        auto exec = [&](const char* sql) { session->connection().exec(QString::fromUtf8(sql)).orThrow(); };
        exec("DELETE FROM t_nsrxx WHERE nsrbm = 'BENCH'");
        exec("DELETE FROM t_baobiao_version WHERE nsrbm = 'BENCH'");
        exec("DELETE FROM t_baobiao_value WHERE bb_content_id IN (SELECT id FROM t_baobiao_content WHERE nsrbm = 'BENCH')");
        exec("DELETE FROM t_baobiao_content WHERE nsrbm = 'BENCH'");
        exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('BENCH', 'bench', 'bench', '1')");
        exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('bench', 'BENCH', 1)");

        entry = std::make_unique<ReportEntryController>(*session, ui, workbook);
        entry->chooseTaxpayer(QStringLiteral("BENCH"));
        entry->fields().yearText = QStringLiteral("2030");
        entry->fields().periodText = QStringLiteral("1-12");
        fillEveryInputCell();
        entry->save();
        if (ui.lastMessage() != QStringLiteral("保存成功！")) {
            std::fprintf(stderr, "setup save: %s\n", qPrintable(ui.lastMessage()));
            std::abort();
        }
    }

    void fillEveryInputCell()
    {
        for (int id : {session->productDropDownId, session->statusDropDownId, session->collectorDropDownId})
            workbook.setDropDownSelection(id, 1);
        for (int s = 1; s <= workbook.sheetCount(); ++s)
            for (const CellRange& r : readInputRanges(workbook, s).ranges)
                for (int row = r.top; row <= r.bottom; ++row)
                    for (int col = r.left; col <= r.right; ++col) {
                        const Cell* c = workbook.sheet(s).cell(row, col);
                        if (!c || (!c->hasFormula() && c->value.isEmpty()))
                            workbook.enter(s, row, col, QString::number(row * 100 + col));
                    }
    }

    std::unique_ptr<QTemporaryDir> temp;
    QString dir;
    std::unique_ptr<Session> session;
    ScriptedUiServices ui;
    Workbook workbook;
    std::unique_ptr<ReportEntryController> entry;
};

Fixture& fixture(bool large)
{
    static std::map<bool, std::unique_ptr<Fixture>> fixtures;
    auto& f = fixtures[large];
    if (!f)
        f = std::make_unique<Fixture>(large);
    return *f;
}

void BM_SaveReportSet(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0) != 0);
    for (auto _ : state)
        f.entry->save();
    state.SetLabel(state.range(0) ? "20M stored cells" : "one taxpayer");
    if (f.ui.lastMessage() != QStringLiteral("保存成功！"))
        state.SkipWithError("save failed");
}

void BM_RestoreStoredPeriod(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0) != 0);
    for (auto _ : state)
        f.entry->choosePeriod();
    state.SetLabel(state.range(0) ? "20M stored cells" : "one taxpayer");
}

// What "验证数据" does once the period is in the grid: the forced pass, then the advisory
// pass with the negative-value and business-information checks.
void BM_VerifyStoredPeriod(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0) != 0);
    ValidateModel model(*f.session);
    script::PlainText forcedBox, advisoryBox;
    script::ScriptEngine forcedEngine, advisoryEngine;
    forcedEngine.AddObject(QStringLiteral("textWrongMes"), &forcedBox);
    advisoryEngine.AddObject(QStringLiteral("textWrongMes"), &advisoryBox);
    const QString code = QStringLiteral("BENCH"), year = QStringLiteral("2030"), season = QStringLiteral("4");
    for (auto _ : state) {
        advisoryBox.setText(QString());
        model.runForcedRules(year, season, code, forcedBox, forcedEngine, f.workbook);
        model.runAdvisoryRules(year, season, code, advisoryBox, advisoryEngine, f.workbook);
    }
    state.SetLabel(state.range(0) ? "20M stored cells" : "one taxpayer");
    if (forcedBox.text().contains(QStringLiteral("无法执行")) || forcedBox.text() == ValidationTexts::nonNumeric())
        state.SkipWithError("the rules did not run");
}

// The recovery record of a fully typed report set, as the pause after typing writes it.
void BM_WriteRecoveryRecord(benchmark::State& state)
{
    Fixture& f = fixture(state.range(0) != 0);
    f.workbook.enter(2, 5, 3, QStringLiteral("123")); // an unsaved edit to record
    for (auto _ : state)
        f.entry->writeRecoveryRecord();
    state.SetLabel(state.range(0) ? "20M stored cells" : "one taxpayer");
    if (!f.entry->hasUnsavedEdits())
        state.SkipWithError("nothing to record");
}

} // namespace

BENCHMARK(BM_WriteRecoveryRecord)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_VerifyStoredPeriod)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SaveReportSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RestoreStoredPeriod)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
