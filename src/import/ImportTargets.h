#pragma once
// The cells of a template sheet an import may write: cells a user types into (unlocked,
// no formula) inside the sheet's input ranges, on a visible row and column above the
// control rows. Checked again when the values are written, so a plan made on another
// template cannot write over a total or a locked cell.
#include "workbook/Sheet.h"

#include <vector>

namespace orlimet {

class Workbook;

class ImportTargets {
public:
    ImportTargets(const Workbook& workbook, int sheet);
    bool accepts(int row, int col) const;

private:
    const Workbook& workbook_;
    int sheet_;
    std::vector<CellRange> ranges_;
    bool hasRanges_ = false;
};

} // namespace orlimet
