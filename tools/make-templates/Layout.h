#pragma once
// Places a parsed book on concrete cells: report rows, resolved formulas,
// hidden copies of ruled totals, control cells and rule rows. Checks that
// every input cell and every rule operand lies in an input range.
#include "SourceModel.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orlimet::templates {

enum class Role {
    Title, FormNo, Unit, Header, Section, Label, SubLabel, TotalLabel, GrandLabel,
    Line, Hint, Input, Formula, TotalFormula, Blank, Note, Control,
};

struct OutCell {
    Role role = Role::Blank;
    std::string text;
    std::string formula;   // with '='
    bool hasNumber = false;
    double number = 0;
    bool textFormat = false;
    bool integer = false;
    bool blue = false;
};

struct OutMerge {
    int top, left, bottom, right;
};

struct OutSheet {
    std::string name;
    std::map<std::pair<int, int>, OutCell> cells; // (row, column) from 1
    std::vector<OutMerge> merges;
    std::map<int, double> widths;
    std::map<int, double> heights;
    std::set<int> hiddenRows;
    std::set<int> hiddenColumns;
    int printLastRow = 1;
    int printLastColumn = 1;
    bool landscape = false;
    int frozenRows = 0;
};

struct OutBook {
    std::string output;
    std::vector<OutSheet> sheets;
};

// Control-cell rows; fixed by the program's template contract.
constexpr int kModeRow = 5050;
constexpr int kMapRow = 5051;
constexpr int kRangeDirectoryRow = 5100;
constexpr int kForcedBlockRow = 5500;
constexpr int kAdvisoryBlockRow = 5600;

OutBook layoutBook(const BookSource& book); // throws SourceError

} // namespace orlimet::templates
