#include "Layout.h"

#include "SourceParser.h"

#include <algorithm>
#include <regex>

namespace orlimet::templates {

namespace {

struct LinePlace {
    const Block* block;
    const SourceRow* row;
};

struct SheetWork {
    const SheetSource* src;
    OutSheet out;
    std::map<std::string, LinePlace> lines;
    std::vector<CellRect> ranges;
    std::set<std::pair<int, int>> ruledTotals; // (row, column) of totals under an identity rule
    std::map<int, int> copyColumnOf;           // amount column -> hidden column of its copies
};

OutCell textCell(Role role, const std::string& text)
{
    OutCell c;
    c.role = role;
    c.text = text;
    return c;
}

bool allDigits(const std::string& s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// '#12' -> the cell of line 12 in the same amount slot; 'C#12' -> column C of line 12.
std::string resolveFormula(const SheetWork& w, const std::string& formula, int slot, const std::string& where)
{
    static const std::regex ref("([A-Z]{0,3})#([0-9]+)");
    std::string out;
    auto begin = std::sregex_iterator(formula.begin(), formula.end(), ref);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        out += formula.substr(last, m.position() - last);
        last = m.position() + m.length();
        const auto found = w.lines.find(m[2].str());
        if (found == w.lines.end())
            throw SourceError(where + ": formula refers to unknown line " + m[2].str());
        std::string column = m[1].str();
        if (column.empty()) {
            if (slot >= found->second.block->amountCount)
                throw SourceError(where + ": line " + m[2].str() + " has no amount column " + std::to_string(slot + 1));
            column = columnLetters(found->second.block->amountColumn(slot));
        }
        out += column + std::to_string(found->second.row->row);
    }
    return out + formula.substr(last);
}

Role labelRole(RowKind k)
{
    switch (k) {
    case RowKind::Sub: return Role::SubLabel;
    case RowKind::Total: return Role::TotalLabel;
    case RowKind::Grand: return Role::GrandLabel;
    case RowKind::Section: return Role::Section;
    default: return Role::Label;
    }
}

void placeBlockRow(SheetWork& w, const Block& b, const SourceRow& r)
{
    auto& cells = w.out.cells;
    const int row = r.row;
    for (int c = b.labelColumn; c <= b.lastColumn(); ++c)
        cells[{row, c}] = OutCell{};
    switch (r.kind) {
    case RowKind::Blank:
        return;
    case RowKind::Head:
        for (size_t i = 0; i < r.cells.size(); ++i) {
            OutCell c;
            c.role = Role::Header;
            c.text = r.cells[i];
            cells[{row, b.labelColumn + static_cast<int>(i)}] = c;
        }
        return;
    case RowKind::Note: {
        for (int c = b.labelColumn; c <= b.lastColumn(); ++c)
            cells.erase({row, c});
        OutCell c;
        c.role = Role::Note;
        c.text = r.label;
        cells[{row, b.labelColumn}] = c;
        w.out.merges.push_back({row, b.labelColumn, row, b.lastColumn()});
        return;
    }
    default:
        break;
    }
    OutCell label;
    label.role = labelRole(r.kind);
    label.text = r.label;
    cells[{row, b.labelColumn}] = label;
    if (r.kind == RowKind::Section)
        return;
    OutCell line;
    if (allDigits(r.line)) {
        line.role = Role::Line;
        line.hasNumber = true;
        line.number = std::stod(r.line);
    } else if (!r.line.empty()) {
        line.role = Role::Hint;
        line.text = r.line;
    }
    cells[{row, b.lineColumn()}] = line;
    const bool total = r.kind == RowKind::Total || r.kind == RowKind::Grand;
    for (int slot = 0; slot < b.amountCount; ++slot) {
        const AmountSpec& a = r.amounts[slot];
        OutCell c;
        c.textFormat = a.text;
        c.integer = a.integer;
        c.blue = a.blue;
        if (a.kind == AmountSpec::Kind::Input) {
            c.role = Role::Input;
        } else if (a.kind == AmountSpec::Kind::Formula) {
            c.role = total ? Role::TotalFormula : Role::Formula;
            // Rounded to the cent: totals reached along different paths (assets and
            // liabilities plus equity, a statement and its supplement) then compare
            // equal, where unrounded sums of amounts in millions differ in the 8th decimal.
            c.formula = "=ROUND(" + resolveFormula(w, a.formula, slot, r.where).substr(1) + ",2)";
        }
        cells[{row, b.amountColumn(slot)}] = c;
    }
}

void layoutReport(SheetWork& w)
{
    const SheetSource& s = *w.src;
    OutSheet& o = w.out;
    o.name = s.name;
    o.widths = s.widths;
    o.landscape = s.landscape;
    o.frozenRows = s.frozenRows;
    const int lastCol = s.lastColumn();
    if (!s.title.empty()) {
        o.cells[{1, 1}] = textCell(Role::Title, s.title);
        o.merges.push_back({1, 1, 1, lastCol});
        o.heights[1] = 30;
    }
    if (!s.form.empty())
        o.cells[{2, 1}] = textCell(Role::FormNo, s.form);
    if (!s.unit.empty())
        o.cells[{2, lastCol}] = textCell(Role::Unit, s.unit);
    for (size_t i = 0; i < s.header.size(); ++i)
        o.cells[{s.headerRow, 1 + static_cast<int>(i)}] = textCell(Role::Header, s.header[i]);
    if (!s.header.empty())
        o.heights[s.headerRow] = 22;

    for (const Block& b : s.blocks)
        for (const SourceRow& r : b.rows)
            if (allDigits(r.line) && !w.lines.emplace(r.line, LinePlace{&b, &r}).second)
                throw SourceError(r.where + ": line number " + r.line + " used twice");
    int lastRow = s.headerRow;
    for (const Block& b : s.blocks)
        for (const SourceRow& r : b.rows) {
            placeBlockRow(w, b, r);
            lastRow = std::max(lastRow, r.row);
            o.heights[r.row] = s.rowHeight;
        }
    o.printLastRow = lastRow;
    o.printLastColumn = lastCol;
    if (lastRow >= kModeRow)
        throw SourceError(s.path + ": the report reaches into the control rows");
    w.ranges = s.ranges;
}

struct CellRef {
    int sheet = 0; // index into the book, from 0
    int row = 0;
    int column = 0;
};

size_t sheetIndex(const std::vector<SheetWork>& works, const std::string& name, const std::string& where)
{
    for (size_t i = 0; i < works.size(); ++i)
        if (works[i].out.name == name)
            return i;
    throw SourceError(where + ": no sheet named " + name);
}

CellRef resolveRef(const std::vector<SheetWork>& works, const std::string& sheetName, const std::string& ref,
                   const std::string& where)
{
    CellRef c;
    c.sheet = static_cast<int>(sheetIndex(works, sheetName, where));
    const auto hash = ref.find('#');
    if (hash != std::string::npos) {
        c.column = columnNumber(ref.substr(0, hash));
        const auto found = works[c.sheet].lines.find(ref.substr(hash + 1));
        if (c.column == 0 || found == works[c.sheet].lines.end())
            throw SourceError(where + ": no cell " + ref + " on " + sheetName);
        c.row = found->second.row->row;
    } else {
        const CellRect r = parseRect(ref, where);
        c.row = r.top;
        c.column = r.left;
    }
    return c;
}

std::string operandToken(const std::vector<SheetWork>& works, const CellRef& c, const std::string& year,
                         const std::string& season)
{
    return "0:" + works[c.sheet].out.name + ":" + year + ":" + season + ":" + std::to_string(c.row) + ":"
        + std::to_string(c.column);
}

const OutCell* cellAt(const SheetWork& w, int row, int col)
{
    const auto it = w.out.cells.find({row, col});
    return it == w.out.cells.end() ? nullptr : &it->second;
}

bool inRanges(const SheetWork& w, int row, int col)
{
    for (const auto& r : w.ranges)
        if (r.contains(row, col))
            return true;
    return false;
}

// The totals an identity rule names: one cell, or every total of a sheet in
// reading order (block by block, row by row, amount columns left to right).
std::vector<CellRef> identityTargets(const std::vector<SheetWork>& works, const RuleSource& rule)
{
    const std::string& word = rule.words[0];
    if (rule.everyTotal) {
        const size_t i = sheetIndex(works, word, rule.where);
        std::vector<CellRef> out;
        for (const Block& b : works[i].src->blocks)
            for (const SourceRow& r : b.rows)
                if (r.kind == RowKind::Total || r.kind == RowKind::Grand)
                    for (int slot = 0; slot < b.amountCount; ++slot)
                        if (r.amounts[slot].kind == AmountSpec::Kind::Formula)
                            out.push_back(CellRef{static_cast<int>(i), r.row, b.amountColumn(slot)});
        if (out.empty())
            throw SourceError(rule.where + ": " + word + " has no totals");
        return out;
    }
    const auto bang = word.find('!');
    if (bang == std::string::npos)
        throw SourceError(rule.where + ": identity names SHEET!CELL");
    const CellRef c = resolveRef(works, word.substr(0, bang), word.substr(bang + 1), rule.where);
    const OutCell* total = cellAt(works[c.sheet], c.row, c.column);
    if (!total || total->formula.empty())
        throw SourceError(rule.where + ": " + word + " holds no formula");
    return {c};
}

// Rule messages name columns 3, 4, 7 and 8 by letter (C, D, G, H); a copy in
// one of them would send the reader to a column showing something else.
bool namedByLetter(int column)
{
    return column == 3 || column == 4 || column == 7 || column == 8;
}

// "total == what its formula gives", without arithmetic in the rule: a rule row
// holds at most nine tokens, too few for a sum of many lines, and a sum computed
// in the rule's own condition can miss an honest total of decimal amounts by a
// rounding step. So each ruled total gets a hidden copy of its formula in its
// own row, one hidden column per amount column to the right of the report, and
// the rule compares the two stored results: its message names the total's row.
void placeCopies(SheetWork& w)
{
    std::set<int> columns;
    for (const auto& cell : w.ruledTotals)
        columns.insert(cell.second);
    int next = w.src->lastColumn();
    for (int column : columns) {
        do
            ++next;
        while (namedByLetter(next));
        w.copyColumnOf[column] = next;
        w.out.hiddenColumns.insert(next);
    }
    for (const auto& [row, column] : w.ruledTotals) {
        OutCell copy = w.out.cells.at({row, column});
        copy.role = Role::Formula;
        w.out.cells[{row, w.copyColumnOf.at(column)}] = copy;
    }
}

// Input ranges over the copies, so that they are stored: within the sheet's nine
// ranges, and tight, since every cell of a range is stored, empty or not. Rows of
// copies are joined with their neighbours, cheapest join first.
std::vector<CellRect> copyRanges(const SheetWork& w, size_t budget)
{
    std::map<int, CellRect> byRow;
    for (const auto& [row, column] : w.ruledTotals) {
        const int c = w.copyColumnOf.at(column);
        auto& r = byRow.try_emplace(row, CellRect{row, c, row, c}).first->second;
        r.left = std::min(r.left, c);
        r.right = std::max(r.right, c);
    }
    std::vector<CellRect> rects;
    for (const auto& entry : byRow)
        rects.push_back(entry.second);
    const auto area = [](const CellRect& r) { return (r.bottom - r.top + 1) * (r.right - r.left + 1); };
    const auto join = [](const CellRect& a, const CellRect& b) {
        return CellRect{a.top, std::min(a.left, b.left), b.bottom, std::max(a.right, b.right)};
    };
    while (rects.size() > 1) {
        size_t best = 0;
        int cost = 0;
        for (size_t i = 0; i + 1 < rects.size(); ++i) {
            const int c = area(join(rects[i], rects[i + 1])) - area(rects[i]) - area(rects[i + 1]);
            if (i == 0 || c < cost) {
                cost = c;
                best = i;
            }
        }
        if (cost > 0 && rects.size() <= budget)
            break;
        rects[best] = join(rects[best], rects[best + 1]);
        rects.erase(rects.begin() + static_cast<long>(best) + 1);
    }
    return rects;
}

std::vector<std::string> ruleTokens(const std::vector<SheetWork>& works, const RuleSource& rule,
                                    std::vector<CellRef>* operands)
{
    static const std::map<std::string, std::string> ops = {
        {"=", "1"}, {">", "2"}, {"<", "3"}, {">=", "4"}, {"<=", "5"}, {"+", "6"}, {"-", "7"},
    };
    std::vector<std::string> tokens;
    bool wantOperand = true;
    for (const std::string& word : rule.words) {
        const auto op = ops.find(word);
        if (op != ops.end()) {
            if (wantOperand)
                throw SourceError(rule.where + ": operator '" + word + "' where an operand belongs");
            tokens.push_back("1:" + op->second);
            wantOperand = true;
            continue;
        }
        if (!wantOperand)
            throw SourceError(rule.where + ": operand '" + word + "' where an operator belongs");
        const auto bang = word.find('!');
        if (bang == std::string::npos)
            throw SourceError(rule.where + ": operand must read [YEAR:SEASON:]SHEET!CELL: '" + word + "'");
        std::string sheet = word.substr(0, bang);
        std::string year = "0", season = "0";
        const auto colon = sheet.rfind(':');
        if (colon != std::string::npos) {
            const std::string codes = sheet.substr(0, colon);
            sheet = sheet.substr(colon + 1);
            const auto mid = codes.find(':');
            if (mid == std::string::npos)
                throw SourceError(rule.where + ": period must read YEAR:SEASON: '" + word + "'");
            year = codes.substr(0, mid);
            season = codes.substr(mid + 1);
        }
        const CellRef c = resolveRef(works, sheet, word.substr(bang + 1), rule.where);
        operands->push_back(c);
        tokens.push_back(operandToken(works, c, year, season));
        wantOperand = false;
    }
    if (wantOperand)
        throw SourceError(rule.where + ": rule ends with an operator");
    if (tokens.size() > 9)
        throw SourceError(rule.where + ": a rule holds at most nine tokens");
    return tokens;
}

void putControl(OutSheet& o, int row, int col, const std::string& text)
{
    if (text.empty())
        return;
    o.cells[{row, col}] = textCell(Role::Control, text);
    o.hiddenRows.insert(row);
}

std::string rectText(const CellRect& r)
{
    return std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) + ","
        + std::to_string(r.right);
}

void writeRuleBlock(OutSheet& o, int headerRow, const std::vector<std::vector<std::string>>& rules,
                    const std::string& what)
{
    if (rules.empty())
        return;
    if (rules.size() > 99)
        throw SourceError(o.name + ": more than 99 " + what + " rules");
    size_t widest = 0;
    for (size_t i = 0; i < rules.size(); ++i) {
        widest = std::max(widest, rules[i].size());
        for (size_t t = 0; t < rules[i].size(); ++t)
            putControl(o, headerRow + 1 + static_cast<int>(i), 1 + static_cast<int>(t), rules[i][t]);
    }
    putControl(o, headerRow, 1,
               rectText(CellRect{headerRow + 1, 1, headerRow + static_cast<int>(rules.size()),
                                 static_cast<int>(widest)}));
}

// Every column number of a column map such as "3-4,7-8".
std::set<int> mapColumns(const std::string& map)
{
    std::set<int> columns;
    static const std::regex number("[0-9]+");
    for (auto it = std::sregex_iterator(map.begin(), map.end(), number); it != std::sregex_iterator(); ++it)
        columns.insert(std::stoi(it->str()));
    return columns;
}

void writeControlCells(SheetWork& w)
{
    OutSheet& o = w.out;
    putControl(o, kModeRow, 1, w.src->mode);
    putControl(o, kMapRow, 1, w.src->map);
    // Loading a previous period copies stored columns through the map: a copy column
    // there would carry totals into typed cells, or typed values into stored blanks.
    for (const int column : mapColumns(w.src->map))
        for (const auto& entry : w.copyColumnOf)
            if (column == entry.second)
                throw SourceError(w.src->path + ": the column map names column " + std::to_string(column)
                                  + ", which holds the hidden copies of totals");
    if (!w.ruledTotals.empty() && w.ranges.size() < 9)
        for (const CellRect& r : copyRanges(w, 9 - w.ranges.size()))
            w.ranges.push_back(r);
    if (w.ranges.size() > 9)
        throw SourceError(w.src->path + ": at most nine input ranges");
    for (size_t i = 0; i < w.ranges.size(); ++i)
        putControl(o, kRangeDirectoryRow + 1 + static_cast<int>(i), 1, rectText(w.ranges[i]));
    if (!w.ranges.empty())
        putControl(o, kRangeDirectoryRow, 1,
                   rectText(CellRect{kRangeDirectoryRow + 1, 1,
                                     kRangeDirectoryRow + static_cast<int>(w.ranges.size()), 1}));
}

// Stored cells must be numbers: no label inside a range, every input inside one.
void checkRanges(const SheetWork& w)
{
    for (const auto& [key, cell] : w.out.cells) {
        const bool inside = inRanges(w, key.first, key.second);
        const std::string at = w.src->path + ": " + columnLetters(key.second) + std::to_string(key.first);
        if (cell.role == Role::Input && !inside)
            throw SourceError(at + " is an input cell outside every input range");
        const bool storable = cell.role == Role::Input || cell.role == Role::Formula
            || cell.role == Role::TotalFormula || cell.role == Role::Blank;
        if (inside && !storable)
            throw SourceError(at + " holds text inside an input range");
        if (inside && cell.role == Role::Blank && (cell.hasNumber || !cell.text.empty()))
            throw SourceError(at + " holds a constant inside an input range");
    }
    for (const auto& m : w.out.merges)
        for (const auto& r : w.ranges)
            if (!(m.bottom < r.top || m.top > r.bottom || m.right < r.left || m.left > r.right))
                throw SourceError(w.src->path + ": a merged area overlaps an input range");
}

} // namespace

OutBook layoutBook(const BookSource& book)
{
    std::vector<SheetWork> works(book.sheets.size());
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        works[i].src = &book.sheets[i];
        layoutReport(works[i]);
        for (size_t j = 0; j < i; ++j)
            if (works[j].out.name == works[i].out.name)
                throw SourceError(book.path + ": two sheets named " + works[i].out.name);
    }
    // The totals under identity rules first: each sheet's copies need their columns.
    std::vector<std::vector<CellRef>> totals(book.rules.size());
    for (size_t i = 0; i < book.rules.size(); ++i) {
        if (!book.rules[i].identity)
            continue;
        totals[i] = identityTargets(works, book.rules[i]);
        for (const CellRef& c : totals[i])
            if (!works[c.sheet].ruledTotals.insert({c.row, c.column}).second)
                throw SourceError(book.rules[i].where + ": " + columnLetters(c.column) + std::to_string(c.row)
                                  + " on " + works[c.sheet].out.name + " is ruled twice");
    }
    for (auto& w : works)
        placeCopies(w);
    std::vector<std::vector<std::string>> forced, advisory;
    std::vector<std::pair<CellRef, std::string>> operands;
    for (size_t i = 0; i < book.rules.size(); ++i) {
        const RuleSource& rule = book.rules[i];
        if (rule.identity) {
            // The total the user sees comes first: its row starts the message.
            for (const CellRef& c : totals[i]) {
                const CellRef copy{c.sheet, c.row, works[c.sheet].copyColumnOf.at(c.column)};
                forced.push_back({operandToken(works, c, "0", "0"), "1:1", operandToken(works, copy, "0", "0")});
                operands.emplace_back(c, rule.where);
                operands.emplace_back(copy, rule.where);
            }
            continue;
        }
        std::vector<CellRef> refs;
        (rule.forced ? forced : advisory).push_back(ruleTokens(works, rule, &refs));
        for (const auto& r : refs)
            operands.emplace_back(r, rule.where);
    }
    for (auto& w : works)
        writeControlCells(w);
    for (const auto& [ref, where] : operands) {
        const SheetWork& w = works[ref.sheet];
        const OutCell* c = cellAt(w, ref.row, ref.column);
        if (!c || (c->role != Role::Input && c->formula.empty()))
            throw SourceError(where + ": operand " + columnLetters(ref.column) + std::to_string(ref.row)
                              + " on " + w.out.name + " is neither an input nor a formula cell");
        if (!inRanges(w, ref.row, ref.column))
            throw SourceError(where + ": operand " + columnLetters(ref.column) + std::to_string(ref.row)
                              + " on " + w.out.name + " is outside every input range");
    }
    writeRuleBlock(works[0].out, kForcedBlockRow, forced, "forced");
    writeRuleBlock(works[0].out, kAdvisoryBlockRow, advisory, "advisory");
    OutBook out;
    out.output = book.output;
    for (auto& w : works) {
        checkRanges(w);
        out.sheets.push_back(std::move(w.out));
    }
    return out;
}

} // namespace orlimet::templates
