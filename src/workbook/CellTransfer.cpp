#include "CellTransfer.h"

#include "CellAddress.h"
#include "NumberFormat.h"
#include "TemplateLimits.h"
#include "Workbook.h"

namespace orlimet {

namespace {

const QChar kFullWidthSemicolon(0xFF1B);

QString listSafe(QString value)
{
    return value.replace(QLatin1Char(';'), kFullWidthSemicolon);
}

QString trimSpaces(const QString& s)
{
    int b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// Decimal digits only, within 1..limit.
int parseIndex(QStringView text, int limit)
{
    if (text.isEmpty() || text.size() > 9)
        return 0;
    int n = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n <= limit ? n : 0;
}

} // namespace

QString formatCellValueList(const std::vector<CellEntry>& entries)
{
    QString out;
    for (const CellEntry& e : entries) {
        out += QString::number(e.row);
        out += QLatin1Char(',');
        out += QString::number(e.column);
        out += QLatin1Char(',');
        out += listSafe(e.value);
        out += QLatin1Char(';');
    }
    return out;
}

std::vector<CellEntry> parseCellValueList(const QString& list)
{
    std::vector<CellEntry> out;
    const QStringView all(list);
    qsizetype start = 0;
    while (start < all.size()) {
        // Text after the last ';' is no entry: a list cut short must not write a cut value.
        const qsizetype end = all.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            break;
        const QStringView entry = all.mid(start, end - start);
        start = end + 1;
        const qsizetype c1 = entry.indexOf(QLatin1Char(','));
        const qsizetype c2 = c1 < 0 ? -1 : entry.indexOf(QLatin1Char(','), c1 + 1);
        if (c2 < 0)
            continue;
        CellEntry e;
        e.row = parseIndex(entry.left(c1), kMaxRows);
        e.column = parseIndex(entry.mid(c1 + 1, c2 - c1 - 1), kMaxColumns);
        if (e.row == 0 || e.column == 0)
            continue;
        e.value = entry.mid(c2 + 1).toString();
        out.push_back(std::move(e));
    }
    return out;
}

QString cellValueText(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Empty: return QString();
    case Value::Type::Number: return numberToText(v.asNumber());
    case Value::Type::Text: return v.asText();
    case Value::Type::Boolean: return v.asBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Error: return errorValueText(v.asError());
    }
    return QString();
}

QString readRangeAsList(const Workbook& wb, int sheet, int r1, int c1, int r2, int c2)
{
    if (!wb.isValidSheet(sheet) || r1 < 1 || c1 < 1 || r2 > kMaxRows || c2 > kMaxColumns)
        return QString();
    const Sheet& s = wb.sheet(sheet);
    QString out;
    const auto add = [&](int r, int c) {
        QString text;
        if (const Cell* cell = s.cell(r, c))
            text = cellValueText(cell->value).remove(QLatin1Char(' '));
        out += QString::number(r);
        out += QLatin1Char(',');
        out += QString::number(c);
        out += QLatin1Char(',');
        out += listSafe(text);
        out += QLatin1Char(';');
    };
    if (qint64(r2 - r1 + 1) * qint64(c2 - c1 + 1) > kMaxListedRangeCells) {
        for (const auto& [r, c] : existingCellsIn(s, CellRange{r1, c1, r2, c2}))
            add(r, c);
        return out;
    }
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            add(r, c);
    return out;
}

QString readNamedSheetRange(const Workbook& wb, const QString& sheetName, int r1, int c1, int r2, int c2)
{
    const int n = findSheetByName(wb, sheetName);
    return n == 0 ? QString() : readRangeAsList(wb, n, r1, c1, r2, c2);
}

void writeListToSheet(Workbook& wb, int sheet, const QString& list)
{
    if (wb.isValidSheet(sheet))
        writeCellsToSheet(wb, sheet, parseCellValueList(list));
}

void writeCellsToSheet(Workbook& wb, int sheet, const std::vector<CellEntry>& cells)
{
    if (!wb.isValidSheet(sheet))
        return;
    for (const CellEntry& e : cells) {
        if (e.row < 1 || e.row > kMaxRows || e.column < 1 || e.column > kMaxColumns)
            continue;
        if (!isCellEmpty(wb, sheet, e.row, e.column))
            continue;
        wb.setActiveSheet(sheet);
        wb.setCurrentCell(e.row, e.column);
        if (!e.value.isEmpty())
            wb.enter(sheet, e.row, e.column, e.value);
    }
}

void writeListToNamedSheet(Workbook& wb, const QString& sheetName, const QString& list)
{
    const int n = findSheetByName(wb, sheetName);
    if (n != 0)
        writeListToSheet(wb, n, list);
}

double cellNumber(const Cell* cell)
{
    if (!cell)
        return 0;
    const Value& v = cell->value;
    return v.isNumber() || v.isBoolean() ? v.asNumber() : 0;
}

double cellNumber(const Workbook& wb, int sheet, int row, int col)
{
    return wb.isValidSheet(sheet) ? cellNumber(wb.sheet(sheet).cell(row, col)) : 0;
}

bool rangeToArray(const Workbook& wb, int sheet, int r1, int c1, int r2, int c2, bool values,
                  QVector<QVector<QVariant>>& array)
{
    array.clear();
    if (!wb.isValidSheet(sheet) || r1 < 1 || c1 < 1 || r2 < r1 || c2 < c1)
        return false;
    const Sheet& s = wb.sheet(sheet);
    array.reserve(r2 - r1 + 1);
    for (int r = r1; r <= r2; ++r) {
        QVector<QVariant> line;
        line.reserve(c2 - c1 + 1);
        for (int c = c1; c <= c2; ++c) {
            if (!values) {
                line.append(cellDisplayText(wb, sheet, r, c));
                continue;
            }
            const Cell* cell = s.cell(r, c);
            line.append(cell ? cellValueText(cell->value) : QString());
        }
        array.append(line);
    }
    return true;
}

int findSheetByName(const Workbook& wb, const QString& name)
{
    for (int i = 1; i <= wb.sheetCount(); ++i)
        if (wb.sheet(i).name() == name)
            return i;
    return 0;
}

bool isCellEmpty(const Workbook& wb, int sheet, int row, int col)
{
    if (!wb.isValidSheet(sheet))
        return true;
    const Cell* c = wb.sheet(sheet).cell(row, col);
    if (c && c->hasFormula())
        return false;
    return trimSpaces(cellDisplayText(wb, sheet, row, col)).isEmpty();
}

} // namespace orlimet
