// Opening a data file as the tool's commands do (key, format and the structure check) and
// as a restore checks a file (every page). On the delivered (empty) file and on one of 20
// million stored cells (the entry benchmark's, built once under /tmp). Target for the tool's
// opening: the large file within 3x of the delivered one and under 1 s.
#include "BenchDataFile.h"

#include "data/DataConnection.h"
#include "data/DataFileBuilder.h"
#include "data/DataFileCheck.h"
#include "data/Settings.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace orlimet;

namespace {

QString dataFileFor(bool large, std::unique_ptr<QTemporaryDir>& temp)
{
    if (large) {
        const QString dir = QStringLiteral("/tmp/orlimet-bench-entry-large");
        QDir().mkpath(dir);
        QStringList codes;
        for (int t = 0; t < 200; ++t)
            codes << QStringLiteral("T%1").arg(t, 3, 10, QLatin1Char('0'));
        const QString path = QDir(dir).filePath(QStringLiteral("financialForm.mdb"));
        if (!bench::ensureBulkDataFile(path, codes))
            std::abort();
        return path;
    }
    temp = std::make_unique<QTemporaryDir>();
    const QString path = QDir(temp->path()).filePath(QStringLiteral("financialForm.mdb"));
    QString error;
    if (!createDataFile(path, Settings::defaultDatabasePassword(), bench::dataFileScripts(), &error))
        std::abort();
    return path;
}

void BM_OpenAndCheckDataFile(benchmark::State& state)
{
    std::unique_ptr<QTemporaryDir> temp;
    const QString path = dataFileFor(state.range(0) != 0, temp);
    for (auto _ : state) {
        DataConnection connection(path, Settings::defaultDatabasePassword());
        connection.setUpgradeAllowed(false);
        QString error;
        if (!connection.openConnection(&error)
            || !openDataFileProblem(connection.db(), CheckDepth(state.range(1))).isEmpty())
            state.SkipWithError("the data file does not open");
    }
    state.SetLabel(QStringLiteral("%1, %2")
                       .arg(state.range(0) ? "20M stored cells" : "delivered file",
                            state.range(1) ? "structure (tool)" : "every page (restore)")
                       .toStdString());
}

} // namespace

BENCHMARK(BM_OpenAndCheckDataFile)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
