#pragma once
// The bounds a template's control cells must keep. A range that reaches past the
// last row the sheet uses, or past what an .xls sheet can hold (65,536 rows, 256
// columns), is a fault of the template: it would make saving build a list of billions
// of cells. Such templates are refused with words naming the control cell.
#include "Sheet.h"

#include <QString>
#include <QStringList>
#include "CellAddress.h"

#include <utility>
#include <vector>

namespace orlimet {

class Workbook;

// Cells the input ranges of one sheet may name together; a real report has hundreds.
constexpr qint64 kMaxInputCellsPerSheet = 100000;

struct UsedArea {
    int rows = 0;    // last row holding a cell
    int columns = 0; // last column holding a cell
};

UsedArea usedArea(const Sheet& sheet);

// Empty when the range lies within the used rows and the .xls limits; otherwise what
// is wrong, naming the range ("A1:XFD1048576").
QString rangeBeyondLimits(const CellRange& range, const UsedArea& used);

// The cells of the sheet inside the range that exist, row by row and left to right.
// Costs the smaller of the range's area and the sheet's cell count, never more.
std::vector<std::pair<int, int>> existingCellsIn(const Sheet& sheet, const CellRange& range);

// The faults of every sheet's input ranges and of the rule blocks that make the
// template unusable; each line begins with the sheet name and the cell. Empty for a
// usable template.
QStringList templateFaults(const Workbook& wb);

} // namespace orlimet
