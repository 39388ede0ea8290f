#include "ImportTotals.h"

#include "ImportTargets.h"

#include "workbook/Workbook.h"
#include "workbook/WorkbookCopy.h"

#include <QLocale>

#include <cmath>

namespace orlimet {

namespace {

constexpr double kCent = 0.005; // amounts are in yuan with two decimals

QString amountText(double v)
{
    static const QLocale grouped(QLocale::Chinese, QLocale::China);
    return grouped.toString(v, 'f', 2);
}

QString rowText(const UnusedRow& u, double value)
{
    QString label = u.label;
    if (!u.lineNumber.isEmpty())
        label = u.lineNumber + QLatin1Char(' ') + label;
    return QStringLiteral("第%1行 %2 %3").arg(u.fileRow).arg(label, amountText(value));
}

// The unmatched rows with an amount in the total's file column: the one whose amount
// is the difference when there is one, else all of them.
QStringList rowsBehind(const SheetImportPlan& s, int fileColumn, double difference)
{
    QStringList all;
    for (const UnusedRow& u : s.unused) {
        if (!u.matchesNoLine)
            continue;
        for (const RowAmount& a : u.amounts) {
            if (a.fileColumn != fileColumn || std::fabs(a.value) < kCent)
                continue;
            if (std::fabs(std::fabs(a.value) - std::fabs(difference)) < kCent)
                return {rowText(u, a.value)};
            all << rowText(u, a.value);
        }
    }
    return all;
}

} // namespace

void compareImportTotals(const Workbook& workbook, ImportPlan& plan)
{
    bool anyTotals = false;
    for (const SheetImportPlan& s : plan.sheets)
        anyTotals = anyTotals || !s.totals.empty();
    if (!anyTotals)
        return;
    Workbook after;
    copyWorkbookContent(workbook, after);
    for (SheetImportPlan& s : plan.sheets) {
        const int sheet = after.findSheet(s.templateSheet);
        if (!after.isValidSheet(sheet))
            continue;
        // As ReportEntryController::applyImport writes them.
        const ImportTargets targets(workbook, sheet);
        for (const MatchedLine& line : s.matched)
            for (const ImportCell& c : line.cells)
                if (targets.accepts(c.row, c.column))
                    after.enter(sheet, c.row, c.column, numberToText(c.value));
        for (const MatchedLine& total : s.totals)
            for (const ImportCell& c : total.cells) {
                const Cell* cell = after.sheet(sheet).cell(c.row, c.column);
                const double grid = cell && cell->value.isNumber() ? cell->value.asNumber() : 0;
                if (std::fabs(grid - c.value) < kCent)
                    continue;
                TotalDifference d{total.lineNumber, total.label, c.heading, total.fileRow, c.fileColumn, c.value, grid, {}};
                d.unmatchedRows = rowsBehind(s, c.fileColumn, d.difference());
                s.differences.push_back(std::move(d));
            }
    }
}

} // namespace orlimet
