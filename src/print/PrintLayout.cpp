#include "PrintLayout.h"

#include "workbook/SheetMetrics.h"
#include "workbook/Workbook.h"

#include <algorithm>
#include <numeric>

namespace orlimet {

namespace {

bool hasBorder(const Style& st)
{
    return st.left.style != BorderStyle::None || st.right.style != BorderStyle::None
        || st.top.style != BorderStyle::None || st.bottom.style != BorderStyle::None;
}

// Moves a break up to the top of a merge it would cut through, so a merged block stays
// on one page, unless that would leave the page before it empty.
int keepMergesWhole(const Sheet& s, const SheetPrintLayout& l, int pageStart, int breakAt)
{
    const int row = l.rows[breakAt];
    for (const CellRange& m : s.merges) {
        if (m.top >= row || m.bottom < row)
            continue;
        const auto top = std::lower_bound(l.rows.begin(), l.rows.end(), m.top);
        const int topAt = static_cast<int>(top - l.rows.begin());
        if (topAt > pageStart && topAt < breakAt)
            breakAt = topAt;
    }
    return breakAt;
}

} // namespace

int SheetPrintLayout::pageEnd(int page) const
{
    return page + 1 < pageCount() ? pageStarts[page + 1] : static_cast<int>(rows.size());
}

int SheetPrintLayout::contentWidthPixels() const
{
    return std::accumulate(columnPixels.begin(), columnPixels.end(), 0);
}

double SheetPrintLayout::columnWidthPoints(int position) const { return columnPixels[position] * kPointsPerPixel; }
double SheetPrintLayout::rowHeightPoints(int position) const { return rowPixels[position] * kPointsPerPixel; }

SheetPrintLayout layoutSheetForPrint(const Workbook& wb, int sheetNo, const PrintPaper& paper)
{
    SheetPrintLayout l;
    l.sheet = sheetNo;
    l.pageStarts = {0};
    if (!wb.isValidSheet(sheetNo))
        return l;
    const Sheet& s = wb.sheet(sheetNo);
    l.landscape = s.landscape;

    int lastRow = 0, lastCol = 0;
    for (const auto& [key, cell] : s.cells()) {
        const int r = keyRow(key), c = keyColumn(key);
        if (r >= kFirstControlRow || (r <= lastRow && c <= lastCol))
            continue;
        const Style& st = wb.styles().at(cell.style);
        if (cell.value.isEmpty() && !hasBorder(st) && !st.filled)
            continue;
        if (isRowHidden(s, r) || isColumnHidden(s, c))
            continue;
        lastRow = std::max(lastRow, r);
        lastCol = std::max(lastCol, c);
    }
    for (const CellRange& m : s.merges) {
        if (m.top >= kFirstControlRow)
            continue;
        lastRow = std::max(lastRow, std::min(m.bottom, kFirstControlRow - 1));
        lastCol = std::max(lastCol, m.right);
    }

    for (int c = 1; c <= lastCol; ++c)
        if (const int w = columnPixels(s, c); w > 0) {
            l.columns.push_back(c);
            l.columnPixels.push_back(w);
        }
    for (int r = 1; r <= lastRow; ++r)
        if (const int h = rowPixels(s, r); h > 0) {
            l.rows.push_back(r);
            l.rowPixels.push_back(h);
        }

    const double width = l.contentWidthPixels() * kPointsPerPixel;
    const double bodyWidth = paper.bodyWidth(l.landscape);
    if (width > bodyWidth && bodyWidth > 0)
        l.scale = bodyWidth / width;

    // A sheet a little too long for one page is shrunk onto it, as a statement is signed
    // and stamped page by page; a long one keeps its size and runs on.
    double contentHeight = 0;
    for (int h : l.rowPixels)
        contentHeight += h * kPointsPerPixel;
    const double bodyHeight = paper.bodyHeight(l.landscape);
    if (bodyHeight > 0 && contentHeight * l.scale > bodyHeight) {
        const double onePage = bodyHeight / contentHeight;
        if (onePage >= l.scale * kLeastShrinkOntoOnePage)
            l.scale = onePage;
    }

    // Page height in unscaled pixels; a row taller than a page gets a page of its own.
    const double pageHeight = paper.bodyHeight(l.landscape) / l.scale / kPointsPerPixel;
    double used = 0;
    for (int i = 0; i < static_cast<int>(l.rows.size()); ++i) {
        const int start = l.pageStarts.back();
        if (i > start && used + l.rowPixels[i] > pageHeight) {
            const int breakAt = keepMergesWhole(s, l, start, i);
            l.pageStarts.push_back(breakAt);
            used = 0;
            i = breakAt - 1; // the rows from the break are laid out again on the new page
            continue;
        }
        used += l.rowPixels[i];
    }
    return l;
}

} // namespace orlimet
