#include "ImportTargets.h"

#include "workbook/TemplateControl.h"
#include "workbook/Workbook.h"

namespace orlimet {

ImportTargets::ImportTargets(const Workbook& workbook, int sheet) : workbook_(workbook), sheet_(sheet)
{
    if (!workbook.isValidSheet(sheet))
        return;
    const InputRanges input = readInputRanges(workbook, sheet);
    hasRanges_ = input.directory.has_value();
    ranges_ = input.ranges;
}

bool ImportTargets::accepts(int row, int col) const
{
    if (!workbook_.isValidSheet(sheet_) || row < 1 || col < 1 || row >= kPreviousPeriodModeRow)
        return false;
    const Sheet& sheet = workbook_.sheet(sheet_);
    if (sheet.hiddenRows.count(row) || sheet.hiddenColumns.count(col))
        return false;
    if (const Cell* c = sheet.cell(row, col); c && c->hasFormula())
        return false;
    if (workbook_.styleOf(sheet_, row, col).locked)
        return false;
    if (hasRanges_) {
        bool inside = false;
        for (const CellRange& r : ranges_)
            inside = inside || r.contains(row, col);
        if (!inside)
            return false;
    }
    return true;
}

} // namespace orlimet
