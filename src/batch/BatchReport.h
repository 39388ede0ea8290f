#pragma once
// The run as people read it, the same wherever it shows: the list's columns (window,
// the .xls list), a taxpayer's line of the command line, and the summary line.
#include "BatchRun.h"

#include <QString>
#include <QStringList>

namespace orlimet {

// 纳税人编码, 纳税人名称, 行业, 版本, 本期报表, 校验结果, 提示性信息, 非数值, 说明.
QStringList batchColumns();
enum BatchColumn { ColCode, ColName, ColIndustry, ColVersion, ColStored, ColResult, ColAdvisory, ColRejected, ColNote };
// One taxpayer's cells in the order of batchColumns(); counts empty while not verified.
QStringList batchCells(const BatchTaxpayer& t);
// What the 说明 column says: why it could not be verified, why its archive is missing,
// or the archive written.
QString batchNote(const BatchTaxpayer& t);

// "合计 N 户：通过 a，未通过 b，无法校验 c，未保存 d" (and the archives when exporting).
QString batchSummary(const BatchCounts& counts, bool exporting);
// The command line's line: code, result, advisory count, rejected count, note, by tabs.
QString batchLine(const BatchTaxpayer& t);
// The same fields as one CSV record (RFC 4180 quoting), and the CSV header.
QString batchCsvHeader();
QString batchCsvLine(const BatchTaxpayer& t);

// The list as an .xls workbook of one sheet under the title line "所属期：" + periodText
// ("2009年1-12月"), the file replaced only when whole; false with *error naming it.
bool writeBatchListXls(const BatchRun& run, const QString& periodText, const QString& path, QString* error);

} // namespace orlimet
