#pragma once
// The paste and the selection sum, built on the grid's selection text read as cell
// rectangles (parseSelectionText); everything is clipped to the .xls sheet.
#include "workbook/CellAddress.h"

#include <QString>
#include <vector>

namespace orlimet {

// One cell write of a paste.
struct CellWrite {
    int row = 0;
    int column = 0;
    QString text;
};

// Clipboard text (lines ended by CR LF, LF or CR, fields by TAB) pasted from the top-left
// cell of the selection's first area. A final line break may be there or not; fields that
// would land beyond the sheet's last row or column are dropped.
std::vector<CellWrite> planPaste(const QString& clipboardText, const QString& selection);

// Sum of CellNumber over every cell of every area (a cell in two areas counts twice).
// Whole rows or columns cost only the cells the sheet holds.
double selectionSum(const Sheet& sheet, const std::vector<CellRange>& areas);

// "求和=" + the sum with at most 15 significant digits, no grouping, the given decimal point.
QString selectionSumText(double sum, QChar decimalPoint = QLatin1Char('.'));

} // namespace orlimet
