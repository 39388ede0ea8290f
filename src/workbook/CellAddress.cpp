#include "CellAddress.h"

#include <QStringList>
#include <algorithm>

namespace orlimet {

int columnNumberOfLetters(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u -= u'a' - u'A';
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    return n;
}

QString columnLetters(int col)
{
    QString s;
    while (col > 0) {
        const int rem = (col - 1) % 26;
        s.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return s;
}

QString cellName(int row, int col)
{
    return columnLetters(col) + QString::number(row);
}

bool parseCellReference(const QString& ref, int* row, int* col)
{
    int i = 0;
    const int n = ref.size();
    if (i < n && ref[i] == QLatin1Char('$'))
        ++i;
    const int letterStart = i;
    while (i < n && ref[i].isLetter() && ref[i].unicode() < 128)
        ++i;
    const int c = columnNumberOfLetters(QStringView(ref).mid(letterStart, i - letterStart));
    if (i < n && ref[i] == QLatin1Char('$'))
        ++i;
    const int digitStart = i;
    while (i < n && ref[i] >= QLatin1Char('0') && ref[i] <= QLatin1Char('9'))
        ++i;
    if (c == 0 || c > kMaxColumns || i != n || digitStart == n || i - digitStart > 7)
        return false;
    const int r = ref.mid(digitStart).toInt();
    if (r < 1 || r > kMaxRows)
        return false;
    *row = r;
    *col = c;
    return true;
}

bool parseRangeReference(const QString& ref, int* top, int* left, int* bottom, int* right)
{
    const int colon = ref.indexOf(QLatin1Char(':'));
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (colon < 0) {
        if (!parseCellReference(ref, &r1, &c1))
            return false;
        r2 = r1;
        c2 = c1;
    } else if (!parseCellReference(ref.left(colon), &r1, &c1) || !parseCellReference(ref.mid(colon + 1), &r2, &c2)) {
        return false;
    }
    *top = std::min(r1, r2);
    *bottom = std::max(r1, r2);
    *left = std::min(c1, c2);
    *right = std::max(c1, c2);
    return true;
}

static QString absoluteCell(int row, int col)
{
    return QLatin1Char('$') + columnLetters(col) + QLatin1Char('$') + QString::number(row);
}

QString areaReference(const CellRange& a, int rowCount, int columnCount)
{
    const bool allRows = rowCount > 0 && a.top == 1 && a.bottom >= rowCount;
    const bool allColumns = columnCount > 0 && a.left == 1 && a.right >= columnCount;
    if (allRows && !allColumns)
        return QLatin1Char('$') + columnLetters(a.left) + QLatin1String(":$") + columnLetters(a.right);
    if (allColumns && !allRows)
        return QLatin1Char('$') + QString::number(a.top) + QLatin1String(":$") + QString::number(a.bottom);
    if (a.top == a.bottom && a.left == a.right)
        return absoluteCell(a.top, a.left);
    return absoluteCell(a.top, a.left) + QLatin1Char(':') + absoluteCell(a.bottom, a.right);
}

QString selectionReference(const std::vector<CellRange>& areas, int rowCount, int columnCount)
{
    QStringList parts;
    for (const auto& a : areas)
        parts << areaReference(a, rowCount, columnCount);
    return parts.join(QLatin1Char(','));
}

namespace {

// One corner of a selection area: "$C$5", "C5", "$C" (whole column) or "$5" (whole row).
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
        *row = int(std::min<qint64>(r, qint64(kXlsMaxRows) + 1));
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
        r.bottom = r1 == 0 ? kXlsMaxRows : std::max(r1, r2);
        r.left = c1 == 0 ? 1 : std::min(c1, c2);
        r.right = c1 == 0 ? kXlsMaxColumns : std::max(c1, c2);
        if (r.top > kXlsMaxRows || r.left > kXlsMaxColumns)
            continue;
        r.bottom = std::min(r.bottom, kXlsMaxRows);
        r.right = std::min(r.right, kXlsMaxColumns);
        areas.push_back(r);
    }
    return areas;
}

} // namespace orlimet
