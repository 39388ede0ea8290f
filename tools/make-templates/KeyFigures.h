#pragma once
// The key figures of a book resolved from lines to cells, for the program's financial
// analysis: written beside the .xlsx as BOOK.keys. A book that lacks a figure, names an
// unknown one, a missing line or column, or a line without an amount is a source error.
#include "SourceModel.h"
#include "analysis/KeyFigureNames.h"

#include <string>

namespace orlimet::templates {

// The text of BOOK.keys: one "FIGURE|SHEET|ROW|COLUMN|OPENING COLUMN|LABEL" line per
// figure (rows and columns from 1, opening column 0 when none; LABEL the line's label as
// the form prints it, see bareLineLabel). Throws SourceError.
std::string resolveKeyFigures(const BookSource& book);

// The line's label must be one the figure may carry, and the columns' headings those of
// a cumulative amount, or of a closing and an opening balance. The bare label, or
// throws SourceError.
std::string checkKeyLabels(const analysis::KeyFigureName& figure, const KeySource& key, const SourceRow& row);

} // namespace orlimet::templates
