// The financial analysis of one taxpayer with 40 stored periods (10 years), read and
// computed, and its window shown, in a data file of 20 million stored cells
// (200 taxpayers x 40 periods x 5 sheets x 500 cells + the bench taxpayer), built once
// in one transaction and kept under the build folder. Target: under 200 ms each.
#include "ScriptedUiServices.h"

#include "analysis/TaxpayerAnalysis.h"
#include "analysis/ui/AnalysisWindow.h"
#include "data/DataFileBuilder.h"
#include "data/Session.h"
#include "data/Settings.h"

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

using namespace orlimet;

namespace {

const QString kDir = QStringLiteral(ORLIMET_BENCH_DATA_DIR "/analysis-large");

void mustExec(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        std::abort();
    }
}

// Taxpayers T000..T199 and BENCH of user bench, 40 periods each (2009-2018), 5 sheets of
// 500 cells: the key cells of the 2007 templates (rows 4-128, columns C-F) hold numbers.
bool buildDataFile(const QString& path)
{
    QFile::remove(path);
    QString error;
    const QDir scripts(QStringLiteral(ORLIMET_SOURCE_DIR "/tools/make-datafile"));
    if (!createDataFile(path, Settings::defaultDatabasePassword(),
                        {scripts.filePath(QStringLiteral("schema.sql")), scripts.filePath(QStringLiteral("reference.sql"))},
                        &error)) {
        std::fprintf(stderr, "data file: %s\n", qPrintable(error));
        return false;
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray key = Settings::defaultDatabasePassword().toUtf8();
    sqlite3_key(db, key.constData(), key.size());
    mustExec(db, "BEGIN");
    sqlite3_stmt *taxpayer = nullptr, *header = nullptr, *value = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?1, ?1, 'bench', '1')", -1,
                       &taxpayer, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, date_year, "
                           "date_season, create_time) VALUES ('bench', ?1, ?2, '2007', ?3, ?4, 't')",
                       -1, &header, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?1, ?2, ?3, ?4)",
                       -1, &value, nullptr);
    const char* sheets[] = {"基本信息表", "资产负债表", "利润表", "现金流量表", "经营信息表"};
    for (int t = 0; t <= 200; ++t) {
        const QByteArray code = t == 200 ? QByteArray("BENCH") : QStringLiteral("T%1").arg(t, 3, 10, QLatin1Char('0')).toUtf8();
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
    mustExec(db, "COMMIT");
    sqlite3_finalize(taxpayer);
    sqlite3_finalize(header);
    sqlite3_finalize(value);
    sqlite3_close(db);
    return true;
}

Session& session()
{
    static std::unique_ptr<Session> s = [] {
        QDir().mkpath(kDir);
        const QString data = QDir(kDir).filePath(QStringLiteral("financialForm.mdb"));
        if (!QFile::exists(data)) {
            const QString building = data + QStringLiteral(".building");
            if (!buildDataFile(building) || !QFile::rename(building, data))
                std::abort();
        }
        const QString keys = QStringLiteral("report2007_1.keys");
        QFile::remove(QDir(kDir).filePath(keys));
        QFile::copy(QStringLiteral(ORLIMET_PROGRAM_DIR "/") + keys, QDir(kDir).filePath(keys));
        auto made = std::make_unique<Session>(kDir);
        made->currentUser = QStringLiteral("bench");
        return made;
    }();
    return *s;
}

void BM_AnalyzeFortyPeriods(benchmark::State& state)
{
    Session& s = session();
    for (auto _ : state) {
        const analysis::TaxpayerAnalysis a = analysis::analyzeTaxpayer(s, QStringLiteral("BENCH"), {});
        if (a.table.periods.size() != 40)
            state.SkipWithError("expected 40 periods");
        benchmark::DoNotOptimize(a.table.rows.size());
    }
}
BENCHMARK(BM_AnalyzeFortyPeriods)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The window made, the analysis of all 40 periods shown (table and charts), painted once.
void BM_ShowWindowFortyPeriods(benchmark::State& state)
{
    Session& s = session();
    ScriptedUiServices ui;
    ui.unattended = true;
    for (auto _ : state) {
        AnalysisWindow w(s, ui);
        w.showTaxpayer(QStringLiteral("BENCH"));
        w.setRange(QStringLiteral("2009年1-3月"), QStringLiteral("2018年1-12月"));
        w.show();
        w.grab();
        if (w.analysis().table.periods.size() != 40)
            state.SkipWithError("expected 40 periods");
    }
}
BENCHMARK(BM_ShowWindowFortyPeriods)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    session(); // the data file built (once) and opened before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
