#pragma once
// Where a statement's items and amounts are in a table: heading rows (a row naming at
// least one amount column, 期末余额, 本期金额 …, and holding no number), each split into
// blocks of label, line number (行次) and amount columns. Blocks may stand side by side
// (assets beside liabilities) or one under the other; a block's rows run down to the
// next heading row over its columns. The same reading serves the template and the file.
#include "ColumnHeadings.h"
#include "StatementFile.h"

#include <vector>

namespace orlimet {

struct AmountColumn {
    int column = 0;
    QString heading; // as written
    AmountKind kind = AmountKind::None;
};

struct LayoutBlock {
    int headerRow = 0;
    int firstColumn = 0; // the label is looked for from here ...
    int lastColumn = 0;  // ... and the block ends at its last amount column
    int lineColumn = 0;  // 0: no line-number column
    std::vector<AmountColumn> amounts;
    int firstRow = 0, lastRow = -1; // data rows
};

struct LayoutRow {
    int block = 0; // index into blocks
    int row = 0;
    QString label;      // as written
    QString lineNumber; // digits only; empty when none
    bool hasAmounts = false; // some amount cell is not empty
};

struct SheetLayout {
    std::vector<LayoutBlock> blocks;
    std::vector<LayoutRow> rows; // block by block, top to bottom
    bool hasLineNumbers() const;
};

SheetLayout analyseLayout(const FileTable& table);

// The line number a cell holds: a whole number, or text of digits ("12", "１２"); else empty.
QString lineNumberText(const FileCell& cell);

} // namespace orlimet
