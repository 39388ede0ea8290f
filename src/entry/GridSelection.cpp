#include "GridSelection.h"

#include "workbook/CellTransfer.h"
#include "workbook/Value.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace orlimet {

std::vector<CellWrite> planPaste(const QString& clipboardText, const QString& selection)
{
    std::vector<CellWrite> writes;
    if (clipboardText.isEmpty())
        return writes;
    const std::vector<CellRange> areas = parseSelectionText(selection);
    if (areas.empty())
        return writes;
    // Windows programs end lines with CR LF, Linux ones with LF, old Mac ones with CR;
    // a final line break is optional, so a single value without one pastes too.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = clipboardText.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    int row = areas.front().top;
    for (const QString& line : lines) {
        if (row > kXlsMaxRows)
            break;
        int col = areas.front().left;
        for (const QString& field : line.split(QLatin1Char('\t'))) {
            if (col > kXlsMaxColumns)
                break;
            writes.push_back({row, col, field});
            ++col;
        }
        ++row;
    }
    return writes;
}

double selectionSum(const Sheet& sheet, const std::vector<CellRange>& areas)
{
    double sum = 0;
    const auto& cells = sheet.cells();
    for (const CellRange& a : areas) {
        const qint64 area = qint64(a.bottom - a.top + 1) * (a.right - a.left + 1);
        if (area > qint64(cells.size())) {
            for (const auto& [key, cell] : cells)
                if (a.contains(keyRow(key), keyColumn(key)))
                    sum += cellNumber(&cell);
        } else {
            for (int r = a.top; r <= a.bottom; ++r)
                for (int c = a.left; c <= a.right; ++c)
                    sum += cellNumber(sheet.cell(r, c));
        }
    }
    return sum;
}

QString selectionSumText(double sum, QChar decimalPoint)
{
    QString number = numberToText(sum);
    if (decimalPoint != QLatin1Char('.'))
        number.replace(QLatin1Char('.'), decimalPoint);
    return QStringLiteral("求和=") + number;
}

} // namespace orlimet
