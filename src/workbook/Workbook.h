#pragma once
// A workbook in memory: sheets, the shared style table, formulas kept current
// by the formula engine, and the drop-down objects placed over sheets.
// Sheets, rows and columns count from 1 in every public method.
#include "EditHistory.h"
#include "Sheet.h"
#include "Style.h"

#include <memory>
#include <vector>

namespace orlimet {

class FormulaEngine;

// Told about changes so a view can repaint; every method has an empty default.
class WorkbookObserver {
public:
    virtual ~WorkbookObserver() = default;
    // Cells whose content or computed value changed (the edited cell and its dependents).
    virtual void cellsChanged(int /*sheet*/, const std::vector<quint64>& /*keys*/) {}
    // Cells of several sheets or the whole layout changed: repaint everything.
    virtual void workbookReset() {}
    virtual void activeSheetChanged(int /*sheet*/) {}
    virtual void currentCellChanged(int /*sheet*/, int /*row*/, int /*col*/) {}
    virtual void dropDownsChanged(int /*sheet*/) {}
    // A step was recorded, undone or redone, or the edit history started afresh.
    virtual void editHistoryChanged() {}
};

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Takes over the other workbook's content (used after a load succeeded into a
    // scratch workbook, so a failed load leaves this one as it was). Observers stay.
    void replaceContent(Workbook& other);
    void clear();

    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    Sheet& sheet(int n);               // 1-based; n must be valid
    const Sheet& sheet(int n) const;
    bool isValidSheet(int n) const { return n >= 1 && n <= sheetCount(); }
    int addSheet(const QString& name); // returns its number
    // Number of the first sheet whose tab name equals the text exactly; 0 when none.
    int findSheet(const QString& name) const;

    StyleTable& styles() { return styles_; }
    const StyleTable& styles() const { return styles_; }
    const Style& styleOf(int sheet, int row, int col) const;

    // Edits that keep formulas current: each recalculates the dependents of the cell
    // and tells the observers which cells changed.
    void setValue(int sheet, int row, int col, const Value& v);
    void setFormula(int sheet, int row, int col, const QString& formulaWithoutEquals);
    void clearContent(int sheet, int row, int col); // keeps the cell's style
    // As typed by a user: "=..." is a formula, numeric text a number (1.5E3, .5, 10%,
    // 1,234), TRUE/FALSE a boolean, other text text; in a cell formatted "@" all text.
    void enter(int sheet, int row, int col, const QString& typed);

    // Computes every formula afresh (after a load; cached values are not trusted).
    void recalculateAll();
    FormulaEngine& formulaEngine() { return *engine_; }

    // Active sheet and cursor: view state that the transfer routines move.
    int activeSheet() const { return activeSheet_; }
    void setActiveSheet(int n);
    void setCurrentCell(int row, int col); // on the active sheet

    // Drop-down objects (grid object kind 10). Ids are never reused within the
    // lifetime of this Workbook, across clear() and loads.
    int createDropDown(int sheet, int x1, int y1, int x2, int y2);
    bool addDropDownItem(int id, const QString& text);
    int dropDownSelection(int id) const;        // -1 when none or unknown id
    bool setDropDownSelection(int id, int pos); // pos out of range selects none
    const DropDownObject* dropDown(int id, int* sheet = nullptr) const;

    // Undo and redo of contents; off until a view turns it on.
    EditHistory& history() { return history_; }
    const EditHistory& history() const { return history_; }

    void addObserver(WorkbookObserver* o);
    void removeObserver(WorkbookObserver* o);
    // Used by the formula engine to report recalculated cells.
    void notifyCellsChanged(int sheet, const std::vector<quint64>& keys);
    void notifyReset();
    void notifyEditHistoryChanged();

private:
    DropDownObject* findDropDown(int id, int* sheet);

    std::vector<std::unique_ptr<Sheet>> sheets_;
    StyleTable styles_;
    std::unique_ptr<FormulaEngine> engine_;
    std::vector<WorkbookObserver*> observers_;
    int activeSheet_ = 1;
    int nextObjectId_ = 1;
    EditHistory history_{*this};
};

} // namespace orlimet
