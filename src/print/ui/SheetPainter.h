#pragma once
// Paints one page of a sheet laid out by layoutSheetForPrint as the grid draws cells:
// fills, fonts, alignment, the number formats' texts, text flowing into empty
// neighbours, merges and borders; a drop-down prints its chosen item in the cells it
// covers. No grid lines and no cursor.
#include "print/PrintLayout.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <set>
#include <unordered_map>
#include <vector>

class QPainter;

namespace orlimet {

struct CellRange;
struct Style;
class Workbook;

class SheetPainter {
public:
    // fontFamily: the face for every text (a CJK font, so the PDF shows it anywhere).
    SheetPainter(const Workbook& wb, const SheetPrintLayout& layout, const QString& fontFamily);

    // The painter's unit is one pixel at 100 %, its origin the top left of the page body.
    void paintPage(QPainter& painter, int page) const;

private:
    struct Block {
        int row = 0, col = 0;           // the cell whose content and style it shows
        int firstCol = 0, lastCol = 0;  // positions in the layout's columns
        int firstRow = 0, lastRow = 0;  // positions in the layout's rows
        bool merged = false;
        QRect rect;
    };
    std::vector<Block> blocksOfPage(int page) const;
    // Positions in the layout of the printed columns/rows inside [from, to]; false when none.
    bool columnSpan(int from, int to, int* first, int* last) const;
    bool rowSpan(int from, int to, int* first, int* last) const;
    bool isEmptyCell(int row, int col) const;
    const QFont& fontFor(int styleIndex, const Style& style) const;
    void paintText(QPainter& p, const Block& b) const;
    // Drop-downs over the page's rows: their chosen items, and the cells they cover.
    void paintDropDowns(QPainter& p, int page, std::set<quint64>* covered) const;
    void paintBorders(QPainter& p, const Block& b, int pageFirstRow) const;

    const Workbook& wb_;
    const SheetPrintLayout& layout_;
    QString family_;
    std::vector<int> x_, y_;                  // left / top edge of each printed column / row
    std::unordered_map<int, int> columnAt_;   // column -> position in the layout
    std::unordered_map<int, int> rowAt_;
    mutable std::unordered_map<int, QFont> fonts_;
};

} // namespace orlimet
