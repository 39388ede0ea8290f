#pragma once
// The analysis table as text: a cell's shown text, the clipboard's TAB / CR LF form,
// and orlimet-tool's plain text and CSV (both with the flags on lines of their own).
#include "TaxpayerAnalysis.h"

#include <QString>

namespace orlimet::analysis {

namespace AnalysisTexts {
// What a cell without a value shows.
inline QString noValue() { return QStringLiteral("—"); }
// The mark of a comparison with the same period of a year stored in another report version.
inline QString versionChangeFlag() { return QStringLiteral("报表版本变更"); }
// The sheet of the analysis's .xls.
inline QString sheetName() { return QStringLiteral("财务分析"); }
} // namespace AnalysisTexts

// The text a table cell shows: "1,234.50", "12.34%", "1.25"; "—" when there is no value.
// plain: no thousands separators (CSV).
QString cellText(const AnalysisRow& row, const AnalysisCell& cell, bool plain = false);

// Heading row 项目 and the periods, then one line per row; TAB between fields, CR LF after each line.
QString tableAsTabText(const AnalysisTable& table);
// The tool's text: a title line, the table (TAB-separated), then "提示：" lines of the flags; LF ends.
QString analysisAsText(const TaxpayerAnalysis& a);
// RFC 4180 CSV with CR LF; each flag as a row "提示,PERIOD,NAME,TEXT" after the table.
QString analysisAsCsv(const TaxpayerAnalysis& a);

} // namespace orlimet::analysis
