#pragma once
// The key figures of a book resolved from lines to cells, for the program's financial
// analysis: written beside the .xlsx as BOOK.keys. A book that lacks a figure, names an
// unknown one, a missing line or column, or a line without an amount is a source error.
#include "SourceModel.h"

#include <string>

namespace orlimet::templates {

// The text of BOOK.keys: one "FIGURE|SHEET|ROW|COLUMN|OPENING COLUMN" line per figure
// (rows and columns from 1, opening column 0 when none). Throws SourceError.
std::string resolveKeyFigures(const BookSource& book);

} // namespace orlimet::templates
