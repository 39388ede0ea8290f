#include "SourceParser.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace orlimet::templates {

namespace {

std::string trim(const std::string& s)
{
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

std::vector<std::string> splitFields(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == sep) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out.push_back(trim(cur));
    return out;
}

std::vector<std::string> splitWords(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

struct Line {
    std::string keyword;
    std::string rest;
    std::string where;
};

// Non-empty, non-comment lines split into keyword and the rest.
std::vector<Line> readLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path + ": cannot be read");
    std::vector<Line> out;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        const std::string t = trim(text);
        if (t.empty() || t[0] == '#')
            continue;
        const auto sp = t.find_first_of(" \t");
        Line l;
        l.keyword = t.substr(0, sp);
        l.rest = sp == std::string::npos ? std::string() : trim(t.substr(sp));
        l.where = path + ":" + std::to_string(number);
        out.push_back(l);
    }
    return out;
}

int toInt(const std::string& s, const std::string& where)
{
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
        throw SourceError(where + ": not a whole number: '" + s + "'");
    return std::stoi(s);
}

AmountSpec parseAmount(const std::string& field, const std::string& where)
{
    AmountSpec a;
    if (field == "-") {
        a.kind = AmountSpec::Kind::None;
        return a;
    }
    // "in [options]" for an input, "[options] =formula" for a formula.
    const auto eq = field.find('=');
    auto words = splitWords(field.substr(0, eq));
    size_t first = 0;
    if (eq != std::string::npos) {
        a.kind = AmountSpec::Kind::Formula;
        a.formula = field.substr(eq);
    } else if (!words.empty() && words[0] == "in") {
        first = 1;
    } else {
        throw SourceError(where + ": amount must be '-', 'in ...' or '=formula': '" + field + "'");
    }
    for (size_t i = first; i < words.size(); ++i) {
        if (words[i] == "text")
            a.text = true;
        else if (words[i] == "int")
            a.integer = true;
        else if (words[i] == "blue")
            a.blue = true;
        else
            throw SourceError(where + ": unknown input option '" + words[i] + "'");
    }
    return a;
}

const std::map<std::string, RowKind>& rowKinds()
{
    static const std::map<std::string, RowKind> kinds = {
        {"section", RowKind::Section}, {"item", RowKind::Item},   {"sub", RowKind::Sub},
        {"total", RowKind::Total},     {"grand", RowKind::Grand}, {"blank", RowKind::Blank},
        {"note", RowKind::Note},       {"head", RowKind::Head},
    };
    return kinds;
}

SourceRow parseRow(RowKind kind, const Line& l, const Block& block)
{
    SourceRow r;
    r.kind = kind;
    r.where = l.where;
    if (kind == RowKind::Head) {
        r.cells = splitFields(l.rest, '|');
        return r;
    }
    if (kind == RowKind::Blank)
        return r;
    if (kind == RowKind::Note || kind == RowKind::Section) {
        r.label = l.rest;
        return r;
    }
    const auto f = splitFields(l.rest, '|');
    r.label = f[0];
    r.line = f.size() > 1 ? f[1] : std::string();
    std::vector<AmountSpec> given;
    for (size_t i = 2; i < f.size(); ++i)
        given.push_back(parseAmount(f[i], l.where));
    const bool isTotal = kind == RowKind::Total || kind == RowKind::Grand;
    if (given.empty()) {
        if (isTotal)
            throw SourceError(l.where + ": a total needs its formula");
        given.push_back(AmountSpec{});
    }
    // One description stands for every amount column of the block.
    if (given.size() == 1)
        given.assign(block.amountCount, given[0]);
    if (static_cast<int>(given.size()) != block.amountCount)
        throw SourceError(l.where + ": expected " + std::to_string(block.amountCount) + " amounts");
    r.amounts = given;
    return r;
}

} // namespace

int columnNumber(const std::string& letters)
{
    if (letters.empty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (char ch : letters) {
        if (ch < 'A' || ch > 'Z')
            return 0;
        n = n * 26 + (ch - 'A' + 1);
    }
    return n;
}

std::string columnLetters(int column)
{
    std::string s;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        s.insert(s.begin(), char('A' + rem));
        column = (column - 1) / 26;
    }
    return s;
}

static bool parseCell(const std::string& t, int* row, int* col)
{
    size_t i = 0;
    while (i < t.size() && std::isupper(static_cast<unsigned char>(t[i])))
        ++i;
    const std::string digits = t.substr(i);
    if (i == 0 || digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *col = columnNumber(t.substr(0, i));
    *row = std::stoi(digits);
    return *col > 0 && *row > 0;
}

CellRect parseRect(const std::string& text, const std::string& where)
{
    const auto parts = splitFields(text, ':');
    CellRect r;
    if (parts.size() > 2 || !parseCell(parts[0], &r.top, &r.left))
        throw SourceError(where + ": not a cell range: '" + text + "'");
    r.bottom = r.top;
    r.right = r.left;
    if (parts.size() == 2 && !parseCell(parts[1], &r.bottom, &r.right))
        throw SourceError(where + ": not a cell range: '" + text + "'");
    if (r.bottom < r.top || r.right < r.left)
        throw SourceError(where + ": range corners reversed: '" + text + "'");
    return r;
}

int SheetSource::lastColumn() const
{
    int last = static_cast<int>(header.size());
    for (const auto& w : widths)
        last = std::max(last, w.first);
    for (const auto& b : blocks)
        last = std::max(last, b.lastColumn());
    return last;
}

SheetSource parseSheetFile(const std::string& path)
{
    SheetSource s;
    s.path = path;
    // Explicit "row N" jumps; rows are numbered once the body start is known.
    std::vector<std::vector<int>> jumps;
    int pendingJump = 0;
    std::string freezeWhere;
    for (const Line& l : readLines(path)) {
        const auto kind = rowKinds().find(l.keyword);
        if (kind != rowKinds().end()) {
            if (s.blocks.empty())
                throw SourceError(l.where + ": report rows must follow a 'block' line");
            s.blocks.back().rows.push_back(parseRow(kind->second, l, s.blocks.back()));
            jumps.back().push_back(pendingJump);
            pendingJump = 0;
        } else if (l.keyword == "name") {
            s.name = l.rest;
        } else if (l.keyword == "title") {
            s.title = l.rest;
        } else if (l.keyword == "form") {
            s.form = l.rest;
        } else if (l.keyword == "unit") {
            s.unit = l.rest == "-" ? std::string() : l.rest;
        } else if (l.keyword == "header") {
            s.header = splitFields(l.rest, '|');
        } else if (l.keyword == "header-row") {
            s.headerRow = toInt(l.rest, l.where);
            s.bodyRow = s.headerRow + 1;
        } else if (l.keyword == "body") {
            s.bodyRow = toInt(l.rest, l.where);
        } else if (l.keyword == "columns") {
            for (const auto& w : splitWords(l.rest)) {
                const auto eq = w.find('=');
                const int col = columnNumber(w.substr(0, eq));
                if (eq == std::string::npos || col == 0)
                    throw SourceError(l.where + ": column width must read like C=16: '" + w + "'");
                s.widths[col] = std::stod(w.substr(eq + 1));
            }
        } else if (l.keyword == "row-height") {
            s.rowHeight = toInt(l.rest, l.where);
        } else if (l.keyword == "freeze") {
            s.frozenRows = toInt(l.rest, l.where);
            freezeWhere = l.where;
            if (s.frozenRows < 1)
                throw SourceError(l.where + ": freeze keeps at least one row in view");
        } else if (l.keyword == "landscape") {
            s.landscape = true;
        } else if (l.keyword == "mode") {
            if (l.rest.size() != 1 || l.rest[0] < '0' || l.rest[0] > '4')
                throw SourceError(l.where + ": mode is one of 0 to 4");
            s.mode = l.rest;
        } else if (l.keyword == "map") {
            s.map = l.rest;
        } else if (l.keyword == "range") {
            s.ranges.push_back(parseRect(l.rest, l.where));
        } else if (l.keyword == "block") {
            const auto words = splitWords(l.rest);
            Block b;
            b.labelColumn = words.empty() ? 0 : columnNumber(words[0]);
            if (b.labelColumn == 0)
                throw SourceError(l.where + ": block needs its label column, e.g. 'block A'");
            for (size_t i = 1; i < words.size(); ++i) {
                if (words[i].rfind("amounts=", 0) != 0)
                    throw SourceError(l.where + ": unknown block option '" + words[i] + "'");
                b.amountCount = toInt(words[i].substr(8), l.where);
            }
            s.blocks.push_back(b);
            jumps.emplace_back();
        } else if (l.keyword == "row") {
            pendingJump = toInt(l.rest, l.where);
        } else {
            throw SourceError(l.where + ": unknown keyword '" + l.keyword + "'");
        }
    }
    if (s.name.empty())
        throw SourceError(path + ": the sheet needs a 'name'");
    // Frozen rows are the headings: a body row kept in view would never scroll away.
    if (s.frozenRows >= s.bodyRow)
        throw SourceError(freezeWhere + ": freeze " + std::to_string(s.frozenRows)
                          + " reaches into the report body, which starts in row " + std::to_string(s.bodyRow));
    for (size_t b = 0; b < s.blocks.size(); ++b) {
        int row = s.bodyRow;
        for (size_t i = 0; i < s.blocks[b].rows.size(); ++i) {
            if (jumps[b][i] != 0) {
                if (jumps[b][i] < row)
                    throw SourceError(s.blocks[b].rows[i].where + ": 'row' may only move down");
                row = jumps[b][i];
            }
            s.blocks[b].rows[i].row = row++;
        }
    }
    return s;
}

std::vector<RuleSource> parseRulesFile(const std::string& path)
{
    std::vector<RuleSource> rules;
    for (const Line& l : readLines(path)) {
        RuleSource r;
        r.where = l.where;
        r.words = splitWords(l.rest);
        if (l.keyword == "forced") {
            r.forced = true;
        } else if (l.keyword == "advisory") {
            r.forced = false;
        } else if (l.keyword == "identity") {
            r.identity = true;
            if (r.words.size() != 1)
                throw SourceError(l.where + ": identity names one total cell");
        } else if (l.keyword == "identities") {
            r.identity = true;
            r.everyTotal = true;
            if (r.words.size() != 1)
                throw SourceError(l.where + ": identities names one sheet");
        } else {
            throw SourceError(l.where + ": unknown keyword '" + l.keyword + "'");
        }
        if (r.words.empty())
            throw SourceError(l.where + ": empty rule");
        rules.push_back(r);
    }
    return rules;
}

std::vector<KeySource> parseKeysFile(const std::string& path)
{
    std::vector<KeySource> keys;
    for (const Line& l : readLines(path)) {
        if (l.keyword != "key")
            throw SourceError(l.where + ": unknown keyword '" + l.keyword + "'");
        const std::vector<std::string> f = splitFields(l.rest, '|');
        if (f.size() < 4 || f.size() > 5)
            throw SourceError(l.where + ": a key is FIGURE | SHEET | LINE | COLUMN [| OPENING COLUMN]");
        KeySource k;
        k.figure = f[0];
        k.sheet = f[1];
        k.line = f[2];
        k.column = f[3];
        if (f.size() == 5)
            k.openingColumn = f[4];
        k.where = l.where;
        keys.push_back(k);
    }
    return keys;
}

BookSource parseBookFile(const std::string& path)
{
    BookSource book;
    book.path = path;
    const auto slash = path.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // report2007_1.book makes report2007_1.xlsx: the build knows the outputs by the books' names.
    std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
    base = base.substr(0, base.rfind('.'));
    book.output = base + ".xlsx";
    for (const Line& l : readLines(path)) {
        if (l.keyword == "sheet") {
            book.sheets.push_back(parseSheetFile(folder + l.rest));
        } else if (l.keyword == "rules") {
            const auto more = parseRulesFile(folder + l.rest);
            book.rules.insert(book.rules.end(), more.begin(), more.end());
        } else if (l.keyword == "keys") {
            book.keysPath = folder + l.rest;
            book.keys = parseKeysFile(book.keysPath);
        } else {
            throw SourceError(l.where + ": unknown keyword '" + l.keyword + "'");
        }
    }
    if (book.sheets.empty())
        throw SourceError(path + ": the book has no sheets");
    return book;
}

} // namespace orlimet::templates
