#pragma once
// Matches one sheet of a statement file to one sheet of the loaded template: each
// template line to a file row by its line number (行次) when the file's numbering
// follows the template's, else by its item label; each amount column by its heading.
#include "ImportPlan.h"
#include "StatementFile.h"

namespace orlimet {

class Workbook;

// True when the template sheet has amount columns a user types into (the basic
// information sheet, with codes and choices, has none).
bool hasImportableAmounts(const Workbook& workbook, int sheet);
// True when a file sheet has at least one recognised amount column heading.
bool hasAmountColumns(const FileTable& table);

SheetImportPlan matchSheet(const Workbook& workbook, int sheet, const FileTable& file);

} // namespace orlimet
