#include "BusinessHeadcount.h"

#include "workbook/Workbook.h"

#include <QString>

#include <algorithm>

namespace orlimet {

namespace {
constexpr int kSummaryRow = 5;
constexpr int kAmountColumn = 3;
// The report body lies well above the template control cells (A5050 on).
constexpr int kLastBodyRow = 1000;
} // namespace

int businessCompareRow(const Workbook* workbook)
{
    if (!workbook)
        return kSummaryRow;
    const int n = workbook->findSheet(QStringLiteral("经营信息表"));
    if (n <= 0)
        return kSummaryRow;
    const Sheet& sheet = workbook->sheet(n);
    const int last = std::min(sheet.lastRow(), kLastBodyRow);
    for (int row = 1; row <= last; ++row) {
        const Cell* label = sheet.cell(row, 1);
        const Cell* amount = sheet.cell(row, kAmountColumn);
        // The summary line of the same name is a formula; the typed line is not.
        if (label && label->value.isText() && label->value.asText().trimmed().startsWith(QStringLiteral("期末从业人员"))
            && !(amount && amount->hasFormula()))
            return row;
    }
    return kSummaryRow;
}

} // namespace orlimet
