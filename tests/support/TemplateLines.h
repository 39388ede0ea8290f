#pragma once
// Finding a report line in a delivered template: the row whose line number (行次)
// stands in column B or F, for tests and benchmarks that fill a template by line.
#include "workbook/Workbook.h"

namespace orlimet {

// 0 when the sheet has no such line in its first 200 rows.
inline int lineRow(const Workbook& wb, int sheet, int line)
{
    for (int row = 1; row < 200; ++row)
        for (int col : {2, 6}) {
            const Cell* c = wb.sheet(sheet).cell(row, col);
            if (c && c->value.isNumber() && c->value.asNumber() == line)
                return row;
        }
    return 0;
}

} // namespace orlimet
