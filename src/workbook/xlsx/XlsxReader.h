#pragma once
// Reads an Office Open XML workbook (.xlsx) into a Workbook: cells (numbers, text,
// booleans, errors, formulas with shared formulas expanded), styles, merges, column
// widths, row heights, hidden rows and columns, sheet and cell protection, list data
// validations, zoom and the active tab. Written for what Excel, LibreOffice Calc,
// libxlsxwriter and openpyxl produce.
#include <QString>

namespace orlimet {

class Workbook;
namespace xlsx {
struct ReadLimits;
}

// On success the workbook's whole content is replaced (formulas rebuilt) and the
// active sheet is the file's active tab. On failure the workbook is left as it was
// and *error (when given) says why, in words for a user.
// A package that would cost more than the limits (inflated bytes, markup, cells,
// column descriptions; each part parsed once) is refused in words.
bool readXlsx(const QString& path, Workbook& workbook, QString* error);
bool readXlsxWithLimits(const QString& path, Workbook& workbook, QString* error, const xlsx::ReadLimits& limits);
// The cells as the file stores them, each formula cell holding the result the file cached
// (empty when it cached none): nothing is computed. For workbooks from outside, whose
// formulas may use functions this engine lacks or cost more than it can afford. The
// workbook must be empty; its formula engine knows none of the formulas read.
bool readXlsxStoredValues(const QString& path, Workbook& workbook, QString* error, const xlsx::ReadLimits& limits);

} // namespace orlimet
