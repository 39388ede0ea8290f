#pragma once
// The readable description of a template workbook, as parsed from the files
// under templates/: *.book (one workbook), *.sheet (one report), *.rules.
#include <map>
#include <string>
#include <vector>

namespace orlimet::templates {

// What one amount cell of a report row holds.
struct AmountSpec {
    enum class Kind { None, Input, Formula };
    Kind kind = Kind::Input;
    std::string formula; // Excel formula with '=' and '#n' line references
    bool text = false;   // "@" format: keeps leading zeros
    bool integer = false; // whole numbers ("0" format) instead of "#,##0.00"
    bool blue = false;   // required basic information
};

enum class RowKind { Section, Item, Sub, Total, Grand, Blank, Note, Head };

struct SourceRow {
    RowKind kind = RowKind::Item;
    int row = 0;                     // sheet row, from 1
    std::string label;
    std::string line;                // line number (or a hint text on the basic sheet)
    std::vector<AmountSpec> amounts; // one per amount column of the block
    std::vector<std::string> cells;  // Head rows: texts from the block's first column
    std::string where;               // file:line for messages
};

// A column group: label column, line column, then the amount columns.
struct Block {
    int labelColumn = 1;
    int amountCount = 2;
    std::vector<SourceRow> rows;
    int lineColumn() const { return labelColumn + 1; }
    int amountColumn(int slot) const { return labelColumn + 2 + slot; }
    int lastColumn() const { return labelColumn + 1 + amountCount; }
};

struct CellRect {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool contains(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
};

struct SheetSource {
    std::string path;
    std::string name;
    std::string title;
    std::string form;                // report form number, row 2 left
    std::string unit = "单位：元";   // row 2 right; empty for none
    std::vector<std::string> header; // row 3, from column A
    int headerRow = 3;
    int bodyRow = 4;
    std::map<int, double> widths;    // column (from 1) -> width in characters
    std::vector<Block> blocks;
    std::string mode = "0";          // previous-period mode
    std::string map;                 // column map, "3-4,7-8"
    std::vector<CellRect> ranges;    // input ranges
    double rowHeight = 18;           // report body rows, in points
    bool landscape = false;
    int frozenRows = 0;              // top rows kept in view while scrolling
    int lastColumn() const;
};

struct RuleSource {
    bool forced = true;
    bool identity = false;           // "total equals what its formula gives"
    bool everyTotal = false;         // identity for every total of the sheet in words[0]
    std::vector<std::string> words;  // operands and operators as written
    std::string where;
};

// One key figure of the financial analysis, by line: "key 营业收入 | 利润表 | 1 | 本期金额".
struct KeySource {
    std::string figure;
    std::string sheet;
    std::string line;
    std::string column;        // heading of the amount column
    std::string openingColumn; // balances: heading of the opening-balance column; may be empty
    std::string where;
};

struct BookSource {
    std::string path;
    std::string output;              // file name of the .xlsx: the book's name
    std::vector<SheetSource> sheets;
    std::vector<RuleSource> rules;
    std::vector<KeySource> keys;
    std::string keysPath;            // the keys file named by the book; empty when none
};

} // namespace orlimet::templates
