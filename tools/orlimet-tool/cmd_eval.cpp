// orlimet-tool eval: load a workbook, enter values as a user types them, and print
// what chosen cells then hold. Lets template authors try their formulas.
#include "Command.h"

#include "workbook/CellTransfer.h"
#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"
#include "workbook/CellAddress.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QTextStream>

namespace orlimet::tool {

namespace {

struct CellAddress {
    int sheet = 0;
    int row = 0;
    int col = 0;
};

// "SHEET!C6", "'My sheet'!C6" or "C6" (the active sheet).
bool parseAddress(const Workbook& wb, const QString& text, CellAddress* out, QString* error)
{
    QString sheetName, cell = text;
    const int bang = text.lastIndexOf(QLatin1Char('!'));
    if (bang >= 0) {
        sheetName = text.left(bang);
        cell = text.mid(bang + 1);
        if (sheetName.size() >= 2 && sheetName.startsWith(QLatin1Char('\'')) && sheetName.endsWith(QLatin1Char('\'')))
            sheetName = sheetName.mid(1, sheetName.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        out->sheet = findSheetByName(wb, sheetName);
        if (out->sheet == 0) {
            *error = QStringLiteral("no sheet named '%1'").arg(sheetName);
            return false;
        }
    } else {
        out->sheet = wb.activeSheet();
    }
    if (!parseCellReference(cell.trimmed(), &out->row, &out->col)) {
        *error = QStringLiteral("'%1' is no cell reference").arg(cell);
        return false;
    }
    return true;
}

int runEval(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString file;
    QStringList sets, gets;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == QLatin1String("--set") || a == QLatin1String("--get")) && i + 1 < args.size())
            (a == QLatin1String("--set") ? sets : gets) << args[++i];
        else if (!a.startsWith(QLatin1String("--")) && file.isEmpty())
            file = a;
        else {
            err << "eval: unexpected argument '" << a << "'\n";
            return 2;
        }
    }
    if (file.isEmpty() || gets.isEmpty()) {
        err << "usage: orlimet-tool eval FILE [--set 'SHEET!C6=123' ...] --get 'SHEET!C20' ...\n";
        return 2;
    }

    Workbook wb;
    QString error;
    if (!readXlsx(file, wb, &error)) {
        err << "eval: " << error << "\n";
        return 1;
    }
    for (const QString& s : sets) {
        const int bang = s.lastIndexOf(QLatin1Char('!'));
        const int eq = s.indexOf(QLatin1Char('='), bang + 1);
        CellAddress at;
        if (eq < 0) {
            err << "eval: --set needs CELL=VALUE, got '" << s << "'\n";
            return 2;
        }
        if (!parseAddress(wb, s.left(eq), &at, &error)) {
            err << "eval: " << error << "\n";
            return 2;
        }
        wb.enter(at.sheet, at.row, at.col, s.mid(eq + 1));
    }
    for (const QString& g : gets) {
        CellAddress at;
        if (!parseAddress(wb, g, &at, &error)) {
            err << "eval: " << error << "\n";
            return 2;
        }
        const Cell* c = wb.sheet(at.sheet).cell(at.row, at.col);
        const Value v = c ? c->value : Value();
        out << g << '\t' << cellValueText(v) << '\t' << cellDisplayText(wb, at.sheet, at.row, at.col) << '\n';
    }
    return 0;
}

const CommandRegistration evalRegistration({"eval", "eval FILE [--set 'SHEET!C6=123' ...] --get 'SHEET!C20' ...", runEval});

} // namespace

} // namespace orlimet::tool
