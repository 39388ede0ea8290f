#include "EditHistory.h"

#include "Workbook.h"

#include <algorithm>

namespace orlimet {

void EditHistory::setEnabled(bool on)
{
    enabled_ = on;
    clear();
}

EditHistory::Step::Step(EditHistory& history, Scope scope) : history_(history) { history_.beginStep(scope); }

EditHistory::Step::~Step() { history_.endStep(); }

void EditHistory::beginStep(Scope scope)
{
    if (depth_++ > 0)
        return; // an inner command is part of the outer one
    scope_ = scope;
    broken_ = false;
    touchedCells_.clear();
    touchedDropDowns_.clear();
    before_.reset();
    if (enabled_ && scope == Scope::WholeWorkbook)
        before_ = std::make_unique<Snapshot>(snapshot());
}

void EditHistory::endStep()
{
    if (--depth_ > 0)
        return;
    if (!enabled_)
        return;
    if (broken_) {
        clear();
    } else if (scope_ == Scope::WholeWorkbook) {
        finishWholeStep();
    } else {
        finishCellStep();
    }
    touchedCells_.clear();
    touchedDropDowns_.clear();
    before_.reset();
}

void EditHistory::finishCellStep()
{
    Record r;
    for (const auto& [where, before] : touchedCells_) {
        const int sheet = where.first;
        const int row = keyRow(where.second);
        const int col = keyColumn(where.second);
        const Content after = contentOf(sheet, row, col);
        if (after != before)
            r.cells.push_back({sheet, row, col, before, after});
    }
    for (const auto& [where, before] : touchedDropDowns_) {
        const int after = dropDownSelectionAt(where.first, where.second);
        if (after != before)
            r.dropDowns.push_back({where.first, where.second, before, after});
    }
    push(std::move(r));
}

void EditHistory::finishWholeStep()
{
    const Snapshot after = snapshot();
    if (!before_ || after.sheetNames != before_->sheetNames) {
        clear(); // another report set: nothing to go back to cell by cell
        return;
    }
    Record r;
    auto cellsOf = [](const CellMap& m, const std::pair<int, quint64>& k) {
        const auto it = m.find(k);
        return it == m.end() ? Content() : it->second;
    };
    std::map<std::pair<int, quint64>, bool> keys;
    for (const auto& kv : before_->cells)
        keys[kv.first] = true;
    for (const auto& kv : after.cells)
        keys[kv.first] = true;
    for (const auto& kv : keys) {
        const Content b = cellsOf(before_->cells, kv.first);
        const Content a = cellsOf(after.cells, kv.first);
        if (a != b)
            r.cells.push_back({kv.first.first, keyRow(kv.first.second), keyColumn(kv.first.second), b, a});
    }
    for (const auto& [where, a] : after.dropDowns) {
        const auto it = before_->dropDowns.find(where);
        const int b = it == before_->dropDowns.end() ? -1 : it->second;
        if (a != b)
            r.dropDowns.push_back({where.first, where.second, b, a});
    }
    push(std::move(r));
}

void EditHistory::push(Record record)
{
    if (record.empty())
        return;
    if (cleanKnown_)
        for (const Record& r : redo_)
            if (r.serial == cleanSerial_)
                cleanKnown_ = false; // the saved contents lay ahead and are gone now
    redo_.clear();
    record.serial = nextSerial_++;
    undo_.push_back(std::move(record));
    if (undo_.size() > kDepth) {
        if (cleanKnown_ && cleanSerial_ == 0)
            cleanKnown_ = false; // the state before the dropped step cannot be reached
        else if (cleanSerial_ == undo_.front().serial)
            cleanSerial_ = 0;
        undo_.pop_front();
    }
    wb_.notifyEditHistoryChanged();
}

bool EditHistory::undo()
{
    if (undo_.empty() || depth_ > 0)
        return false;
    Record r = std::move(undo_.back());
    undo_.pop_back();
    if (!apply(r, false)) {
        clear();
        return false;
    }
    redo_.push_back(std::move(r));
    wb_.notifyEditHistoryChanged();
    return true;
}

bool EditHistory::redo()
{
    if (redo_.empty() || depth_ > 0)
        return false;
    Record r = std::move(redo_.back());
    redo_.pop_back();
    if (!apply(r, true)) {
        clear();
        return false;
    }
    undo_.push_back(std::move(r));
    wb_.notifyEditHistoryChanged();
    return true;
}

bool EditHistory::apply(const Record& record, bool forward)
{
    for (const CellChange& c : record.cells)
        if (!wb_.isValidSheet(c.sheet))
            return false;
    for (const DropDownChange& d : record.dropDowns)
        if (!wb_.isValidSheet(d.sheet) || d.position >= int(wb_.sheet(d.sheet).dropDowns.size()))
            return false;
    ++applying_;
    auto put = [this](const CellChange& c, const Content& content) {
        if (!content.present)
            wb_.clearContent(c.sheet, c.row, c.col);
        else if (!content.formula.isEmpty())
            wb_.setFormula(c.sheet, c.row, c.col, content.formula);
        else
            wb_.setValue(c.sheet, c.row, c.col, content.value);
    };
    // Undo walks back in reverse, so a cell touched twice ends as it first was.
    if (forward) {
        for (const CellChange& c : record.cells)
            put(c, c.after);
    } else {
        for (auto it = record.cells.rbegin(); it != record.cells.rend(); ++it)
            put(*it, it->before);
    }
    for (const DropDownChange& d : record.dropDowns)
        wb_.setDropDownSelection(wb_.sheet(d.sheet).dropDowns[size_t(d.position)].id, forward ? d.after : d.before);
    --applying_;
    // Show what changed, as spreadsheets do: a change on a sheet out of sight would
    // otherwise pass unseen (the first cell of the step, else its first drop-down's cell).
    if (!record.cells.empty()) {
        const CellChange& c = record.cells.front();
        wb_.setActiveSheet(c.sheet);
        wb_.setCurrentCell(c.row, c.col);
    } else if (!record.dropDowns.empty()) {
        const DropDownChange& d = record.dropDowns.front();
        const DropDownObject& o = wb_.sheet(d.sheet).dropDowns[size_t(d.position)];
        wb_.setActiveSheet(d.sheet);
        wb_.setCurrentCell(o.y1 + 1, o.x1 + 1);
    }
    return true;
}

void EditHistory::clear()
{
    const bool had = !undo_.empty() || !redo_.empty();
    undo_.clear();
    redo_.clear();
    cleanKnown_ = false;
    if (depth_ > 0)
        broken_ = true;
    if (had)
        wb_.notifyEditHistoryChanged();
}

void EditHistory::markClean()
{
    cleanSerial_ = undo_.empty() ? 0 : undo_.back().serial;
    cleanKnown_ = true;
}

bool EditHistory::isClean() const
{
    return cleanKnown_ && (undo_.empty() ? 0 : undo_.back().serial) == cleanSerial_;
}

void EditHistory::aboutToChangeCell(int sheet, int row, int col)
{
    if (!enabled_ || applying_ > 0 || untracked_ > 0)
        return;
    if (depth_ == 0) {
        clear(); // a load or restore: what was recorded no longer fits
        return;
    }
    if (scope_ == Scope::WholeWorkbook)
        return; // compared as a whole at the end
    touchedCells_.emplace(std::make_pair(sheet, cellKey(row, col)), contentOf(sheet, row, col));
}

void EditHistory::aboutToChangeDropDown(int sheet, int position)
{
    if (!enabled_ || applying_ > 0 || untracked_ > 0)
        return;
    if (depth_ == 0) {
        clear();
        return;
    }
    if (scope_ == Scope::WholeWorkbook)
        return;
    touchedDropDowns_.emplace(std::make_pair(sheet, position), dropDownSelectionAt(sheet, position));
}

void EditHistory::contentReplaced()
{
    if (!enabled_ || applying_ > 0 || untracked_ > 0)
        return;
    if (depth_ > 0 && scope_ == Scope::WholeWorkbook)
        return;
    clear();
}

EditHistory::Content EditHistory::contentOf(int sheet, int row, int col) const
{
    Content c;
    if (!wb_.isValidSheet(sheet))
        return c;
    const Cell* cell = wb_.sheet(sheet).cell(row, col);
    if (!cell)
        return c;
    if (cell->hasFormula()) {
        c.present = true;
        c.formula = cell->formula;
    } else if (!cell->value.isEmpty()) {
        c.present = true;
        c.value = cell->value;
    }
    return c;
}

int EditHistory::dropDownSelectionAt(int sheet, int position) const
{
    if (!wb_.isValidSheet(sheet))
        return -1;
    const auto& d = wb_.sheet(sheet).dropDowns;
    return position >= 0 && position < int(d.size()) ? d[size_t(position)].selection : -1;
}

EditHistory::Snapshot EditHistory::snapshot() const
{
    Snapshot s;
    for (int i = 1; i <= wb_.sheetCount(); ++i) {
        const Sheet& sheet = wb_.sheet(i);
        s.sheetNames.push_back(sheet.name());
        for (const auto& [key, cell] : sheet.cells()) {
            const Content c = contentOf(i, keyRow(key), keyColumn(key));
            if (c.present)
                s.cells.emplace(std::make_pair(i, key), c);
        }
        for (size_t p = 0; p < sheet.dropDowns.size(); ++p)
            s.dropDowns.emplace(std::make_pair(i, int(p)), sheet.dropDowns[p].selection);
    }
    return s;
}

} // namespace orlimet
