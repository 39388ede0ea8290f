#pragma once
// A1-style cell addresses in one place: the sheet limits, column letters both ways,
// cells ("C5", "$C$5"), areas ("C5:D10"), and the grid's selection text with whole rows
// ("$3:$5") and whole columns ("$C:$D"), read and written.
#include "Sheet.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace orlimet {

// The engine's sheet, as large as an .xlsx sheet.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// The largest sheet a delivered .xls workbook can hold; the grid's selection stays inside it.
constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;

// "A" = 1, "Z" = 26, "AA" = 27 ... "ZZZ" = 18278, letters of either case; 0 for anything
// else (no letters, more than three, other characters). Callers apply their sheet limit.
int columnNumberOfLetters(QStringView letters);
// 1 -> "A", 26 -> "Z", 27 -> "AA"; empty for col < 1.
QString columnLetters(int col);

// "C5" for row 5, column 3.
QString cellName(int row, int col);
// Parses "C5" or "$C$5" (anchors ignored); false when malformed or outside the engine's sheet.
bool parseCellReference(const QString& ref, int* row, int* col);
// "C5:D10" or a single cell "C5"; corners are put in order.
bool parseRangeReference(const QString& ref, int* top, int* left, int* bottom, int* right);

// "$C$5" for a single cell, "$C$5:$D$10" for an area. An area spanning every row of
// a sheet of rowCount rows is a whole-column reference ("$C:$D"), one spanning every
// column a whole-row reference ("$3:$5"); pass 0 to never abbreviate.
QString areaReference(const CellRange& area, int rowCount = 0, int columnCount = 0);
// Areas joined by ",".
QString selectionReference(const std::vector<CellRange>& areas, int rowCount = 0, int columnCount = 0);

// The selection text ("$C$5:$D$10,$E$6,$3:$5,$C:$D") as areas in the order given, clipped
// to the .xls sheet; column letters are capitals, any number of them up to three (AA = 27).
// An area that cannot be read or lies wholly outside the sheet is left out.
std::vector<CellRange> parseSelectionText(const QString& selection);

} // namespace orlimet
