// Saving a full report set of a delivered template and restoring a stored period, on a
// data file holding only that taxpayer and on one holding 20 million stored cells
// (200 taxpayers x 40 periods x 2,500 cells, built once and kept under /tmp).
// Targets: save < 30 ms, restore < 60 ms, verifying the stored period (both passes with
// the built-in checks) < 20 ms, the large file within 1.5x of the small one; the record
// of unsaved edits (written after a pause in typing) < 5 ms.
#include "BenchDataFile.h"
#include "ScriptedUiServices.h"

#include "data/DataFileBuilder.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "entry/BasicInfoDropDowns.h"
#include "entry/ReportEntryController.h"
#include "validation/ValidateModel.h"
#include "workbook/TemplateControl.h"
#include "workbook/Workbook.h"

#include <benchmark/benchmark.h>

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

// A program folder with the template and a data file, the entry logic on it, and the
// bench period (2030 "1-12") filled and stored once.
struct Fixture {
    explicit Fixture(bool large)
    {
        ui.unattended = true;
        if (large) {
            dir = kLargeDir;
            QDir().mkpath(dir);
            QStringList codes;
            for (int t = 0; t < 200; ++t)
                codes << QStringLiteral("T%1").arg(t, 3, 10, QLatin1Char('0'));
            if (!bench::ensureBulkDataFile(QDir(dir).filePath(QStringLiteral("financialForm.mdb")), codes))
                std::abort();
        } else {
            temp = std::make_unique<QTemporaryDir>();
            dir = temp->path();
            QString error;
            createDataFile(QDir(dir).filePath(QStringLiteral("financialForm.mdb")),
                           Settings::defaultDatabasePassword(), bench::dataFileScripts(), &error);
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
        const BasicInfoDropDowns d = basicInfoDropDowns(workbook);
        for (int id : {d.product, d.status, d.collector})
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
