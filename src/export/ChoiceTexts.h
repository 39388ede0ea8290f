#pragma once
// A workbook as a person reads it: each drop-down's cell holds the chosen item's text
// (电子产品, 减产经营, 地税) instead of the position a save stores there.
namespace orlimet {

class Workbook;

// Fills out (an empty workbook) with a copy of the sheets and styles of wb, then puts
// the chosen item's text into the cell under each drop-down that has a choice. A
// drop-down without a choice leaves its cell as it is.
void copyWithChoiceTexts(const Workbook& wb, Workbook& out);

} // namespace orlimet
