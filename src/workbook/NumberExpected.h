#pragma once
// Text left where the template expects a number: an input cell (unlocked, no formula)
// whose number format shows digits ("#,##0.00", "0") holds text that is no number.
// Such a cell counts as 0 in every total and fails the numeric check when stored, so
// the grid marks it at once. Text cells ("@") and General cells are not affected.
namespace orlimet {

class Workbook;
struct Style;

// The number format draws digits: it holds a digit placeholder and is not text ("@").
bool formatsAsNumber(const Style& style);

bool isTextWhereNumberExpected(const Workbook& workbook, int sheet, int row, int col);

} // namespace orlimet
