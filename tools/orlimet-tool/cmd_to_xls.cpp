// orlimet-tool to-xls: writes an .xlsx workbook as .xls, whole or as the values-only
// copy of one sheet that the export packs.
#include "Command.h"

#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"
#include "workbook/CellAddress.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QTextStream>

namespace orlimet::tool {

namespace {

int runToXls(const QStringList& args)
{
    QTextStream err(stderr);
    const auto usage = [&err] {
        err << "usage: orlimet-tool to-xls FILE OUT [--sheet NAME --values-only]\n";
        return 2;
    };
    QStringList positional;
    QString sheetName;
    bool valuesOnly = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sheet") && i + 1 < args.size())
            sheetName = args[++i];
        else if (args[i] == QLatin1String("--values-only"))
            valuesOnly = true;
        else if (args[i].startsWith(QLatin1String("--")))
            return usage();
        else
            positional << args[i];
    }
    // The one-sheet copy is always values only, and values only means one sheet.
    if (positional.size() != 2 || valuesOnly != !sheetName.isEmpty())
        return usage();

    Workbook wb;
    QString error;
    if (!readXlsx(positional[0], wb, &error)) {
        err << "to-xls: " << error << "\n";
        return 2;
    }
    XlsWriteResult result;
    if (valuesOnly) {
        const int sheet = wb.findSheet(sheetName);
        if (sheet == 0) {
            err << "to-xls: 工作簿中没有工作表“" << sheetName << "”\n";
            return 2;
        }
        result = writeXlsSheetValuesOnly(wb, sheet, positional[1]);
    } else {
        result = writeXlsWorkbook(wb, positional[1]);
    }
    if (!result.ok) {
        err << "to-xls: " << result.error << "\n";
        return 1;
    }
    for (const LostFormula& lost : result.lostFormulas)
        err << "to-xls: " << wb.sheet(lost.sheet).name() << '!'
            << cellName(keyRow(lost.cellKey), keyColumn(lost.cellKey))
            << ": 公式无法以 .xls 格式保存，只保存了它的值（" << lost.reason << "）\n";
    return 0;
}

const CommandRegistration toXlsRegistration(
    {"to-xls", "to-xls FILE OUT [--sheet NAME --values-only]", runToXls});

} // namespace

} // namespace orlimet::tool
