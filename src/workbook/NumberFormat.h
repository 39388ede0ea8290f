#pragma once
// The text a cell shows: its value rendered through its number format code.
//
// Supported format codes (the subset spreadsheet templates use):
// - "General": numbers in at most 11 characters (sign not counted), no grouping,
//   switching to exponent form (1.23457E+11, 1E-05) when a plain form would not fit;
//   "General" may also stand inside a section with literals around it.
// - Digit placeholders 0 # ?, decimal point, thousands grouping ("#,##0"), scaling
//   by trailing commas ("#,##0,"), percent ("0%", "0.00%"), exponent ("0.00E+00").
// - Up to four sections positive;negative;zero;text. A negative number shown by
//   its own section loses its sign (the section says how to show it).
// - Literals: "quoted text", \x escapes, _x (one blank), *x (fill, ignored), the
//   usual literal characters ($ - + ( ) : / space and CJK text).
// - [Red] and other colours, [$-804] locale tags and [DBNum1] are ignored for text;
//   [$¥-804] currency tags show their symbol. Conditions like [>100] are ignored.
// - "@" in a text section stands for the text; a text without text section is shown
//   as it is.
// - Dates and times: y yy yyyy, m mm mmm mmmm, d dd ddd dddd, h hh, m mm (minutes
//   after h or before s), s ss, AM/PM, from the 1900 date system.
// - Not supported: fractions ("# ?/?", shown as General), elapsed times ("[h]" is
//   taken as the hour of the day), fractions of seconds, the 1904 date system.
// Booleans show "TRUE"/"FALSE", errors their literal ("#DIV/0!"), empty cells "".
#include "Style.h"
#include "Value.h"

#include <QString>
#include <optional>

namespace orlimet {

class Workbook;

QString formatValue(const Value& v, const QString& numberFormat);
// The colour ([Red], [Blue], [Color3], ...) of the section that shows the value, chosen
// as formatValue chooses it; none when that section names no colour.
std::optional<Argb> numberFormatColor(const QString& numberFormat, const Value& v);

// The text of a cell as the grid shows it, using the cell's (or its column's) style.
// Empty for a missing cell or an invalid sheet.
QString cellDisplayText(const Workbook& wb, int sheet, int row, int col);

// Excel's "General" rendering of a number.
QString generalFormatText(double d);

} // namespace orlimet
