#pragma once
// Writes a Workbook as an Excel 97-2003 workbook (.xls, BIFF8 in an OLE2 compound file).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <utility>
#include <vector>

namespace orlimet {

class Workbook;

struct XlsWriteResult {
    bool ok = false;
    QString error; // for a user, with the system's reason; empty on success
    // Formulas that could not be expressed in the file format: (sheet, cellKey).
    // Such a cell keeps its computed value; the file is still written.
    std::vector<std::pair<int, quint64>> lostFormulas;
};

// Every sheet under its tab name, with formulas (and their computed results), formats,
// merges, widths, hidden rows/columns and protection. Replaces the target only when the
// whole file has been written.
XlsWriteResult writeXlsWorkbook(const Workbook& wb, const QString& path);

// One sheet (1-based) alone under its tab name, every formula replaced by its value,
// formats kept, protection removed.
XlsWriteResult writeXlsSheetValuesOnly(const Workbook& wb, int sheet, const QString& path);

// The same files built in memory, for callers that pack or scramble them before
// anything reaches the disk; name only labels the file in error messages.
XlsWriteResult xlsWorkbookBytes(const Workbook& wb, const QString& name, QByteArray* file);
XlsWriteResult xlsSheetValuesOnlyBytes(const Workbook& wb, int sheet, const QString& name, QByteArray* file);

} // namespace orlimet
