#include "GridView.h"

#include <functional>
#include <utility>

#include "../Workbook.h"
#include "CellDelegate.h"
#include "FrozenRowsHeader.h"
#include "GridMetrics.h"
#include "KeyCodes.h"
#include "SheetModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <set>

namespace orlimet {

GridView::GridView(SheetModel* model, QWidget* parent)
    : QTableView(parent), model_(model), accent_(0, 120, 215)
{
    setVerticalHeader(new FrozenRowsHeader(this));
    setModel(model_);
    delegate_ = new CellDelegate(this);
    setItemDelegate(delegate_);
    setShowGrid(false); // the delegate draws grid lines and borders itself
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // Tab and Shift+Tab move between cells (keyPressEvent), never out of the grid.
    setTabKeyNavigation(true);
    setCornerButtonEnabled(true);
    setWordWrap(false);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(true);
    verticalHeader()->setHighlightSections(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->viewport()->installEventFilter(this);
    verticalHeader()->viewport()->installEventFilter(this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!drawing_)
            drawnAreas_.clear();
    });
}

void GridView::applySheetLayout(int zoomPercent)
{
    zoom_ = clampZoom(zoomPercent);
    delegate_->clearCaches();
    clearSpans();
    frozenRows_ = 0;
    const Workbook& wb = model_->workbook();
    const int sheetNo = model_->sheetNumber();
    if (!wb.isValidSheet(sheetNo)) {
        emit layoutChanged();
        return;
    }
    const Sheet& s = wb.sheet(sheetNo);
    frozenRows_ = std::max(0, s.frozenRows);
    QHeaderView* hh = horizontalHeader();
    QHeaderView* vh = verticalHeader();

    QFont headerFont = font();
    headerFont.setPixelSize(fontPixels(9, zoom_));
    hh->setFont(headerFont);
    vh->setFont(headerFont);
    hh->setFixedHeight(std::max(8, rowHeightPixels(s.defaultRowHeight, zoom_)));
    vh->setMinimumWidth(fontPixels(9, zoom_) * 2);

    const int cols = model_->columnCount();
    hh->setDefaultSectionSize(std::max(1, columnWidthPixels(s.defaultColumnWidth, zoom_)));
    for (int c = 0; c < cols; ++c) {
        const auto stored = s.columnWidths.find(c + 1);
        const bool hasWidth = stored != s.columnWidths.end();
        const bool hidden = (hasWidth && stored->second <= 0) || s.hiddenColumns.count(c + 1) > 0;
        setColumnHidden(c, hidden);
        if (!hidden)
            hh->resizeSection(c, hasWidth ? storedColumnWidthPixels(stored->second, zoom_)
                                          : columnWidthPixels(s.defaultColumnWidth, zoom_));
    }

    // Most rows keep the default height: set it once, then only the exceptions.
    const int rows = model_->rowCount();
    vh->setDefaultSectionSize(std::max(1, rowHeightPixels(s.defaultRowHeight, zoom_)));
    for (const auto& [row, points] : s.rowHeights) {
        if (row < 1 || row > rows)
            continue;
        if (points <= 0)
            setRowHidden(row - 1, true);
        else
            vh->resizeSection(row - 1, rowHeightPixels(points, zoom_));
    }
    for (int r : s.hiddenRows)
        if (r >= 1 && r <= rows)
            setRowHidden(r - 1, true);

    for (const auto& m : s.merges)
        if (m.bottom > m.top || m.right > m.left)
            setSpan(m.top - 1, m.left - 1, m.bottom - m.top + 1, m.right - m.left + 1);
    viewport()->update();
    emit layoutChanged();
}

int GridView::frozenRowCount() const { return std::min(frozenRows_, model_->rowCount()); }

int GridView::frozenBandHeight() const
{
    const int rows = frozenRowCount();
    if (rows <= 0 || verticalOffset() <= 0)
        return 0;
    // Headings that would fill half the view leave too little of the body to scroll.
    const int most = viewport()->height() / 2;
    int height = 0;
    for (int r = 0; r < rows && height <= most; ++r)
        height += rowHeight(r); // 0 for a hidden row
    return height <= most ? height : 0;
}

int GridView::rowTop(int row) const
{
    return rowViewportPosition(row) + (isFrozenRowShown(row) ? verticalOffset() : 0);
}

QRect GridView::visualRect(const QModelIndex& index) const
{
    QRect r = QTableView::visualRect(index);
    const int band = frozenBandHeight();
    if (band > 0 && index.isValid() && index.row() < frozenRowCount()) {
        r.translate(0, verticalOffset());
        r.setBottom(std::min(r.bottom(), band - 1));
    }
    return r;
}

QModelIndex GridView::indexAt(const QPoint& point) const
{
    const int band = frozenBandHeight();
    if (band <= 0 || point.y() < 0 || point.y() >= band)
        return QTableView::indexAt(point);
    // The header answers for scrolled positions; the frozen rows lie unscrolled.
    const int row = verticalHeader()->logicalIndexAt(point.y() - verticalOffset());
    const int col = columnAt(point.x());
    if (row < 0 || col < 0)
        return {};
    const Workbook& wb = model_->workbook();
    if (wb.isValidSheet(model_->sheetNumber()))
        if (const CellRange* m = wb.sheet(model_->sheetNumber()).mergeAt(row + 1, col + 1))
            return model_->index(m->top - 1, m->left - 1);
    return model_->index(row, col);
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (frozenRows_ <= 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    if (index.row() < frozenRowCount()) {
        // Always in view: only the columns may have to scroll.
        const int value = bar->value();
        QTableView::scrollTo(index, hint);
        bar->setValue(value);
        return;
    }
    QTableView::scrollTo(index, hint);
    // A row under the frozen headings is not in view: bring it just below them.
    while (bar->value() > bar->minimum() && rowViewportPosition(index.row()) < frozenBandHeight()) {
        const int hidden = frozenBandHeight() - rowViewportPosition(index.row());
        bar->setValue(bar->value() - (verticalScrollMode() == ScrollPerItem ? 1 : hidden));
    }
}

void GridView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    const int band = frozenBandHeight();
    if (band > 0)
        paintFrozenRows(band);
}

// The frozen rows over the scrolled ones, as the table would paint them unscrolled.
void GridView::paintFrozenRows(int band)
{
    QPainter painter(viewport());
    const QRect area(0, 0, viewport()->width(), band);
    painter.setClipRect(area);
    painter.fillRect(area, Qt::white);
    const Workbook& wb = model_->workbook();
    const Sheet* sheet = wb.isValidSheet(model_->sheetNumber()) ? &wb.sheet(model_->sheetNumber()) : nullptr;
    const int firstCol = std::max(0, columnAt(0));
    int lastCol = columnAt(viewport()->width() - 1);
    if (lastCol < 0)
        lastCol = model_->columnCount() - 1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State plain = option.state & ~QStyle::State_Selected;
    std::set<std::pair<int, int>> mergesDone;
    for (int r = 0; r < frozenRowCount(); ++r) {
        if (isRowHidden(r))
            continue;
        for (int c = firstCol; c <= lastCol; ++c) {
            if (isColumnHidden(c))
                continue;
            QModelIndex index = model_->index(r, c);
            if (const CellRange* m = sheet && !sheet->merges.empty() ? sheet->mergeAt(r + 1, c + 1) : nullptr) {
                if (!mergesDone.insert({m->top, m->left}).second)
                    continue;
                index = model_->index(m->top - 1, m->left - 1);
            }
            option.rect = visualRect(index);
            option.state = plain;
            if (selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            itemDelegate()->paint(&painter, option, index);
        }
    }
    // Where the scrolled rows pass under the headings.
    painter.setClipping(false);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(0, band - 1, viewport()->width(), band - 1);
}

QRegion GridView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region = QTableView::visualRegionForSelection(selection);
    const int band = frozenBandHeight();
    if (band > 0)
        for (const QItemSelectionRange& range : selection)
            if (range.top() < frozenRowCount()) {
                region += QRect(0, 0, viewport()->width(), band);
                break;
            }
    return region;
}

void GridView::setShowGridLines(bool on)
{
    gridLines_ = on;
    viewport()->update();
}

void GridView::setAccentColor(const QColor& c)
{
    accent_ = c;
    viewport()->update();
}

void GridView::scrollToOrigin(const QPoint& origin)
{
    // Per-item scrolling: the scroll bars count rows and columns.
    const bool perItem = verticalScrollMode() == ScrollPerItem;
    verticalScrollBar()->setValue(perItem ? origin.y() : rowViewportPosition(origin.y()) + verticalOffset());
    const bool perItemH = horizontalScrollMode() == ScrollPerItem;
    horizontalScrollBar()->setValue(perItemH ? origin.x() : columnViewportPosition(origin.x()) + horizontalOffset());
}

void GridView::goToCell(int row, int col)
{
    if (row < 1 || col < 1)
        return;
    model_->ensureExtent(row, col);
    const QModelIndex idx = model_->index(row - 1, col - 1);
    if (!idx.isValid())
        return;
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    // Before the grid is shown its viewport has no real size; scrolling then would
    // leave the sheet scrolled away from its top-left corner.
    if (isVisible())
        scrollTo(idx);
}

std::vector<CellRange> GridView::selectedAreas() const
{
    if (!drawnAreas_.empty())
        return drawnAreas_;
    std::vector<CellRange> areas;
    const QItemSelection sel = selectionModel()->selection();
    for (const QItemSelectionRange& r : sel) {
        if (!r.isValid())
            continue;
        areas.push_back(CellRange{r.top() + 1, r.left() + 1, r.bottom() + 1, r.right() + 1});
    }
    if (areas.empty() && currentIndex().isValid()) {
        const int row = currentIndex().row() + 1, col = currentIndex().column() + 1;
        areas.push_back(CellRange{row, col, row, col});
    }
    return areas;
}

QLineEdit* GridView::activeEditor() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    QWidget* w = indexWidget(currentIndex());
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le;
    for (QLineEdit* le : viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        if (le->isVisible())
            return le;
    return nullptr;
}

void GridView::commitOpenEdit()
{
    if (QLineEdit* editor = activeEditor()) {
        emit delegate_->commitData(editor);
        emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    typingEdit_ = false;
}

void GridView::discardOpenEdit()
{
    if (QLineEdit* editor = activeEditor())
        emit delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    typingEdit_ = false;
}

void GridView::moveCursorBy(int rows, int cols)
{
    commitOpenEdit();
    CursorAction action = MoveDown;
    if (rows < 0)
        action = MoveUp;
    else if (cols > 0)
        action = MoveRight;
    else if (cols < 0)
        action = MoveLeft;
    else if (rows == 0)
        return;
    const QModelIndex from = currentIndex();
    QModelIndex next = moveCursor(action, Qt::NoModifier);
    if (next == from && from.isValid()) {
        // At the end of what is shown: show more, as a sheet has no end.
        if (action == MoveDown && from.row() == model_->rowCount() - 1) {
            model_->ensureExtent(from.row() + 2, 1);
            next = moveCursor(action, Qt::NoModifier);
        } else if (action == MoveRight && from.column() == model_->columnCount() - 1) {
            model_->ensureExtent(1, from.column() + 2);
            next = moveCursor(action, Qt::NoModifier);
        }
    }
    if (next.isValid()) {
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        scrollTo(next);
    }
}

void GridView::moveToInputCell(bool forward)
{
    Workbook& wb = model_->workbook();
    if (!wb.isValidSheet(model_->sheetNumber()) || !wb.sheet(model_->sheetNumber()).isProtected) {
        moveCursorBy(0, forward ? 1 : -1);
        return;
    }
    commitOpenEdit();
    const int rows = model_->rowCount();
    const int cols = model_->columnCount();
    if (rows <= 0 || cols <= 0)
        return;
    const QModelIndex from = currentIndex();
    const int total = rows * cols;
    const int start = from.isValid() ? from.row() * cols + from.column() : (forward ? -1 : total);
    for (int step = 1; step <= total; ++step) {
        const int at = ((start + (forward ? step : -step)) % total + total) % total;
        const QModelIndex next = model_->index(at / cols, at % cols);
        if (isRowHidden(next.row()) || isColumnHidden(next.column()) || !(model_->flags(next) & Qt::ItemIsEditable))
            continue;
        // The covered cells of a merged area are not places of their own: the area is
        // found again at its first cell.
        const CellRange* merge = wb.sheet(model_->sheetNumber()).mergeAt(next.row() + 1, next.column() + 1);
        if (merge && (merge->top != next.row() + 1 || merge->left != next.column() + 1))
            continue;
        selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        scrollTo(next);
        return;
    }
}

bool GridView::mayEdit(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    if (model_->flags(index) & Qt::ItemIsEditable)
        return true;
    // Silence would leave the user wondering where the typing went.
    QApplication::beep();
    emit editRefused(index.row() + 1, index.column() + 1);
    return false;
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == DoubleClicked && !mayEdit(index))
        return false;
    const bool wasEditing = state() == EditingState;
    const bool opened = QTableView::edit(index, trigger, event);
    // Typing starts an entry that arrow keys finish; F2 and double-click edit the text.
    if (opened && !wasEditing)
        typingEdit_ = trigger == AnyKeyPressed;
    return opened;
}

bool GridView::startEdit(bool typing, QEvent* trigger)
{
    const QModelIndex idx = currentIndex();
    if (!mayEdit(idx))
        return false;
    // The key that starts the edit goes on to the editor; KeyDown has seen it.
    delegate_->setKeysSeen(true);
    const bool opened = edit(idx, typing ? AnyKeyPressed : EditKeyPressed, trigger);
    delegate_->setKeysSeen(false);
    return opened;
}

void GridView::clearSelectedCells()
{
    Workbook& wb = model_->workbook();
    const EditHistory::Step step(wb.history()); // Delete over many cells is one undo
    const int sheetNo = model_->sheetNumber();
    for (const CellRange& a : selectedAreas()) {
        // Only cells that exist can hold content; whole columns stay cheap.
        std::vector<quint64> keys;
        for (const auto& kv : wb.sheet(sheetNo).cells())
            if (a.contains(keyRow(kv.first), keyColumn(kv.first)))
                keys.push_back(kv.first);
        for (quint64 k : keys)
            if (model_->isEditable(keyRow(k), keyColumn(k)))
                wb.clearContent(sheetNo, keyRow(k), keyColumn(k));
    }
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    int code = virtualKeyCode(event->key(), event->modifiers());
    const int shift = shiftState(event->modifiers());
    if (code != 0) {
        const int original = code;
        emit keyDown(code, shift);
        if (code == 0) {
            event->accept();
            return;
        }
        if (code != original) {
            const int key = qtKeyForVirtualKey(code);
            if (key == Qt::Key_unknown) {
                event->accept();
                return;
            }
            QKeyEvent replaced(QEvent::KeyPress, key, modifiersForShiftState(shift),
                               textForVirtualKey(code, shift));
            actOnKey(&replaced);
            event->accept();
            return;
        }
    }
    actOnKey(event);
}

void GridView::inputMethodEvent(QInputMethodEvent* event)
{
    // Text from an input method (Chinese) starts an edit as typing does; Qt's view
    // would not pass the text on to the new editor.
    if (event->commitString().isEmpty() && event->preeditString().isEmpty()) {
        event->ignore();
        return;
    }
    if (!activeEditor() && !startEdit(true, nullptr)) {
        event->ignore();
        return;
    }
    if (QLineEdit* editor = activeEditor())
        QCoreApplication::sendEvent(editor, event);
    event->accept();
}

bool GridView::switchSheetByKey(const QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool ctrlShift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    int step = 0;
    bool wrap = false;
    if (ctrl && event->key() == Qt::Key_PageDown)
        step = 1;
    else if (ctrl && event->key() == Qt::Key_PageUp)
        step = -1;
    else if (ctrl && event->key() == Qt::Key_Tab)
        step = 1, wrap = true;
    else if ((ctrlShift || ctrl) && event->key() == Qt::Key_Backtab)
        step = -1, wrap = true;
    else if (ctrlShift && event->key() == Qt::Key_Tab)
        step = -1, wrap = true;
    if (step == 0)
        return false;
    // As in spreadsheets: the next or previous sheet; Ctrl+Tab goes round.
    Workbook& wb = model_->workbook();
    const int count = wb.sheetCount();
    if (count < 1)
        return true;
    int next = wb.activeSheet() + step;
    if (next < 1)
        next = wrap ? count : 1;
    if (next > count)
        next = wrap ? 1 : count;
    if (next != wb.activeSheet()) {
        if (activeEditor())
            commitOpenEdit();
        wb.setActiveSheet(next);
    }
    return true;
}

void GridView::actOnKey(QKeyEvent* event)
{
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (switchSheetByKey(event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        moveCursorBy(mods & Qt::ShiftModifier ? -1 : 1, 0);
        event->accept();
        return;
    case Qt::Key_Tab:
        moveToInputCell(!(mods & Qt::ShiftModifier));
        event->accept();
        return;
    case Qt::Key_Backtab:
        moveToInputCell(false);
        event->accept();
        return;
    case Qt::Key_F2:
        if (startEdit(false, nullptr))
            if (QLineEdit* le = activeEditor())
                le->end(false);
        event->accept();
        return;
    case Qt::Key_Backspace:
        // As in spreadsheets: empty the cell and start typing into it.
        if (startEdit(true, nullptr))
            if (QLineEdit* le = activeEditor())
                le->clear();
        event->accept();
        return;
    case Qt::Key_Delete:
        clearSelectedCells();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        QTableView::keyPressEvent(event);
        return;
    default:
        break;
    }
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_Z) {
        model_->workbook().history().undo();
        event->accept();
        return;
    }
    if ((mods == Qt::ControlModifier && event->key() == Qt::Key_Y)
        || (mods == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_Z)) {
        model_->workbook().history().redo();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        startEdit(true, event);
        event->accept();
        return;
    }
    event->ignore();
}

void GridView::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
            emit zoomRequested(clampZoom(zoom_ + steps * 10));
        event->accept();
        return;
    }
    QTableView::wheelEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    emit mouseAction(int(event->button()), shiftState(event->modifiers()), event->position().toPoint().x(),
                     event->position().toPoint().y());
}

namespace {

// An application-wide filter that hands each event to a function.
class EventHook : public QObject {
public:
    EventHook(QObject* parent, std::function<bool(QObject*, QEvent*)> hook) : QObject(parent), hook_(std::move(hook)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return hook_(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> hook_;
};

} // namespace

void GridView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // A main window's MDI area takes Ctrl+Tab for itself from the whole application; the
    // grid's own filter, put first again each time it gets the focus, sees it before.
    if (!QCoreApplication::instance())
        return;
    if (!ctrlTabHook_)
        ctrlTabHook_ = new EventHook(this, [this](QObject* watched, QEvent* e) {
            if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
                return false;
            auto* key = static_cast<QKeyEvent*>(e);
            auto* widget = static_cast<QWidget*>(watched);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            return tab && (key->modifiers() & Qt::ControlModifier) && (widget == this || isAncestorOf(widget))
                && switchSheetByKey(key);
        });
    QCoreApplication::instance()->installEventFilter(ctrlTabHook_);
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && watched == verticalHeader()->viewport()) {
        const int y = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        if (y < frozenBandHeight()) {
            // The number of a frozen row, drawn over a scrolled one the header would pick.
            const int row = verticalHeader()->logicalIndexAt(y - verticalOffset());
            if (row >= 0)
                selectRow(row);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease
        && (watched == horizontalHeader()->viewport() || watched == verticalHeader()->viewport())) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint p = me->position().toPoint();
        // The header selects on press, so the selection is complete here.
        emit mouseAction(int(me->button()), shiftState(me->modifiers()), p.x(), p.y());
    }
    return QTableView::eventFilter(watched, event);
}

void GridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // Qt's table view selects every cell singly once a sheet has merged cells; a
    // spreadsheet selects one rectangle, grown to take in the merges it touches.
    const QModelIndex tl = indexAt(QPoint(std::min(rect.left(), rect.right()), std::min(rect.top(), rect.bottom())));
    const QModelIndex br = indexAt(QPoint(std::max(rect.left(), rect.right()), std::max(rect.top(), rect.bottom())));
    if (!selectionModel() || !tl.isValid() || !br.isValid())
        return;
    // Ctrl with the mouse adds an area in a spreadsheet, also over cells already
    // selected; Qt would take such cells out of the selection instead.
    if (command & QItemSelectionModel::Deselect)
        command = (command & ~QItemSelectionModel::SelectionFlags(QItemSelectionModel::Deselect)) | QItemSelectionModel::Select;
    CellRange area{std::min(tl.row(), br.row()) + 1, std::min(tl.column(), br.column()) + 1,
                   std::max(tl.row(), br.row()) + 1, std::max(tl.column(), br.column()) + 1};
    const Workbook& wb = model_->workbook();
    if (wb.isValidSheet(model_->sheetNumber())) {
        const auto& merges = wb.sheet(model_->sheetNumber()).merges;
        for (bool grown = true; grown;) {
            grown = false;
            for (const CellRange& m : merges) {
                const bool touches = m.top <= area.bottom && m.bottom >= area.top && m.left <= area.right
                    && m.right >= area.left;
                if (!touches)
                    continue;
                const CellRange before = area;
                area.top = std::min(area.top, m.top);
                area.left = std::min(area.left, m.left);
                area.bottom = std::max(area.bottom, m.bottom);
                area.right = std::max(area.right, m.right);
                grown = grown || !(before == area);
            }
        }
    }
    area.bottom = std::min(area.bottom, model_->rowCount());
    area.right = std::min(area.right, model_->columnCount());
    // A drag that goes on (Current) redraws its own area; Clear starts afresh; a plain
    // Select (Ctrl) adds one.
    if (command & QItemSelectionModel::Clear)
        drawnAreas_.clear();
    if ((command & QItemSelectionModel::Current) && !drawnAreas_.empty())
        drawnAreas_.back() = area;
    else
        drawnAreas_.push_back(area);
    const QScopedValueRollback<bool> drawing(drawing_, true);
    selectionModel()->select(QItemSelection(model_->index(area.top - 1, area.left - 1),
                                            model_->index(area.bottom - 1, area.right - 1)),
                             command);
}

void GridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (frozenRows_ > 0 && dy != 0) {
        // The viewport moved its pixels, the drawn headings among them.
        viewport()->update();
        verticalHeader()->viewport()->update();
        if (state() == EditingState)
            updateEditorGeometries();
    }
    emit layoutChanged();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    emit layoutChanged();
}

} // namespace orlimet
