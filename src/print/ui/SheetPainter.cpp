#include "SheetPainter.h"

#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"
#include "workbook/grid/BorderPainter.h"
#include "workbook/grid/CellLook.h"
#include "workbook/grid/FormatColor.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orlimet {

namespace {

constexpr int kZoom = 100;

} // namespace

SheetPainter::SheetPainter(const Workbook& wb, const SheetPrintLayout& layout, const QString& fontFamily)
    : wb_(wb), layout_(layout), family_(fontFamily)
{
    int x = 0;
    for (size_t j = 0; j < layout.columns.size(); ++j) {
        x_.push_back(x);
        x += layout.columnPixels[j];
        columnAt_[layout.columns[j]] = static_cast<int>(j);
    }
    x_.push_back(x);
    int y = 0;
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        y_.push_back(y);
        y += layout.rowPixels[i];
        rowAt_[layout.rows[i]] = static_cast<int>(i);
    }
    y_.push_back(y);
}

static bool span(const std::vector<int>& printed, int from, int to, int* first, int* last)
{
    const auto a = std::lower_bound(printed.begin(), printed.end(), from);
    const auto b = std::upper_bound(printed.begin(), printed.end(), to);
    if (a >= b)
        return false;
    *first = static_cast<int>(a - printed.begin());
    *last = static_cast<int>(b - printed.begin()) - 1;
    return true;
}

bool SheetPainter::columnSpan(int from, int to, int* first, int* last) const
{
    return span(layout_.columns, from, to, first, last);
}

bool SheetPainter::rowSpan(int from, int to, int* first, int* last) const
{
    return span(layout_.rows, from, to, first, last);
}

bool SheetPainter::isEmptyCell(int row, int col) const
{
    const Sheet& s = wb_.sheet(layout_.sheet);
    if (!s.merges.empty() && s.mergeAt(row, col))
        return false;
    const Cell* c = s.cell(row, col);
    return !c || (c->value.isEmpty() && !c->hasFormula());
}

std::vector<SheetPainter::Block> SheetPainter::blocksOfPage(int page) const
{
    const Sheet& s = wb_.sheet(layout_.sheet);
    std::vector<Block> blocks;
    std::set<const CellRange*> mergesSeen;
    const int cols = static_cast<int>(layout_.columns.size());
    for (int i = layout_.pageStarts[page]; i < layout_.pageEnd(page); ++i) {
        const int row = layout_.rows[i];
        for (int j = 0; j < cols; ++j) {
            const int col = layout_.columns[j];
            Block b;
            const CellRange* m = s.merges.empty() ? nullptr : s.mergeAt(row, col);
            if (m) {
                if (!mergesSeen.insert(m).second)
                    continue;
                if (!columnSpan(m->left, m->right, &b.firstCol, &b.lastCol)
                    || !rowSpan(m->top, std::min(m->bottom, kFirstControlRow - 1), &b.firstRow, &b.lastRow))
                    continue;
                b.row = m->top;
                b.col = m->left;
                b.merged = true;
            } else {
                b.row = row;
                b.col = col;
                b.firstCol = b.lastCol = j;
                b.firstRow = b.lastRow = i;
            }
            b.rect = QRect(x_[b.firstCol], y_[b.firstRow], x_[b.lastCol + 1] - x_[b.firstCol],
                           y_[b.lastRow + 1] - y_[b.firstRow]);
            blocks.push_back(b);
        }
    }
    return blocks;
}

const QFont& SheetPainter::fontFor(int styleIndex, const Style& st) const
{
    auto it = fonts_.find(styleIndex);
    if (it != fonts_.end())
        return it->second;
    Style printed = st;
    printed.font.name = family_;
    QFont base(family_);
    base.setHintingPreference(QFont::PreferNoHinting);
    return fonts_.emplace(styleIndex, cellFont(base, printed, kZoom)).first->second;
}

void SheetPainter::paintPage(QPainter& p, int page) const
{
    if (page < 0 || page >= layout_.pageCount() || !wb_.isValidSheet(layout_.sheet))
        return;
    const int first = layout_.pageStarts[page];
    const int top = y_[first];
    p.save();
    p.translate(0, -top);
    p.setClipRect(QRect(0, top, x_.back(), y_[layout_.pageEnd(page)] - top), Qt::IntersectClip);

    const std::vector<Block> blocks = blocksOfPage(page);
    // Fills first, then texts (which may flow over empty neighbours), borders last.
    for (const Block& b : blocks) {
        const Style& st = wb_.styleOf(layout_.sheet, b.row, b.col);
        if (st.filled)
            p.fillRect(b.rect, opaqueColor(st.fillColor));
    }
    std::set<quint64> covered;
    paintDropDowns(p, page, &covered);
    for (const Block& b : blocks)
        if (!covered.count(cellKey(b.row, b.col)))
            paintText(p, b);
    for (const Block& b : blocks)
        paintBorders(p, b, first);
    p.restore();
}

void SheetPainter::paintDropDowns(QPainter& p, int page, std::set<quint64>* covered) const
{
    const Sheet& s = wb_.sheet(layout_.sheet);
    for (const DropDownObject& d : s.dropDowns) {
        // Placement counts cells from 0: the box covers columns x1..x2-1 of row y1.
        const int row = d.y1 + 1;
        const int lastCol = std::max(d.x1, d.x2 - 1) + 1;
        const auto at = rowAt_.find(row);
        int first = 0, last = 0;
        if (at == rowAt_.end() || at->second < layout_.pageStarts[page] || at->second >= layout_.pageEnd(page)
            || !columnSpan(d.x1 + 1, lastCol, &first, &last))
            continue;
        for (int c = d.x1 + 1; c <= lastCol; ++c)
            covered->insert(cellKey(row, c));
        if (d.selection < 0 || d.selection >= d.items.size())
            continue;
        const QRect rect(x_[first], y_[at->second], x_[last + 1] - x_[first], layout_.rowPixels[at->second]);
        const int col = layout_.columns[first];
        const int styleIdx = styleIndexOf(s, s.cell(row, col), col);
        const Style& st = wb_.styles().at(styleIdx);
        p.setFont(fontFor(styleIdx, st));
        p.setPen(opaqueColor(st.font.color));
        const int pad = paddingPixels(kZoom);
        p.save();
        p.setClipRect(rect, Qt::IntersectClip);
        p.drawText(rect.adjusted(pad, 1, -pad, -1), int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                   d.items[d.selection]);
        p.restore();
    }
}

void SheetPainter::paintText(QPainter& p, const Block& b) const
{
    const Sheet& s = wb_.sheet(layout_.sheet);
    const Cell* cell = s.cell(b.row, b.col);
    if (!cell)
        return;
    const QString text = cellDisplayText(wb_, layout_.sheet, b.row, b.col);
    if (text.isEmpty())
        return;
    const int styleIdx = styleIndexOf(s, cell, b.col);
    const Style& st = wb_.styles().at(styleIdx);
    const QFont& font = fontFor(styleIdx, st);
    p.setFont(font);
    const QColor formatted = formatColor(st.numberFormat, cell->value);
    p.setPen(formatted.isValid() ? formatted : opaqueColor(st.font.color));
    const QFontMetrics fm = p.fontMetrics();
    const Qt::Alignment h = horizontalAlignment(st, cell, false);
    const Qt::Alignment v = verticalAlignment(st);
    const int pad = paddingPixels(kZoom);
    QRect textRect = b.rect.adjusted(pad, 1, -pad, -pad);
    if (h == Qt::AlignLeft)
        textRect.setLeft(textRect.left() + indentPixels(st, kZoom));
    else if (h == Qt::AlignRight)
        textRect.setRight(textRect.right() - indentPixels(st, kZoom));

    if (st.wrap || st.hAlign == HAlign::Justify) {
        p.save();
        p.setClipRect(b.rect, Qt::IntersectClip);
        p.drawText(textRect, int(h | v) | Qt::TextWordWrap, text);
        p.restore();
        return;
    }
    QString shown = text;
    const int width = fm.horizontalAdvance(text);
    QRect clip = b.rect;
    if (width > textRect.width()) {
        if (cell->value.isNumber()) {
            // A number that does not fit is never cut: ### as the grid shows it.
            const int hashes = std::max(1, textRect.width() / std::max(1, fm.horizontalAdvance(QLatin1Char('#'))));
            shown = QString(hashes, QLatin1Char('#'));
        } else if (h == Qt::AlignLeft && !b.merged && cell->value.isText()) {
            // Text flows on over empty cells to its right, as in the grid.
            const int end = textRect.left() + width;
            const int cols = static_cast<int>(layout_.columns.size());
            for (int j = b.lastCol + 1; j < cols && j <= b.lastCol + kOverflowReach && clip.right() < end; ++j) {
                if (!isEmptyCell(b.row, layout_.columns[j]))
                    break;
                clip.setRight(x_[j + 1] - 1);
            }
            textRect.setWidth(std::max(textRect.width(), width + 1));
        }
    }
    const bool crosses = shown.size() == text.size() && width > b.rect.width() - 2 * pad;
    if (crosses) {
        p.save();
        p.setClipRect(clip, Qt::IntersectClip);
    }
    p.drawText(textRect, int(h | v) | Qt::TextSingleLine, shown);
    if (crosses)
        p.restore();
}

void SheetPainter::paintBorders(QPainter& p, const Block& b, int pageFirstRow) const
{
    const int sheet = layout_.sheet;
    const int cols = static_cast<int>(layout_.columns.size());
    const int rows = static_cast<int>(layout_.rows.size());
    const int topRow = b.row < layout_.rows[b.firstRow] ? layout_.rows[b.firstRow] : b.row;
    const int rightCol = layout_.columns[b.lastCol];
    const int bottomRow = layout_.rows[b.lastRow];
    const int leftCol = layout_.columns[b.firstCol];
    const Style& own = wb_.styleOf(sheet, topRow, leftCol);

    // The line between two printed cells is the heavier of the two cells' lines, hidden
    // columns and rows between them left out.
    const BorderLine& ownRight = wb_.styleOf(sheet, topRow, rightCol).right;
    const BorderLine& rightLine =
        b.lastCol + 1 < cols ? heavierLine(ownRight, wb_.styleOf(sheet, topRow, layout_.columns[b.lastCol + 1]).left)
                             : ownRight;
    const BorderLine& ownBottom = wb_.styleOf(sheet, bottomRow, leftCol).bottom;
    const BorderLine& bottomLine =
        b.lastRow + 1 < rows ? heavierLine(ownBottom, wb_.styleOf(sheet, layout_.rows[b.lastRow + 1], leftCol).top)
                             : ownBottom;
    drawBorderLine(&p, b.rect, CellEdge::Right, rightLine);
    drawBorderLine(&p, b.rect, CellEdge::Bottom, bottomLine);
    if (b.firstCol == 0)
        drawBorderLine(&p, b.rect, CellEdge::Left, own.left);
    if (b.firstRow <= pageFirstRow) {
        // A page's first row also carries the line the row above it ends with.
        const BorderLine& topLine =
            b.firstRow > 0 ? heavierLine(own.top, wb_.styleOf(sheet, layout_.rows[b.firstRow - 1], leftCol).bottom)
                           : own.top;
        drawBorderLine(&p, b.rect, CellEdge::Top, topLine);
    }
}

} // namespace orlimet
