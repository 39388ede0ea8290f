// A PDF of the whole delivered report set (five sheets, A4, each in its orientation,
// the Chinese font embedded), written as the "导出PDF" button writes it. Target: under 500 ms.
#include "print/ui/ReportPrinter.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orlimet;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

void BM_WholeReportSetPdf(benchmark::State& state)
{
    app();
    Workbook wb;
    QString error;
    if (!readXlsx(QDir(QStringLiteral(ORLIMET_PROGRAM_DIR)).filePath(QStringLiteral("report2007_1.xlsx")), wb, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const int balance = wb.findSheet(QStringLiteral("资产负债表"));
    for (int row = 5; row < 30; ++row)
        wb.enter(balance, row, 3, QString::number(row * 1234.5));
    std::vector<int> sheets;
    for (int s = 1; s <= wb.sheetCount(); ++s)
        sheets.push_back(s);
    const PrintHeader header{QStringLiteral("北方钢铁有限公司"), QStringLiteral("110105123456789"),
                             QStringLiteral("2009"), QStringLiteral("1-12")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("set.pdf"));
    for (auto _ : state) {
        const QString problem = ReportPrinter::writePdf(wb, sheets, header, path);
        if (!problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            return;
        }
    }
    state.counters["pdf_kb"] = QFileInfo(path).size() / 1024.0;
}

} // namespace

BENCHMARK(BM_WholeReportSetPdf)->Unit(benchmark::kMillisecond);
