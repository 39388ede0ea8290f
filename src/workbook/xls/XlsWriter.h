#pragma once
// Writes a Workbook as an Excel 97-2003 workbook (.xls, BIFF8 in an OLE2 compound file).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace orlimet {

class Workbook;

// A formula the file format cannot express; its cell keeps the computed value.
struct LostFormula {
    int sheet = 0;
    quint64 cellKey = 0;
    QString reason; // why the formula has no .xls form
};

struct XlsWriteResult {
    bool ok = false;
    QString error; // for a user, with the system's reason; empty on success
    // The file is still written when formulas are lost.
    std::vector<LostFormula> lostFormulas;
};

// Every sheet under its tab name, with formulas (and their computed results), formats,
// merges, widths, hidden rows/columns and protection. Replaces the target only when the
// whole file has been written.
XlsWriteResult writeXlsWorkbook(const Workbook& wb, const QString& path);

// One sheet (1-based) alone under its tab name, every formula replaced by its value,
// formats kept, protection removed.
XlsWriteResult writeXlsSheetValuesOnly(const Workbook& wb, int sheet, const QString& path);

// The values-only file built in memory, for callers that pack or scramble it before
// anything reaches the disk; name only labels the file in error messages.
XlsWriteResult xlsSheetValuesOnlyBytes(const Workbook& wb, int sheet, const QString& name, QByteArray* file);

} // namespace orlimet
