#include "CellCaption.h"

#include "NumberFormat.h"
#include "Workbook.h"

#include <QStringList>

namespace orlimet {

namespace {

// Headings are read far enough up for any statement, without walking a huge sheet.
constexpr int kHeadingReach = 200;

bool isLineNumberHeading(const QString& text)
{
    QString h = text;
    h.remove(QLatin1Char(' ')).remove(QChar(0x3000));
    return h == QStringLiteral("行次") || h == QStringLiteral("行号") || h == QStringLiteral("栏次")
        || h == QStringLiteral("序号");
}

// Text the template wrote (not a figure, not what a user typed): headings and labels.
QString fixedText(const Workbook& wb, int sheet, int row, int col)
{
    const Sheet& s = wb.sheet(sheet);
    if (const CellRange* m = s.mergeAt(row, col)) {
        row = m->top;
        col = m->left;
    }
    const Cell* c = s.cell(row, col);
    if (!c || !c->value.isText())
        return QString();
    if (s.isProtected && !wb.styleOf(sheet, row, col).locked)
        return QString();
    return cellDisplayText(wb, sheet, row, col).simplified();
}

QString headingAbove(const Workbook& wb, int sheet, int row, int col)
{
    for (int r = row - 1; r >= 1 && r >= row - kHeadingReach; --r) {
        const QString text = fixedText(wb, sheet, r, col);
        // "流动资产：" heads a group of lines, not the column.
        if (!text.isEmpty() && !text.endsWith(QChar(0xFF1A)) && !text.endsWith(QLatin1Char(':')))
            return text;
    }
    return QString();
}

} // namespace

CellCaption cellCaption(const Workbook& workbook, int sheet, int row, int col)
{
    CellCaption out;
    if (!workbook.isValidSheet(sheet) || row < 1 || col < 1)
        return out;
    out.column = headingAbove(workbook, sheet, row, col);
    // Leftwards: past the row's other figures to its 行次, then the run of label texts;
    // the leftmost text of the run is the caption (a 填写说明 column may stand between
    // label and cell). A figure or a second 行次 beyond the first is another block's.
    bool inLabel = false;
    bool passedLine = false;
    for (int c = col - 1; c >= 1; --c) {
        const bool lineColumn = isLineNumberHeading(headingAbove(workbook, sheet, row, c));
        const QString shown = cellDisplayText(workbook, sheet, row, c).simplified();
        if (lineColumn) {
            if (inLabel || passedLine)
                break;
            passedLine = true;
            out.lineNumber = shown;
            continue;
        }
        const QString text = fixedText(workbook, sheet, row, c);
        if (text.isEmpty()) {
            if (inLabel || (passedLine && !shown.isEmpty()))
                break;
            continue;
        }
        out.line = text;
        inLabel = true;
    }
    return out;
}

QString cellCaptionText(const CellCaption& caption)
{
    QStringList parts;
    if (!caption.line.isEmpty())
        parts << caption.line;
    if (!caption.lineNumber.isEmpty())
        parts << QStringLiteral("行次") + caption.lineNumber;
    if (!caption.column.isEmpty())
        parts << caption.column;
    return parts.join(QStringLiteral("，"));
}

} // namespace orlimet
