#pragma once
// What the import leaves out, in figures: the grid's totals computed as they would be
// after the import, against the file's own totals (资产总计, 净利润, ...). A total that
// differs is told with the difference and the file's unmatched rows behind it.
#include "ImportPlan.h"

namespace orlimet {

class Workbook;

// Fills each sheet plan's differences, on a scratch copy of the workbook; the workbook
// itself is not touched.
void compareImportTotals(const Workbook& workbook, ImportPlan& plan);

} // namespace orlimet
