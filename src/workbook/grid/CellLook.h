#pragma once
// How a cell's text sits in its rectangle: font, alignment, padding and indent, shared by
// the grid's painting and printing so both lay a cell out alike.
#include "../Sheet.h"
#include "../Style.h"

#include <QFont>
#include <Qt>

namespace orlimet {

// How many columns text may flow across into empty neighbours.
constexpr int kOverflowReach = 24;

// The style of a cell, or its column's default style when the cell was never set.
int styleIndexOf(const Sheet& sheet, const Cell* cell, int col);

// Horizontal alignment after resolving "General": numbers right, booleans and errors
// centred, text left.
Qt::Alignment horizontalAlignment(const Style& style, const Cell* cell, bool showingFormula);
Qt::Alignment verticalAlignment(const Style& style);

int paddingPixels(int zoomPercent);
int indentPixels(const Style& style, int zoomPercent);

// The style's font on top of base: its face first, then base's family for what it lacks.
QFont cellFont(const QFont& base, const Style& style, int zoomPercent);

} // namespace orlimet
