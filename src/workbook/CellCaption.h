#pragma once
// What a person reads around a cell of a statement sheet: the line's caption to its
// left (项目), the line number (行次) and the column's heading above it. Messages that
// name a cell and the screen reader use it, so "C9" becomes "货币资金 行次1 期末余额".
#include <QString>

namespace orlimet {

class Workbook;

struct CellCaption {
    QString line;       // the row's label; empty when none
    QString lineNumber; // the 行次 of the row; empty when none
    QString column;     // the heading above the cell; empty when none
};

CellCaption cellCaption(const Workbook& workbook, int sheet, int row, int col);

// "货币资金，行次1，期末余额": the parts there are, joined by "，".
QString cellCaptionText(const CellCaption& caption);

} // namespace orlimet
