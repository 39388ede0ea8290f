#pragma once
// The control cells through which a template sheet describes itself, read into
// plain values: previous-period mode (A5050), column map (A5051), input ranges
// (A5100 and its descriptor cells) and, on sheet 1, the rule blocks (A5500, A5600).
// Control texts are read with every space removed. Each reader also lists what is
// wrong with the cells it read, in words for a template author.
#include "Sheet.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orlimet {

class Workbook;

constexpr int kPreviousPeriodModeRow = 5050;
constexpr int kColumnMapRow = 5051;
constexpr int kInputDirectoryRow = 5100;
constexpr int kForcedRulesRow = 5500;
constexpr int kAdvisoryRulesRow = 5600;

// The text of a control cell: its value as text with every space removed; empty
// for an invalid sheet or a cell that was never set.
QString controlCellText(const Workbook& wb, int sheet, int row, int col = 1);

// A5050: 0..4 from the first character; nullopt when it is no such digit (also when empty).
std::optional<int> parsePreviousPeriodMode(const QString& text);

struct ColumnPair {
    int source = 0; // stored column
    int target = 0; // column it lands in
    bool operator==(const ColumnPair& o) const { return source == o.source && target == o.target; }
};

// A5051: "3-4,7-8". Malformed pairs are left out and named in *problems. Empty text
// is an empty map.
std::vector<ColumnPair> parseColumnMap(const QString& text, QStringList* problems = nullptr);

// "first row,first column,last row,last column" (A5100, descriptor cells, rule block
// headers): decimal numbers within the sheet, first <= last. With extraFields false
// there must be exactly four fields; with true, fields after the fourth are ignored
// (but still named in *problem).
std::optional<CellRange> parseRangeText(const QString& text, QString* problem = nullptr, bool extraFields = false);

struct InputRanges {
    std::optional<CellRange> directory; // from A5100; none when empty or malformed
    std::vector<CellRange> ranges;      // the well-formed descriptors within the limits, row by row, left to right
    QStringList problems;
    // Ranges past the used area or the .xls limits, or too many cells in all (see
    // TemplateLimits.h): the template is unusable. Also listed in problems.
    QStringList faults;
};

// A5100 and the descriptor cells it names. An empty A5100 gives no ranges and one
// problem; an empty descriptor cell is skipped.
InputRanges readInputRanges(const Workbook& wb, int sheet);

enum class RuleTokenKind { Operand, Operator, Ignored };

struct RuleOperand {
    QString reportName;
    QString yearCode;
    QString seasonCode;
    QString rowText;    // as written in the token (the message shows it)
    QString columnText;
    int row = 0;        // 0 when rowText is no whole number
    int column = 0;
};

struct RuleToken {
    RuleTokenKind kind = RuleTokenKind::Ignored;
    int column = 0;        // cell the token came from
    QString text;          // cell text, spaces removed
    RuleOperand operand;   // kind Operand
    QString operatorCode;  // kind Operator
    bool wellFormed = true; // false for an operand without five fields or with a row/column that is no number
};

struct RuleRow {
    int row = 0;
    std::vector<RuleToken> tokens; // empty cells skipped, left to right
};

struct RuleBlock {
    bool hasRules = false; // the header held four fields
    CellRange header;      // rows top..bottom, read from column 1 (left) to header.right
    std::vector<RuleRow> rows;
    QStringList problems;
    QStringList faults; // a header past the used area or the .xls limits; also in problems
};

// A rule block of sheet 1 whose header is at (headerRow, 1): kForcedRulesRow or
// kAdvisoryRulesRow. An empty or malformed header means no rules (malformed is
// also a problem); the header's second number is not read, as every rule row starts
// at column 1. Cells from column 10 on are ignored, as rule texts are taken
// after a seven-character list prefix that only columns 1 to 9 have.
RuleBlock readRuleBlock(const Workbook& wb, int headerRow);

// Operator codes "1".."7" to = > < >= <= + -; any other code is returned unchanged.
QString operatorSymbol(const QString& code);
bool isKnownOperatorCode(const QString& code);

// Everything wrong with the control cells of a workbook: per sheet the mode, the
// column map, the input ranges (also ranges outside the sheet), and on sheet 1 the
// rule blocks (also operands naming reports that are no sheet of the workbook).
// Each line begins with the sheet name and the cell.
QStringList checkTemplateControls(const Workbook& wb);

} // namespace orlimet
