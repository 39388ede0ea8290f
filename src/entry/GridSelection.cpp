#include "GridSelection.h"

#include "workbook/Value.h"

#include <QStringList>
#include <algorithm>

namespace orlimet {

int columnNumberOfLetters(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return 0;
        n = n * 26 + (c.unicode() - 'A' + 1);
    }
    return n;
}

namespace {

// One corner: "$C$5", "C5", "$C" (whole column) or "$5" (whole row).
// Missing parts come back as 0.
bool parseCorner(const QString& text, int* row, int* col)
{
    QString s = text;
    s.remove(QLatin1Char('$'));
    int i = 0;
    while (i < s.size() && s.at(i) >= QLatin1Char('A') && s.at(i) <= QLatin1Char('Z'))
        ++i;
    const QString letters = s.left(i);
    const QString digits = s.mid(i);
    if (letters.isEmpty() && digits.isEmpty())
        return false;
    *col = 0;
    *row = 0;
    if (!letters.isEmpty()) {
        *col = columnNumberOfLetters(letters);
        if (*col == 0)
            return false;
    }
    if (!digits.isEmpty()) {
        bool ok = false;
        const qint64 r = digits.toLongLong(&ok);
        if (!ok || r < 1)
            return false;
        *row = int(std::min<qint64>(r, qint64(kSheetMaxRow) + 1));
    }
    return true;
}

} // namespace

std::vector<CellRange> parseSelectionText(const QString& selection)
{
    std::vector<CellRange> areas;
    for (const QString& areaText : selection.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList corners = areaText.trimmed().split(QLatin1Char(':'));
        if (corners.size() > 2)
            continue;
        int r1 = 0, c1 = 0;
        if (!parseCorner(corners.at(0), &r1, &c1))
            continue;
        int r2 = r1, c2 = c1;
        if (corners.size() == 2 && !parseCorner(corners.at(1), &r2, &c2))
            continue;
        // A single corner must name a cell; a pair may name whole rows or whole columns,
        // but both corners the same way.
        if (corners.size() == 1 && (r1 == 0 || c1 == 0))
            continue;
        if ((r1 == 0) != (r2 == 0) || (c1 == 0) != (c2 == 0))
            continue;
        CellRange r;
        r.top = r1 == 0 ? 1 : std::min(r1, r2);
        r.bottom = r1 == 0 ? kSheetMaxRow : std::max(r1, r2);
        r.left = c1 == 0 ? 1 : std::min(c1, c2);
        r.right = c1 == 0 ? kSheetMaxColumn : std::max(c1, c2);
        if (r.top > kSheetMaxRow || r.left > kSheetMaxColumn)
            continue;
        r.bottom = std::min(r.bottom, kSheetMaxRow);
        r.right = std::min(r.right, kSheetMaxColumn);
        areas.push_back(r);
    }
    return areas;
}

std::vector<CellWrite> planPaste(const QString& clipboardText, const QString& selection)
{
    std::vector<CellWrite> writes;
    if (clipboardText.isEmpty())
        return writes;
    const std::vector<CellRange> areas = parseSelectionText(selection);
    if (areas.empty())
        return writes;
    QStringList lines = clipboardText.split(QStringLiteral("\r\n"));
    lines.removeLast(); // the piece after the last line break is never pasted
    int row = areas.front().top;
    for (const QString& line : lines) {
        if (row > kSheetMaxRow)
            break;
        int col = areas.front().left;
        for (const QString& field : line.split(QLatin1Char('\t'))) {
            if (col > kSheetMaxColumn)
                break;
            writes.push_back({row, col, field});
            ++col;
        }
        ++row;
    }
    return writes;
}

double cellNumber(const Cell* cell)
{
    if (!cell)
        return 0;
    const Value& v = cell->value;
    return v.isNumber() || v.isBoolean() ? v.asNumber() : 0;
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
