#include "TemplateLimits.h"

#include "TemplateControl.h"
#include "Workbook.h"
#include "CellAddress.h"

#include <algorithm>

namespace orlimet {

UsedArea usedArea(const Sheet& sheet)
{
    UsedArea a;
    for (const auto& kv : sheet.cells()) {
        a.rows = std::max(a.rows, keyRow(kv.first));
        a.columns = std::max(a.columns, keyColumn(kv.first));
    }
    return a;
}

QString rangeBeyondLimits(const CellRange& r, const UsedArea& used)
{
    const QString name = cellName(r.top, r.left) + QLatin1Char(':') + cellName(r.bottom, r.right);
    if (r.bottom > kXlsMaxRows || r.right > kXlsMaxColumns)
        return QStringLiteral("范围 %1 超出 .xls 工作表的范围（%2 行、%3 列）").arg(name).arg(kXlsMaxRows).arg(kXlsMaxColumns);
    // Rows only: input columns may hold no cell at all until the user types there.
    if (r.bottom > used.rows)
        return QStringLiteral("范围 %1 超出工作表已使用的行（最后一行为第 %2 行）").arg(name).arg(used.rows);
    return QString();
}

std::vector<std::pair<int, int>> existingCellsIn(const Sheet& sheet, const CellRange& r)
{
    std::vector<std::pair<int, int>> out;
    const qint64 area = qint64(r.bottom - r.top + 1) * qint64(r.right - r.left + 1);
    if (area <= qint64(sheet.cells().size())) {
        for (int row = r.top; row <= r.bottom; ++row)
            for (int col = r.left; col <= r.right; ++col)
                if (sheet.cell(row, col))
                    out.emplace_back(row, col);
        return out;
    }
    for (const auto& kv : sheet.cells()) {
        const int row = keyRow(kv.first), col = keyColumn(kv.first);
        if (r.contains(row, col))
            out.emplace_back(row, col);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QStringList templateFaults(const Workbook& wb)
{
    QStringList out;
    for (int s = 1; s <= wb.sheetCount(); ++s)
        for (const QString& f : readInputRanges(wb, s).faults)
            out << wb.sheet(s).name() + QLatin1Char('!') + f;
    if (wb.sheetCount() > 0)
        for (int headerRow : {kForcedRulesRow, kAdvisoryRulesRow})
            for (const QString& f : readRuleBlock(wb, headerRow).faults)
                out << wb.sheet(1).name() + QLatin1Char('!') + f;
    return out;
}

} // namespace orlimet
