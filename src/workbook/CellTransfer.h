#pragma once
// Moving cell values between a sheet and the CellValueList text form, and the
// sheet lookups that go with it (the grid routines of the report workbook).
//
// CellValueList: entries "row,column,value;" concatenated; empty text for no entry.
// How values that hold the separators travel:
// - ',' in a value is kept. Readers take the row and the column from the first two
//   pieces and the value as everything after the second ',', so "5100,1,5101,1,5110,1;"
//   is row 5100, column 1, value "5101,1,5110,1" (control cells rely on this).
// - ';' cannot be told from the entry separator, so it never enters a list: the list
//   writers put the full-width '；' (U+FF1B) in its place. A stored list can therefore
//   never be split into entries with the wrong row, column or value.
#include "Value.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

namespace orlimet {

class Workbook;
struct Cell;

struct CellEntry {
    int row = 0;
    int column = 0;
    QString value;
    bool operator==(const CellEntry& o) const { return row == o.row && column == o.column && value == o.value; }
};

// "row,column,value;" per entry, with ';' in values replaced as described above.
QString formatCellValueList(const std::vector<CellEntry>& entries);

// The entries of a list in their order. Entries whose row or column is no decimal
// number within the sheet limits, or that lack the second ',', are skipped, and so
// is text after the last ';'.
std::vector<CellEntry> parseCellValueList(const QString& list);

// A cell value as text for a list: numbers in plain decimal, booleans TRUE/FALSE,
// errors by their literal, text as it is, empty for empty.
QString cellValueText(const Value& v);

// Every cell of the range, row by row and left to right, empty ones included;
// each value with every space removed. Empty text for an invalid sheet or range.
// A range of more than kMaxListedRangeCells lists only the cells that exist: a
// checked template never names one, and the whole rectangle would not fit in memory.
constexpr qint64 kMaxListedRangeCells = 1'000'000;
QString readRangeAsList(const Workbook& wb, int sheet, int r1, int c1, int r2, int c2);
// The same on the first sheet with that tab name; empty text when there is none.
QString readNamedSheetRange(const Workbook& wb, const QString& sheetName, int r1, int c1, int r2, int c2);

// Writes the listed values into the sheet's empty cells, entered as typed. For each
// entry whose cell is empty the sheet becomes active and the cell current, so after a
// transfer the active sheet is the last one written to. Empty values write nothing.
void writeListToSheet(Workbook& wb, int sheet, const QString& list);
// The same from cells; cells outside the sheet limits are skipped.
void writeCellsToSheet(Workbook& wb, int sheet, const std::vector<CellEntry>& cells);
// The same on the first sheet with that tab name; nothing when there is none.
void writeListToNamedSheet(Workbook& wb, const QString& sheetName, const QString& list);

// CellNumber: a cell's number (booleans as 0/1), 0 for anything else or no cell.
double cellNumber(const Cell* cell);
double cellNumber(const Workbook& wb, int sheet, int row, int col);

// RangeToArray: the range row by row, each cell as its shown text, or with values set as
// cellValueText gives it. False (array empty) for an invalid sheet or range.
bool rangeToArray(const Workbook& wb, int sheet, int r1, int c1, int r2, int c2, bool values,
                  QVector<QVector<QVariant>>& array);

// Number of the first sheet whose tab name equals the text exactly; 0 when none.
int findSheetByName(const Workbook& wb, const QString& name);

// True when the cell's shown text, spaces trimmed at both ends, is empty. A formula
// cell is never empty, even while it shows nothing: stored values must not replace
// a template's formulas.
bool isCellEmpty(const Workbook& wb, int sheet, int row, int col);

} // namespace orlimet
