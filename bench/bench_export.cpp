// The export of a delivered template: in process (four values-only copies, scrambling,
// ZIP, the archive written whole; target under 30 ms), and as a process
// (orlimet-tool export, data file and forced pass included) side by side with
// LibreOffice's headless conversion of the same workbook to .xls, the route a user
// without this program would take. The ratio should stay above 100; datafile_open_ms
// shows how much of the tool's time is start-up and the data file's key derivation. Without
// LibreOffice (CI) the comparison is skipped and says so.
#include "TemplateLines.h"
#include "data/Session.h"
#include "data/UserAccounts.h"
#include "export/DeliveryArchive.h"
#include "export/ExportNames.h"
#include "workbook/CellTransfer.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace orlimet;

namespace {

const QString kTemplate = QStringLiteral("report2007_1.xlsx");

QString programFile(const QString& name)
{
    return QDir(QStringLiteral(ORLIMET_PROGRAM_DIR)).filePath(name);
}

// The delivered template with a balanced balance sheet and a few other amounts.
bool filledTemplate(Workbook& wb)
{
    QString error;
    if (!readXlsx(programFile(kTemplate), wb, &error))
        return false;
    const int balance = wb.findSheet(QStringLiteral("资产负债表"));
    wb.enter(balance, lineRow(wb, balance, 1), 3, QStringLiteral("1000"));
    wb.enter(balance, lineRow(wb, balance, 54), 7, QStringLiteral("1000"));
    wb.enter(wb.findSheet(QStringLiteral("利润表")), 5, 3, QStringLiteral("8000"));
    wb.enter(wb.findSheet(QStringLiteral("现金流量表")), 5, 3, QStringLiteral("120.5"));
    return true;
}

void BM_ExportInProcess(benchmark::State& state)
{
    Workbook wb;
    if (!filledTemplate(wb)) {
        state.SkipWithError("the delivered template is missing; build report_templates");
        return;
    }
    QTemporaryDir dir;
    const DeliveryNames names = deliveryNames(dir.path(), QStringLiteral("110105123456789"), QStringLiteral("2009"),
                                              QStringLiteral("4"), QStringLiteral("2007年版"), QStringLiteral("1"));
    for (auto _ : state) {
        const DeliveryOutcome out = writeDeliveryArchive(wb, names, 0x5A);
        if (!out.ok) {
            state.SkipWithError(out.error.toUtf8().constData());
            return;
        }
    }
    state.SetLabel("target: under 30 ms");
}
BENCHMARK(BM_ExportInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// A program folder copy with user alice, her taxpayer and a stored full year 2009.
struct StoredProgramFolder {
    QTemporaryDir dir;
    QString dataFile;
    QString workbookXlsx;
    bool ok = false;

    StoredProgramFolder()
    {
        dataFile = dir.filePath(QStringLiteral("financialForm.mdb"));
        workbookXlsx = dir.filePath(QStringLiteral("report.xlsx"));
        for (const QString& f : {QStringLiteral("financialForm.mdb"), kTemplate, QStringLiteral("orlimet.ini")})
            if (!QFile::copy(programFile(f), dir.filePath(f)))
                return;
        QFile::copy(programFile(kTemplate), workbookXlsx);
        Session session(dir.path());
        UserAccounts::add(session, QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("1"));
        auto exec = [&](const QString& sql, const QVariantList& params) {
            const DbResult r = session.connection().exec(sql, params);
            return r.ok ? r.lastInsertId : -1;
        };
        exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('110105123456789', '甲', 'alice', '1')", {});
        exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', '110105123456789', 1)", {});
        Workbook wb;
        if (!filledTemplate(wb))
            return;
        // Every number of each sheet's first rows, as a save of a filled set stores them.
        for (int sheet = 1; sheet <= wb.sheetCount(); ++sheet) {
            const qint64 id = exec("INSERT INTO t_baobiao_content (user_name, nsrbm, baobiao_name, version, "
                                   "date_year, date_season, create_time) VALUES ('alice', '110105123456789', ?, "
                                   "'2007', '2009', '4', 't')",
                                   {wb.sheet(sheet).name()});
            for (const auto& [key, cell] : wb.sheet(sheet).cells())
                if (keyRow(key) < 100 && cell.value.isNumber())
                    exec("INSERT INTO t_baobiao_value (bb_content_id, row_num, col_num, value) VALUES (?, ?, ?, ?)",
                         {id, keyRow(key), keyColumn(key), cellValueText(cell.value)});
        }
        ok = true;
    }
};

double exportToolMs(const StoredProgramFolder& folder, const QString& to, QString* error)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral(ORLIMET_TOOL),
            {QStringLiteral("export"), folder.dataFile, QStringLiteral("--user"), QStringLiteral("alice"),
             QStringLiteral("--taxpayer"), QStringLiteral("110105123456789"), QStringLiteral("--period"),
             QStringLiteral("2009-1-12"), QStringLiteral("--to"), to});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        *error = QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    return double(t.nsecsElapsed()) / 1e6;
}

// Start, open of the encrypted data file (its key derivation) and one query: the part
// of the tool's time that is not the export's.
double dataFileOpenMs(const StoredProgramFolder& folder)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QStringLiteral(ORLIMET_TOOL),
            {QStringLiteral("verify"), folder.dataFile, QStringLiteral("--user"), QStringLiteral("nobody"),
             QStringLiteral("--taxpayer"), QStringLiteral("1"), QStringLiteral("--period"), QStringLiteral("2009-1-3")});
    p.waitForFinished(60000);
    return double(t.nsecsElapsed()) / 1e6;
}

double libreOfficeMs(const QString& soffice, const QString& profile, const QString& xlsx, const QString& to)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                      QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), to, xlsx});
    p.waitForFinished(120000);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ExportToolAgainstLibreOffice(benchmark::State& state)
{
    StoredProgramFolder folder;
    if (!folder.ok) {
        state.SkipWithError("cannot prepare the program folder; build the program first");
        return;
    }
    QTemporaryDir out;
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QTemporaryDir profile;
    if (!soffice.isEmpty()) // the first start builds the profile; not what a user waits for each time
        libreOfficeMs(soffice, profile.path(), folder.workbookXlsx, out.path());
    double toolTotal = 0, officeTotal = 0, openTotal = 0;
    int officeRuns = 0;
    for (auto _ : state) {
        QString error;
        const double ms = exportToolMs(folder, out.path(), &error);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        toolTotal += ms;
        openTotal += dataFileOpenMs(folder);
        if (!soffice.isEmpty()) {
            officeTotal += libreOfficeMs(soffice, profile.path(), folder.workbookXlsx, out.path());
            ++officeRuns;
        }
    }
    const double runs = double(state.iterations());
    state.counters["tool_ms"] = toolTotal / runs;
    state.counters["datafile_open_ms"] = openTotal / runs;
    if (officeRuns > 0) {
        state.counters["libreoffice_ms"] = officeTotal / officeRuns;
        state.counters["ratio"] = (officeTotal / officeRuns) / (toolTotal / runs);
        state.SetLabel("ratio = libreoffice_ms / tool_ms; should stay above 100");
    } else {
        state.SetLabel("LibreOffice (soffice) not installed: comparison skipped");
    }
}
BENCHMARK(BM_ExportToolAgainstLibreOffice)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
