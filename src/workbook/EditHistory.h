#pragma once
// Undo and redo of a workbook's contents: cell constants and formulas and the chosen
// items of drop-downs (styles, layout and view state are not edits).
//
// Only what happens inside a Step is recorded, one Step being one user command. A
// change outside any Step (a load, a restore of stored values) makes the recorded
// steps meaningless, so it starts a fresh history. Untracked marks program writes that
// neither record nor end the history (the save's own bookkeeping cells).
//
// A Step records the cells it touches as they were before; a whole-workbook Step
// (for commands that reload the template underneath, such as clearing) compares the
// contents before and after instead. Drop-downs are remembered by sheet and position,
// not by id, because a reload gives them new ids.
#include "Value.h"

#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace orlimet {

class Workbook;

class EditHistory {
public:
    enum class Scope { Cells, WholeWorkbook };

    explicit EditHistory(Workbook& workbook) : wb_(workbook) {}
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // Off (the default) nothing is recorded: tools and batch jobs pay nothing.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

    class Step {
    public:
        explicit Step(EditHistory& history, Scope scope = Scope::Cells);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        EditHistory& history_;
    };

    class Untracked {
    public:
        explicit Untracked(EditHistory& history) : history_(history) { ++history_.untracked_; }
        ~Untracked() { --history_.untracked_; }
        Untracked(const Untracked&) = delete;
        Untracked& operator=(const Untracked&) = delete;

    private:
        EditHistory& history_;
    };

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // False when there is nothing to undo / redo, or the workbook no longer has the
    // sheets the step was recorded on (the history is then dropped).
    bool undo();
    bool redo();
    void clear();

    // The contents as they are now count as saved; isClean() tells whether undo and
    // redo have led back to them.
    void markClean();
    bool isClean() const;

    // Steps kept; the oldest go first.
    static constexpr size_t kDepth = 100;

    // Called by the workbook before it changes something.
    void aboutToChangeCell(int sheet, int row, int col);
    void aboutToChangeDropDown(int sheet, int position);
    void contentReplaced();

private:
    struct Content {
        bool present = false; // a constant or a formula
        Value value;
        QString formula;
        bool operator==(const Content& o) const
        {
            return present == o.present && (!present || (formula == o.formula && (!formula.isEmpty() || value == o.value)));
        }
        bool operator!=(const Content& o) const { return !(*this == o); }
    };
    struct CellChange {
        int sheet, row, col;
        Content before, after;
    };
    struct DropDownChange {
        int sheet, position;
        int before, after;
    };
    struct Record {
        quint64 serial = 0;
        std::vector<CellChange> cells;
        std::vector<DropDownChange> dropDowns;
        bool empty() const { return cells.empty() && dropDowns.empty(); }
    };
    using CellMap = std::map<std::pair<int, quint64>, Content>;
    using DropDownMap = std::map<std::pair<int, int>, int>;
    struct Snapshot {
        std::vector<QString> sheetNames;
        CellMap cells;
        DropDownMap dropDowns;
    };

    void beginStep(Scope scope);
    void endStep();
    Content contentOf(int sheet, int row, int col) const;
    int dropDownSelectionAt(int sheet, int position) const;
    Snapshot snapshot() const;
    bool apply(const Record& record, bool forward);
    void finishCellStep();
    void finishWholeStep();
    void push(Record record);

    Workbook& wb_;
    bool enabled_ = false;
    int depth_ = 0;
    int applying_ = 0;
    int untracked_ = 0;
    Scope scope_ = Scope::Cells;
    bool broken_ = false; // the open step saw a change it cannot undo
    CellMap touchedCells_;
    DropDownMap touchedDropDowns_;
    std::unique_ptr<Snapshot> before_;
    std::deque<Record> undo_;
    std::vector<Record> redo_;
    quint64 nextSerial_ = 1;
    // Serial of the step on top of the undo stack when the contents were saved (0: an
    // empty stack); cleanKnown_ false when those contents cannot be reached any more.
    quint64 cleanSerial_ = 0;
    bool cleanKnown_ = false;

    friend class Step;
};

} // namespace orlimet
