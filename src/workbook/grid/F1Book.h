#pragma once
// The report grid: a spreadsheet widget over a Workbook, carrying the operations
// the windows call on it by their established names. Sheets, rows and columns count
// from 1; drop-down placements count cells from 0 (x column, y row).
//
// Display switches: ViewOptionA shows the row and column headings, ViewOptionB the
// edit bar (reference and content of the cursor's cell); per sheet, ViewOptionC shows
// grid lines and ViewOptionD formulas instead of their values. AccentColor tints the
// selection of the current sheet. SheetTabsMode 1 shows the sheet tabs, 0 hides them.
//
// Program calls (CellText set, SheetCellEntry) write whatever the cell holds; sheet
// protection only stops a user's typing, Delete and Backspace.
#include "../Sheet.h"
#include "../Workbook.h"
#include "../xls/XlsWriter.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QTabBar;

namespace orlimet {

class DropDownLayer;
class GridView;
class SheetModel;

class F1Book : public QWidget, private WorkbookObserver {
    Q_OBJECT
public:
    // Kind of sheet object CreateSheetObject makes: a drop-down list box.
    static constexpr int kDropDownObject = 10;
    // File type of WriteWorkbook: an Excel 97-2003 workbook (.xls).
    static constexpr int kExcelWorkbook = 11;

    explicit F1Book(QWidget* parent = nullptr);
    ~F1Book() override;

    Workbook& workbook() { return *wb_; }
    const Workbook& workbook() const { return *wb_; }

    // Replaces the workbook with an .xlsx file's. False (grid unchanged, LastError set)
    // when the file cannot be read.
    bool LoadWorkbook(const QString& path);
    // Writes the whole workbook; only file type 11 (.xls) is known.
    bool WriteWorkbook(const QString& path, int fileType);
    QString LastError() const { return lastError_; }
    // The formulas the last WriteWorkbook could keep only as values, with the reason.
    const std::vector<LostFormula>& lostFormulas() const { return lostFormulas_; }

    int SheetCount() const;
    int ActiveSheet() const;
    void ActiveSheet(int sheet);
    QString SheetName(int sheet) const;

    // Current sheet. Set enters the text as typed, replacing the content.
    QString CellText(int row, int col) const;
    void CellText(int row, int col, const QString& text);
    // Numeric value; 0 for text, empty and error cells.
    double CellNumber(int row, int col) const;
    QString SheetCellText(int sheet, int row, int col) const;
    void SheetCellEntry(int sheet, int row, int col, const QString& text);
    // array[i][j] = cell (r1 + i, c1 + j) as text: with values true, numbers in plain
    // decimal (no grouping, up to 15 significant digits), booleans TRUE/FALSE, errors
    // their literal, empty cells ""; with values false, the displayed texts.
    bool RangeToArray(int sheet, int r1, int c1, int r2, int c2, bool values,
                      QVector<QVector<QVariant>>& array) const;

    void SetCurrentCell(int row, int col);
    // Where the current cell is on the screen (global coordinates), clipped to the part of
    // the grid that shows cells; empty when it is not in view.
    QRect currentCellScreenRect() const;
    // "$C$5", "$C$5:$D$10", areas joined by ","; whole columns "$C:$C", whole rows "$3:$3".
    QString SelectionText() const;
    // The first selected area as TAB / CR LF text (whole rows or columns only as far as
    // the sheet holds anything); empty without a selection.
    QString SelectionCopyText() const;
    // That text on the system clipboard.
    void CopySelection();

    // kind 10: a drop-down list box over cells x1..x2-1 of row y1 (from 0) of the
    // current sheet; returns its id, 0 for another kind.
    int CreateSheetObject(int kind, int x1, int y1, int x2, int y2);
    bool AddDropDownItem(int id, const QString& text);
    // Position of the chosen item from 0, -1 when none; set with -1 chooses none.
    int DropDownSelection(int id) const;
    void DropDownSelection(int id, int position);

    // One user command back or forward (typing, Delete, a paste or clear made through
    // the workbook's history); false when there is none.
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // The right-click menu: 撤销 and 重做, then the actions the window adds.
    void addContextAction(QAction* action);
    QMenu* makeContextMenu(QWidget* parent);

    int ZoomPercent() const;
    void ZoomPercent(int percent); // the current sheet

    int SheetTabsMode() const { return tabsMode_; }
    void SheetTabsMode(int mode);
    QColor AccentColor() const;
    void AccentColor(int red, int green, int blue); // the current sheet
    bool ViewOptionA() const { return headings_; }
    void ViewOptionA(bool on);
    bool ViewOptionB() const { return editBarShown_; }
    void ViewOptionB(bool on);
    bool ViewOptionC() const;
    void ViewOptionC(bool on);
    bool ViewOptionD() const;
    void ViewOptionD(bool on);

    // For tests and the windows that look inside.
    GridView* view() const { return view_; }
    QTabBar* tabBar() const { return tabs_; }
    QComboBox* dropDownCombo(int id) const;
    std::vector<CellRange> selectedAreas() const;

signals:
    // Every key pressed in the grid (a cell being typed into included), before the
    // grid acts on it: the handler may put another code in place, or 0 to swallow the
    // key. Windows virtual-key codes; shift: 1 Shift, 2 Ctrl, 4 Alt. The grid itself
    // does nothing on Ctrl+C: copying is the handler's choice (CopySelection).
    void KeyDown(int& keyCode, int shift);
    // A mouse button released over the cells or headings (Qt button, shift state, position).
    void MouseAction(int button, int shift, int x, int y);
    void SelectionChanged();
    // The user tried to type into a locked cell of a protected sheet; nothing changed.
    void EditRefused(int row, int col);

private:
    void cellsChanged(int sheet, const std::vector<quint64>& keys) override;
    void workbookReset() override;
    void activeSheetChanged(int sheet) override;
    void currentCellChanged(int sheet, int row, int col) override;
    void dropDownsChanged(int sheet) override;

    void showSheet(int sheet);
    void rebuildTabs();
    void updateEditBar();
    void setZoomOfShownSheet(int percent);

    std::unique_ptr<Workbook> wb_;
    SheetModel* model_ = nullptr;
    GridView* view_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QWidget* editBar_ = nullptr;
    QLabel* editRef_ = nullptr;
    QLineEdit* editContent_ = nullptr;
    DropDownLayer* dropDowns_ = nullptr;
    QString lastError_;
    std::vector<LostFormula> lostFormulas_;
    std::vector<QAction*> contextActions_;
    int tabsMode_ = 1;
    bool headings_ = true;
    bool editBarShown_ = false;
    std::map<int, QColor> accents_;   // per sheet
    std::map<int, bool> showFormulas_; // per sheet
    // Per sheet: the first row and column in view (0-based) when it was left, so a
    // sheet comes back as it was; a new workbook shows every sheet from A1.
    std::map<int, QPoint> origins_;
};

} // namespace orlimet
