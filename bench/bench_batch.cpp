// verify-all and export-all as processes over one data file holding 200 taxpayers
// with a stored full year each (the delivered 2007 industrial template, balanced):
// targets under 2 s for verify-all and under 5 s for export-all. open_ms is a run over
// a user without taxpayers: start, the data file's one key derivation and its checks.
#include "TemplateLines.h"
#include "data/Session.h"
#include "data/UserAccounts.h"
#include "workbook/CellTransfer.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace orlimet;

namespace {

constexpr int kTaxpayers = 200;
const QString kTemplate = QStringLiteral("report2007_1.xlsx");

QString programFile(const QString& name)
{
    return QDir(QStringLiteral(ORLIMET_PROGRAM_DIR)).filePath(name);
}

struct ManyTaxpayers {
    QTemporaryDir dir;
    QString dataFile;
    QString error;

    ManyTaxpayers()
    {
        // ORLIMET_BENCH_KEEP=1 keeps the folder to profile the tool on it.
        if (qEnvironmentVariableIsSet("ORLIMET_BENCH_KEEP")) {
            dir.setAutoRemove(false);
            fprintf(stderr, "data folder: %s\n", qPrintable(dir.path()));
        }
        dataFile = dir.filePath(QStringLiteral("financialForm.mdb"));
        for (const QString& f : {QStringLiteral("financialForm.mdb"), kTemplate, QStringLiteral("orlimet.ini")})
            if (!QFile::copy(programFile(f), dir.filePath(f))) {
                error = QStringLiteral("missing %1; build the program and report_templates").arg(f);
                return;
            }
        Workbook wb;
        if (!readXlsx(programFile(kTemplate), wb, &error))
            return;
        const int balance = wb.findSheet(QStringLiteral("资产负债表"));
        wb.enter(balance, lineRow(wb, balance, 1), 3, QStringLiteral("1000"));
        wb.enter(balance, lineRow(wb, balance, 54), 7, QStringLiteral("1000"));
        Session session(dir.path());
        UserAccounts::add(session, QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("1"));
        Database& db = session.connection().db();
        db.transaction([&] {
            for (int t = 0; t < kTaxpayers; ++t) {
                const QString code = QStringLiteral("1101%1").arg(t, 11, 10, QLatin1Char('0'));
                db.exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, '甲', 'alice', '1')", {code});
                db.exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', ?, 1)", {code});
                for (int sheet = 1; sheet <= wb.sheetCount(); ++sheet) {
                    const qint64 id = db.exec("INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, "
                                              "version, date_year, date_season, create_time) VALUES ('alice', ?, ?, "
                                              "'2007', '2009', '4', 't')",
                                              {code, wb.sheet(sheet).name()})
                                          .lastInsertId;
                    for (const auto& [key, cell] : wb.sheet(sheet).cells())
                        if (keyRow(key) < 100 && keyColumn(key) > 2 && cell.value.isNumber())
                            db.exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) "
                                    "VALUES (?, ?, ?, ?)",
                                    {id, keyRow(key), keyColumn(key), cellValueText(cell.value)});
                }
            }
            return true;
        });
    }
};

double toolMs(const QStringList& args, QString* error)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral(ORLIMET_TOOL), args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        *error = QString::fromUtf8(p.readAllStandardError()).left(300);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_BatchTool(benchmark::State& state)
{
    ManyTaxpayers data;
    if (!data.error.isEmpty()) {
        state.SkipWithError(data.error.toUtf8().constData());
        return;
    }
    QTemporaryDir out;
    double verifyTotal = 0, exportTotal = 0, openTotal = 0;
    for (auto _ : state) {
        QString error;
        verifyTotal += toolMs({"verify-all", data.dataFile, "--user", "alice", "--period", "2009-1-12"}, &error);
        exportTotal += toolMs({"export-all", data.dataFile, "--user", "alice", "--period", "2009-1-12", "--to",
                               out.path()},
                              &error);
        openTotal += toolMs({"verify-all", data.dataFile, "--user", "alice", "--period", "2030-1-3"}, &error);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    const double runs = double(state.iterations());
    state.counters["verify_all_ms"] = verifyTotal / runs;
    state.counters["export_all_ms"] = exportTotal / runs;
    state.counters["open_ms"] = openTotal / runs;
    state.SetLabel("200 taxpayers; targets: verify_all_ms < 2000, export_all_ms < 5000");
}
BENCHMARK(BM_BatchTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
