#include "KeyFigures.h"

#include "SourceParser.h"
#include "analysis/KeyFigureNames.h"

#include <set>

namespace orlimet::templates {

namespace {

// The amount column under a heading, in the block that holds the row.
int amountColumnOf(const SheetSource& sheet, const Block& block, const SourceRow& row,
                   const std::string& heading, const std::string& where)
{
    for (int slot = 0; slot < block.amountCount; ++slot) {
        const int column = block.amountColumn(slot);
        if (column - 1 < static_cast<int>(sheet.header.size()) && sheet.header[column - 1] == heading) {
            if (slot >= static_cast<int>(row.amounts.size())
                || row.amounts[slot].kind == AmountSpec::Kind::None)
                throw SourceError(where + ": line " + row.line + " has no amount under '" + heading + "'");
            return column;
        }
    }
    throw SourceError(where + ": no amount column '" + heading + "' beside line " + row.line + " of "
                      + sheet.name);
}

} // namespace

std::string checkKeyLabels(const analysis::KeyFigureName& figure, const KeySource& key, const SourceRow& row)
{
    using analysis::isOneOf;
    // A figure read through the same keys file in every test would pass on the wrong line
    // or the wrong column; the form's own words catch both.
    const std::string label = analysis::bareLineLabel(row.label);
    if (!isOneOf(label, figure.labels))
        throw SourceError(key.where + ": line " + key.line + " of " + key.sheet + " reads '" + row.label
                          + "', not " + figure.name);
    const bool flow = figure.kind == analysis::FigureKind::Flow;
    if (!isOneOf(key.column, flow ? analysis::kFlowHeadings : analysis::kClosingHeadings))
        throw SourceError(key.where + ": '" + key.column + "' is not the " + (flow ? "cumulative" : "closing")
                          + " column of " + figure.name);
    if (flow && !key.openingColumn.empty())
        throw SourceError(key.where + ": " + figure.name + " is no balance and has no opening column");
    if (!flow && !isOneOf(key.openingColumn, analysis::kOpeningHeadings))
        throw SourceError(key.where + ": '" + key.openingColumn + "' is not the opening column of " + figure.name);
    return label;
}

std::string resolveKeyFigures(const BookSource& book)
{
    std::string out;
    std::set<std::string> defined;
    for (const KeySource& k : book.keys) {
        const analysis::KeyFigureName* figure = nullptr;
        for (const auto& n : analysis::kKeyFigureNames)
            if (k.figure == n.name)
                figure = &n;
        if (!figure)
            throw SourceError(k.where + ": '" + k.figure + "' is not a key figure");
        if (!defined.insert(k.figure).second)
            throw SourceError(k.where + ": key figure '" + k.figure + "' defined twice");
        const SheetSource* sheet = nullptr;
        for (const SheetSource& s : book.sheets)
            if (s.name == k.sheet)
                sheet = &s;
        if (!sheet)
            throw SourceError(k.where + ": the book has no sheet '" + k.sheet + "'");
        const Block* block = nullptr;
        const SourceRow* row = nullptr;
        for (const Block& b : sheet->blocks)
            for (const SourceRow& r : b.rows)
                if (r.line == k.line && r.kind != RowKind::Head && r.kind != RowKind::Section) {
                    block = &b;
                    row = &r;
                }
        if (!row)
            throw SourceError(k.where + ": " + k.sheet + " has no line " + k.line);
        const std::string label = checkKeyLabels(*figure, k, *row);
        const int column = amountColumnOf(*sheet, *block, *row, k.column, k.where);
        const int opening =
            k.openingColumn.empty() ? 0 : amountColumnOf(*sheet, *block, *row, k.openingColumn, k.where);
        out += k.figure + "|" + k.sheet + "|" + std::to_string(row->row) + "|" + std::to_string(column) + "|"
            + std::to_string(opening) + "|" + label + "\n";
    }
    const std::string where = book.keysPath.empty() ? book.path : book.keysPath;
    for (const auto& n : analysis::kKeyFigureNames)
        if (n.everyVersion && !defined.count(n.name))
            throw SourceError(where + ": key figure '" + std::string(n.name) + "' is not defined");
    return out;
}

} // namespace orlimet::templates
