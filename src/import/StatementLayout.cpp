#include "StatementLayout.h"

#include <cmath>

namespace orlimet {

namespace {

bool isHeadingRow(const FileTable& t, int row)
{
    bool amount = false;
    for (int c = 1; c <= t.columnCount; ++c) {
        const FileCell& cell = t.at(row, c);
        if (cell.kind == FileCell::Kind::Number)
            return false;
        if (cell.kind == FileCell::Kind::Text && amountKindOf(cell.text) != AmountKind::None)
            amount = true;
    }
    return amount;
}

std::vector<LayoutBlock> blocksOfHeadingRow(const FileTable& t, int row)
{
    struct Draft {
        bool hasLabel = false;
        int lineColumn = 0;
        std::vector<AmountColumn> amounts;
    };
    std::vector<Draft> drafts;
    // A draft takes a label heading and a line-number heading, in either order, until
    // its first amount heading; the next label or line-number heading opens another.
    auto current = [&drafts](bool wantsLabel) -> Draft& {
        if (drafts.empty() || !drafts.back().amounts.empty()
            || (wantsLabel ? drafts.back().hasLabel : drafts.back().lineColumn != 0))
            drafts.emplace_back();
        return drafts.back();
    };
    for (int c = 1; c <= t.columnCount; ++c) {
        const FileCell& cell = t.at(row, c);
        if (cell.kind != FileCell::Kind::Text)
            continue;
        const AmountKind kind = amountKindOf(cell.text);
        if (kind != AmountKind::None) {
            // A kind already in the block starts the next one, whose label heading is blank.
            bool repeated = false;
            for (const AmountColumn& a : drafts.empty() ? std::vector<AmountColumn>() : drafts.back().amounts)
                repeated = repeated || a.kind == kind;
            if (drafts.empty() || repeated)
                drafts.emplace_back();
            drafts.back().amounts.push_back({c, cell.text.simplified(), kind});
        } else if (isLineNumberHeading(cell.text)) {
            current(false).lineColumn = c;
        } else {
            current(true).hasLabel = true;
        }
    }
    std::vector<LayoutBlock> blocks;
    int nextFirst = 1;
    for (const Draft& d : drafts) {
        if (d.amounts.empty())
            continue; // its columns belong to the next block's label area
        LayoutBlock b;
        b.headerRow = row;
        b.firstColumn = nextFirst;
        b.lastColumn = d.amounts.back().column;
        b.lineColumn = d.lineColumn;
        b.amounts = d.amounts;
        blocks.push_back(b);
        nextFirst = b.lastColumn + 1;
    }
    return blocks;
}

bool overlaps(const LayoutBlock& a, const LayoutBlock& b)
{
    return a.firstColumn <= b.lastColumn && b.firstColumn <= a.lastColumn;
}

bool isNumberText(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

QString lineNumberText(const FileCell& cell)
{
    if (cell.kind == FileCell::Kind::Number) {
        if (cell.number >= 0 && cell.number < 1e6 && std::floor(cell.number) == cell.number)
            return QString::number(qint64(cell.number));
        return QString();
    }
    if (cell.kind == FileCell::Kind::Text) {
        const QString s = cell.text.normalized(QString::NormalizationForm_KC).trimmed();
        if (s.isEmpty() || s.size() > 6)
            return QString();
        for (const QChar c : s)
            if (!c.isDigit())
                return QString();
        return QString::number(s.toLongLong());
    }
    return QString();
}

bool SheetLayout::hasLineNumbers() const
{
    for (const LayoutRow& r : rows)
        if (!r.lineNumber.isEmpty())
            return true;
    return false;
}

SheetLayout analyseLayout(const FileTable& t)
{
    SheetLayout layout;
    std::vector<int> headingRows;
    for (int r = 1; r <= t.rowCount; ++r)
        if (isHeadingRow(t, r))
            headingRows.push_back(r);
    std::vector<std::vector<LayoutBlock>> perRow;
    for (int r : headingRows)
        perRow.push_back(blocksOfHeadingRow(t, r));
    for (size_t i = 0; i < headingRows.size(); ++i) {
        for (LayoutBlock b : perRow[i]) {
            b.firstRow = headingRows[i] + 1;
            b.lastRow = t.rowCount;
            for (size_t j = i + 1; j < headingRows.size() && b.lastRow == t.rowCount; ++j)
                for (const LayoutBlock& next : perRow[j])
                    if (overlaps(b, next)) {
                        b.lastRow = headingRows[j] - 1;
                        break;
                    }
            layout.blocks.push_back(b);
        }
    }
    for (int bi = 0; bi < int(layout.blocks.size()); ++bi) {
        const LayoutBlock& b = layout.blocks[bi];
        for (int r = b.firstRow; r <= b.lastRow; ++r) {
            LayoutRow row;
            row.block = bi;
            row.row = r;
            for (int c = b.firstColumn; c < b.amounts.front().column && row.label.isEmpty(); ++c) {
                if (c == b.lineColumn)
                    continue;
                const FileCell& cell = t.at(r, c);
                if (cell.kind == FileCell::Kind::Text && !isNumberText(cell.text))
                    row.label = cell.text.trimmed();
            }
            if (b.lineColumn)
                row.lineNumber = lineNumberText(t.at(r, b.lineColumn));
            for (const AmountColumn& a : b.amounts)
                row.hasAmounts = row.hasAmounts || !t.at(r, a.column).isEmpty();
            if (!row.label.isEmpty() || !row.lineNumber.isEmpty() || row.hasAmounts)
                layout.rows.push_back(row);
        }
    }
    return layout;
}

} // namespace orlimet
