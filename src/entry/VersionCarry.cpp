#include "VersionCarry.h"

#include "workbook/Sheet.h"
#include "workbook/TypedEntry.h"
#include "workbook/Value.h"

#include <iterator>
#include <map>
#include <set>

namespace orlimet {

namespace {

// Where each line of a report sheet is: its row and the column of its 行次 cell. A
// sheet has one 行次 column per block (two on the balance sheet).
class SheetLines {
public:
    explicit SheetLines(const Sheet& sheet) : sheet_(sheet)
    {
        for (int row = 1; row <= 10; ++row)
            for (int col = 1; col <= sheet.lastColumn() && col <= 30; ++col)
                if (text(row, col) == QStringLiteral("行次"))
                    lineColumns_.insert(col);
        for (int lc : lineColumns_)
            for (int row = 1; row <= sheet.lastRow() && row < 1000; ++row) {
                bool ok = false;
                const int line = text(row, lc).toInt(&ok);
                if (ok && line > 0)
                    where_.emplace(line, std::make_pair(row, lc));
            }
    }

    // The 行次 column that an amount column belongs to: the nearest one to its left.
    int lineColumnOf(int col) const
    {
        auto it = lineColumns_.lower_bound(col);
        return it == lineColumns_.begin() ? 0 : *std::prev(it);
    }
    int lineAt(int row, int col) const
    {
        const int lc = lineColumnOf(col);
        bool ok = false;
        const int line = lc > 0 ? text(row, lc).toInt(&ok) : 0;
        return ok ? line : 0;
    }
    // Row and 行次 column of a line; {0, 0} when the sheet has no such line.
    std::pair<int, int> place(int line) const
    {
        const auto it = where_.find(line);
        return it == where_.end() ? std::make_pair(0, 0) : it->second;
    }
    QString label(int line) const
    {
        const auto [row, lc] = place(line);
        return row > 0 && lc > 1 ? text(row, lc - 1).trimmed() : QString();
    }
    bool isFormula(int row, int col) const
    {
        const Cell* c = sheet_.cell(row, col);
        return c && c->hasFormula();
    }

private:
    QString text(int row, int col) const
    {
        const Cell* c = sheet_.cell(row, col);
        return c ? cellValueText(c->value).trimmed() : QString();
    }

    const Sheet& sheet_;
    std::set<int> lineColumns_;
    std::map<int, std::pair<int, int>> where_;
};

} // namespace

CarryResult carryAcrossVersions(const LineMeaningTable& table, const QString& fromVersion, const QString& toVersion,
                                const Sheet& source, const std::vector<ColumnPair>& sourceMap,
                                const std::vector<CellEntry>& stored, const Sheet& target,
                                const std::vector<ColumnPair>& targetMap)
{
    CarryResult out;
    const SheetLines from(source), to(target);
    // Amount columns as offsets from their 行次 column, so that a line placed in either
    // block of the balance sheet finds its column there.
    std::map<int, int> offsets; // source offset -> target offset
    for (size_t i = 0; i < sourceMap.size() && i < targetMap.size(); ++i) {
        const int s = sourceMap[i].source, t = targetMap[i].target;
        const int ls = from.lineColumnOf(s), lt = to.lineColumnOf(t);
        if (ls > 0 && lt > 0)
            offsets.emplace(s - ls, t - lt);
    }
    if (offsets.empty()) {
        out.noColumns = true;
        return out;
    }

    std::map<std::pair<int, int>, double> figures; // (line, source offset) -> number
    for (const CellEntry& c : stored) {
        const int lc = from.lineColumnOf(c.column);
        const int line = from.lineAt(c.row, c.column);
        const std::optional<double> n = numberOfText(c.value);
        if (lc == 0 || line == 0 || !n || !offsets.count(c.column - lc))
            continue;
        figures[{line, c.column - lc}] = *n;
    }

    std::set<int> carried;
    for (const LineCarry& carry : planLineCarries(table, source.name(), fromVersion, toVersion)) {
        const auto [row, lc] = to.place(carry.targetLine);
        if (row == 0)
            continue;
        bool usable = true;
        for (const auto& [so, to_] : offsets)
            usable = usable && !to.isFormula(row, lc + to_);
        if (!usable)
            continue; // a total of this version: it computes itself
        for (const auto& [so, tof] : offsets) {
            double sum = 0;
            bool any = false;
            for (const SignedLine& s : carry.sources) {
                const auto f = figures.find({s.line, so});
                if (f == figures.end())
                    continue;
                sum += s.sign * f->second;
                any = true;
            }
            if (any)
                out.cells.push_back({row, lc + tof, numberToText(carry.targetSign * sum)});
        }
        for (const SignedLine& s : carry.sources)
            carried.insert(s.line);
    }

    const auto details = table.details.find({fromVersion, source.name()});
    std::set<int> behind;
    for (const auto& [key, value] : figures) {
        const int line = key.first;
        const auto [row, lc] = from.place(line);
        if (value == 0 || carried.count(line) || from.isFormula(row, lc + key.second)
            || (details != table.details.end() && details->second.count(line)))
            continue;
        behind.insert(line);
    }
    for (int line : behind)
        out.leftBehind << QStringLiteral("%1行 %2").arg(line).arg(from.label(line));
    return out;
}

} // namespace orlimet
