#pragma once
// The table view of the grid: one sheet at a time, zoomed, with spreadsheet keys
// (Enter down, Tab right, F2 edit, typing replaces), KeyDown raised first for every key.
#include <QColor>
#include <QTableView>

#include "../Sheet.h"

#include <vector>

class QLineEdit;

namespace orlimet {

class CellDelegate;
class SheetModel;
class Workbook;


class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(SheetModel* model, QWidget* parent = nullptr);

    SheetModel* sheetModel() const { return model_; }
    int zoomPercent() const { return zoom_; }
    // Widths, heights, hidden rows and columns and merged spans of the shown sheet at
    // the given zoom.
    void applySheetLayout(int zoomPercent);

    bool showGridLines() const { return gridLines_; }
    void setShowGridLines(bool on);
    QColor accentColor() const { return accent_; }
    void setAccentColor(const QColor& c);

    // The sheet's frozen heading rows (from its frozen pane): drawn over the top of the
    // view while the rest scrolls under them.
    int frozenRowCount() const;
    // Height of the frozen rows while they are kept in view over scrolled rows; 0 at the
    // top of the sheet, without frozen rows, and when they would fill half the view.
    int frozenBandHeight() const;
    // Top of a row in the viewport, where it is drawn (frozen rows included).
    int rowTop(int row) const;
    bool isFrozenRowShown(int row) const { return row < frozenRowCount() && frozenBandHeight() > 0; }

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Scrolls so that this cell (0-based column x, row y) is the top-left one in view.
    void scrollToOrigin(const QPoint& origin);
    // Moves the cursor to a sheet cell (1-based), selecting it alone.
    void goToCell(int row, int col);
    // The selected areas in sheet coordinates; the cursor's cell when nothing is selected.
    std::vector<CellRange> selectedAreas() const;
    // The open cell editor, if any.
    QLineEdit* activeEditor() const;
    // True while an edit started by typing: arrow keys then finish it and move.
    bool typingEdit() const { return typingEdit_; }
    // Finishes the open edit (if any), keeping what was typed, and moves the cursor.
    void moveCursorBy(int rows, int cols);
    // Tab and Shift+Tab: on a protected sheet the next (previous) input cell in reading
    // order, round to the first (last) one; elsewhere one cell right (left).
    void moveToInputCell(bool forward);
    // Finishes the open edit (if any), keeping what was typed.
    void commitOpenEdit();
    // Closes the open edit (if any) without entering it.
    void discardOpenEdit();

signals:
    void keyDown(int& keyCode, int shift);
    void mouseAction(int button, int shift, int x, int y);
    void zoomRequested(int percent);
    void layoutChanged();
    // Typing, F2 or a double-click on a locked cell of a protected sheet (sheet row, column).
    void editRefused(int row, int col);

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;

private:
    void actOnKey(QKeyEvent* event);
    // Ctrl+PgDn / Ctrl+PgUp and Ctrl+Tab / Ctrl+Shift+Tab: true when the key changed sheets.
    bool switchSheetByKey(const QKeyEvent* event);
    QObject* ctrlTabHook_ = nullptr; // sees Ctrl+Tab before an MDI area does
    bool startEdit(bool typing, QEvent* trigger);
    // False, with a beep and editRefused, for a locked cell.
    bool mayEdit(const QModelIndex& index);
    void clearSelectedCells();
    void paintFrozenRows(int band);

    SheetModel* model_;
    CellDelegate* delegate_;
    // The areas as the user drew them: Qt's selection merges overlapping Ctrl areas,
    // so a cell in two areas would count once. Valid until the selection changes by
    // any other way than drawing.
    std::vector<CellRange> drawnAreas_;
    bool drawing_ = false;
    int zoom_ = 100;
    int frozenRows_ = 0;
    bool gridLines_ = true;
    bool typingEdit_ = false;
    QColor accent_;
};

} // namespace orlimet
