// The financial analysis of one taxpayer with 40 stored periods (10 years), read and
// computed, and its window shown, in a data file of 20 million stored cells
// (200 taxpayers x 40 periods x 5 sheets x 500 cells + the bench taxpayer), built once
// in one transaction and kept under the build folder. Target: under 200 ms each.
#include "BenchDataFile.h"
#include "ScriptedUiServices.h"

#include "analysis/TaxpayerAnalysis.h"
#include "analysis/ui/AnalysisWindow.h"
#include "data/Session.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

using namespace orlimet;

namespace {

const QString kDir = QStringLiteral(ORLIMET_BENCH_DATA_DIR "/analysis-large");

Session& session()
{
    static std::unique_ptr<Session> s = [] {
        // Taxpayers T000..T199 and BENCH; the key cells of the 2007 templates hold numbers.
        QStringList codes;
        for (int t = 0; t < 200; ++t)
            codes << QStringLiteral("T%1").arg(t, 3, 10, QLatin1Char('0'));
        codes << QStringLiteral("BENCH");
        if (!bench::ensureBulkDataFile(QDir(kDir).filePath(QStringLiteral("financialForm.mdb")), codes))
            std::abort();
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
