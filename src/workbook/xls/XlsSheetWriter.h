#pragma once
// The worksheet substream of one sheet: layout, protection, cells, view and merges.
#include "BiffBuffer.h"
#include "XlsFormulaCompiler.h"

#include <vector>

namespace orlimet {
class Sheet;
}

namespace orlimet::xls {

class StyleSheet;
class SharedStrings;

struct SheetWriteOptions {
    bool formulas = true;   // false: every formula cell holds its computed value
    bool protection = true; // false: the sheet is written unprotected
    bool selected = false;  // the workbook's active tab
};

struct SheetWriteResult {
    QByteArray records;            // BOF .. EOF
    bool crossSheet = false;       // a formula uses EXTERNSHEET
    std::vector<std::pair<quint64, QString>> lostFormulas; // cell key, why
    QString error;                 // the sheet cannot be written at all
};

SheetWriteResult writeSheet(const Sheet& sheet, const StyleSheet& styles, SharedStrings& strings,
                            const SheetLookup& sheetIndex, const SheetWriteOptions& options);

// RK form of a number (a 30-bit integer, or one scaled by 100, or a double whose low
// 34 bits are zero); false when only a NUMBER record keeps it exactly.
bool encodeRk(double d, quint32* rk);

} // namespace orlimet::xls
