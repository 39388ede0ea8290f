#pragma once
// The analysis as a one-sheet .xls (our own writer): a header with taxpayer and range,
// the table with numbers as numbers ("—" where none, flagged cells filled), the flags,
// then every indicator's formula and meaning.
#include "AnalysisText.h"
#include "TaxpayerAnalysis.h"
#include "workbook/xls/XlsWriter.h"

#include <QString>

namespace orlimet {
class Workbook;
}

namespace orlimet::analysis {

// "2008年1-3月至2009年1-12月"; empty text for an empty table.
QString rangeLabel(const AnalysisTable& table);
void fillAnalysisWorkbook(const TaxpayerAnalysis& a, Workbook& wb);
XlsWriteResult writeAnalysisXls(const TaxpayerAnalysis& a, const QString& path);

} // namespace orlimet::analysis
