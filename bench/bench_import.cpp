// "导入Excel报表" on a full statement of five sheets: reading the file, matching it to
// the loaded template and writing every value through the entry routine.
// Target: < 100 ms for the whole import, wall clock (the .xls is read in a child process).
//  - full .xls / .xlsx: the delivered 2007 template with every input cell filled
//    (every line of every sheet matched and written);
//  - fixture_xls / fixture_xlsx: the test statements laid out unlike the template.
#include "ScriptedUiServices.h"

#include "data/DataFileBuilder.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "entry/ReportEntryController.h"
#include "import/ImportController.h"
#include "import/ImportTargets.h"
#include "import/StatementFile.h"
#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"
#include "workbook/xlsx/XlsxReader.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

using namespace orlimet;

namespace {

struct Fixture {
    Fixture()
    {
        // Every choice takes the first item offered.
        ui.unattended = true;
        ui.standingItem = 0;
        QString error;
        const QDir make(QStringLiteral(ORLIMET_SOURCE_DIR "/tools/make-datafile"));
        if (!createDataFile(QDir(dir.path()).filePath(QStringLiteral("financialForm.mdb")),
                            Settings::defaultDatabasePassword(),
                            {make.filePath(QStringLiteral("schema.sql")), make.filePath(QStringLiteral("reference.sql"))},
                            &error)
            || !readXlsx(QStringLiteral(ORLIMET_PROGRAM_DIR "/report2007_1.xlsx"), workbook, &error))
            std::abort();
        session = std::make_unique<Session>(dir.path());
        entry = std::make_unique<ReportEntryController>(*session, ui, workbook);
    }
    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    ScriptedUiServices ui;
    Workbook workbook;
    std::unique_ptr<ReportEntryController> entry;
};

// The template with a distinct amount in every input cell, as a statement file.
QString fullStatement(const QString& folder)
{
    Workbook wb;
    QString error;
    if (!readXlsx(QStringLiteral(ORLIMET_PROGRAM_DIR "/report2007_1.xlsx"), wb, &error))
        std::abort();
    int n = 0;
    for (int s = 1; s <= wb.sheetCount(); ++s) {
        const ImportTargets targets(wb, s);
        for (int r = 1; r < 200; ++r)
            for (int c = 1; c <= 8; ++c)
                if (targets.accepts(r, c))
                    wb.setValue(s, r, c, Value::number(1000 + 0.25 * ++n));
    }
    const QString path = QDir(folder).filePath(QStringLiteral("full.xls"));
    if (!writeXlsWorkbook(wb, path).ok)
        std::abort();
    return path;
}

// The same statement as .xlsx (libxlsxwriter), totals as numbers.
QString fullStatementXlsx(const QString& folder)
{
    Workbook wb;
    QString error;
    if (!readXlsx(QStringLiteral(ORLIMET_PROGRAM_DIR "/report2007_1.xlsx"), wb, &error))
        std::abort();
    const QString path = QDir(folder).filePath(QStringLiteral("full.xlsx"));
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    int n = 0;
    for (int s = 1; s <= wb.sheetCount(); ++s) {
        const ImportTargets targets(wb, s);
        lxw_worksheet* ws = workbook_add_worksheet(book, wb.sheet(s).name().toUtf8().constData());
        for (const auto& [key, cell] : wb.sheet(s).cells()) {
            const int r = keyRow(key), c = keyColumn(key);
            if (r >= 5050 || wb.sheet(s).hiddenColumns.count(c))
                continue;
            if (targets.accepts(r, c))
                worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), 1000 + 0.25 * ++n, nullptr);
            else if (cell.value.isText())
                worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), cell.value.asText().toUtf8().constData(), nullptr);
            else if (cell.value.isNumber())
                worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), cell.value.asNumber(), nullptr);
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::abort();
    return path;
}

void import(benchmark::State& state, const QString& path)
{
    Fixture f;
    int cells = 0;
    for (auto _ : state) {
        StatementFile file;
        QString error;
        if (!readStatementFile(path, &file, &error))
            state.SkipWithError(error.toUtf8().constData());
        const std::optional<ImportPlan> plan = ImportController(f.ui, f.workbook).planFor(file);
        cells = plan ? f.entry->applyImport(*plan) : 0;
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = cells;
}

void BM_ImportFullXls(benchmark::State& state)
{
    QTemporaryDir dir;
    import(state, fullStatement(dir.path()));
}
void BM_ImportFullXlsx(benchmark::State& state)
{
    QTemporaryDir dir;
    import(state, fullStatementXlsx(dir.path()));
}
void BM_ImportFixtureXls(benchmark::State& state)
{
    import(state, QStringLiteral(ORLIMET_SOURCE_DIR "/tests/import/fixtures/statement_lines.xls"));
}
void BM_ImportFixtureXlsx(benchmark::State& state)
{
    import(state, QStringLiteral(ORLIMET_SOURCE_DIR "/tests/import/fixtures/statement_labels.xlsx"));
}

} // namespace

BENCHMARK(BM_ImportFullXls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFullXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFixtureXls)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFixtureXlsx)->Unit(benchmark::kMillisecond)->UseRealTime();
