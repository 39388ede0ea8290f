#include "F1Book.h"

#include <QMenu>

#include "../CellTransfer.h"
#include "../NumberFormat.h"
#include "../xls/XlsWriter.h"
#include "../xlsx/XlsxReader.h"
#include "../CellAddress.h"
#include "CopyText.h"
#include "DropDownLayer.h"
#include "GridMetrics.h"
#include "GridView.h"
#include "SheetModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

namespace orlimet {

namespace {
const QColor kDefaultAccent(0, 120, 215);
}

F1Book::F1Book(QWidget* parent) : QWidget(parent), wb_(std::make_unique<Workbook>())
{
    model_ = new SheetModel(*wb_, this);
    view_ = new GridView(model_, this);
    dropDowns_ = new DropDownLayer(*wb_, view_);

    editBar_ = new QWidget(this);
    editRef_ = new QLabel(editBar_);
    editRef_->setMinimumWidth(60);
    editContent_ = new QLineEdit(editBar_);
    editContent_->setReadOnly(true);
    auto* barLayout = new QHBoxLayout(editBar_);
    barLayout->setContentsMargins(2, 2, 2, 2);
    barLayout->addWidget(editRef_);
    barLayout->addWidget(editContent_, 1);
    editBar_->setVisible(false);

    tabs_ = new QTabBar(this);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editBar_);
    layout->addWidget(view_, 1);
    layout->addWidget(tabs_, 0, Qt::AlignLeft);
    setFocusProxy(view_);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            wb_->setActiveSheet(index + 1);
    });
    connect(view_, &GridView::keyDown, this, &F1Book::KeyDown);
    connect(view_, &GridView::mouseAction, this, &F1Book::MouseAction);
    connect(view_, &GridView::editRefused, this, &F1Book::EditRefused);
    connect(view_, &GridView::zoomRequested, this, [this](int percent) { setZoomOfShownSheet(percent); });
    connect(view_, &GridView::layoutChanged, dropDowns_, &DropDownLayer::place);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &F1Book::SelectionChanged);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && model_->sheetNumber() == wb_->activeSheet())
                    wb_->setCurrentCell(current.row() + 1, current.column() + 1);
                updateEditBar();
                emit SelectionChanged();
            });

    wb_->addObserver(this);
    wb_->history().setEnabled(true);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = makeContextMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(view_->viewport()->mapToGlobal(at));
    });
    workbookReset();
}

bool F1Book::Undo() { return wb_->history().undo(); }
bool F1Book::Redo() { return wb_->history().redo(); }
bool F1Book::CanUndo() const { return wb_->history().canUndo(); }
bool F1Book::CanRedo() const { return wb_->history().canRedo(); }

void F1Book::addContextAction(QAction* action) { contextActions_.push_back(action); }

QMenu* F1Book::makeContextMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* undo = menu->addAction(QStringLiteral("撤销"), this, [this] { Undo(); });
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(CanUndo());
    QAction* redo = menu->addAction(QStringLiteral("重做"), this, [this] { Redo(); });
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setEnabled(CanRedo());
    if (!contextActions_.empty())
        menu->addSeparator();
    for (QAction* a : contextActions_)
        menu->addAction(a);
    return menu;
}

F1Book::~F1Book()
{
    wb_->removeObserver(this);
    // Child widgets outlive this body and still signal while they are torn down;
    // the ones that reach into the workbook go first, while it exists.
    tabs_->blockSignals(true);
    delete view_;
    view_ = nullptr;
}

// --- loading and writing ---------------------------------------------------------

bool F1Book::LoadWorkbook(const QString& path)
{
    QString error;
    if (!readXlsx(path, *wb_, &error)) {
        lastError_ = error;
        return false;
    }
    lastError_.clear();
    // View switches kept per sheet start afresh with a new workbook.
    accents_.clear();
    showFormulas_.clear();
    showSheet(wb_->activeSheet());
    return true;
}

bool F1Book::WriteWorkbook(const QString& path, int fileType)
{
    lostFormulas_.clear();
    if (fileType != kExcelWorkbook) {
        lastError_ = QStringLiteral("不支持的文件类型：%1").arg(fileType);
        return false;
    }
    XlsWriteResult r = writeXlsWorkbook(*wb_, path);
    lastError_ = r.ok ? QString() : r.error;
    lostFormulas_ = std::move(r.lostFormulas);
    return r.ok;
}

// --- sheets and cells --------------------------------------------------------------

int F1Book::SheetCount() const { return wb_->sheetCount(); }
int F1Book::ActiveSheet() const { return wb_->activeSheet(); }
void F1Book::ActiveSheet(int sheet) { wb_->setActiveSheet(sheet); }

QString F1Book::SheetName(int sheet) const
{
    return wb_->isValidSheet(sheet) ? wb_->sheet(sheet).name() : QString();
}

QString F1Book::CellText(int row, int col) const { return SheetCellText(wb_->activeSheet(), row, col); }
void F1Book::CellText(int row, int col, const QString& text) { SheetCellEntry(wb_->activeSheet(), row, col, text); }

double F1Book::CellNumber(int row, int col) const
{
    return cellNumber(*wb_, wb_->activeSheet(), row, col);
}

QString F1Book::SheetCellText(int sheet, int row, int col) const
{
    if (row < 1 || col < 1)
        return QString();
    return cellDisplayText(*wb_, sheet, row, col);
}

void F1Book::SheetCellEntry(int sheet, int row, int col, const QString& text)
{
    if (!wb_->isValidSheet(sheet) || row < 1 || col < 1)
        return;
    wb_->enter(sheet, row, col, text);
}

bool F1Book::RangeToArray(int sheet, int r1, int c1, int r2, int c2, bool values,
                          QVector<QVector<QVariant>>& array) const
{
    return rangeToArray(*wb_, sheet, r1, c1, r2, c2, values, array);
}

// --- cursor and selection ------------------------------------------------------------

void F1Book::SetCurrentCell(int row, int col)
{
    if (row < 1 || col < 1)
        return;
    wb_->setCurrentCell(row, col);
    view_->goToCell(row, col);
}

QRect F1Book::currentCellScreenRect() const
{
    const QModelIndex cur = view_->currentIndex();
    if (!cur.isValid() || !view_->isVisible())
        return QRect();
    const QRect cell = view_->visualRect(cur).intersected(view_->viewport()->rect());
    if (cell.isEmpty())
        return QRect();
    return QRect(view_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

std::vector<CellRange> F1Book::selectedAreas() const { return view_->selectedAreas(); }

QString F1Book::SelectionText() const
{
    return selectionReference(view_->selectedAreas(), model_->rowCount(), model_->columnCount());
}

QString F1Book::SelectionCopyText() const
{
    const std::vector<CellRange> areas = view_->selectedAreas();
    if (areas.empty() || !wb_->isValidSheet(wb_->activeSheet()))
        return QString();
    CellRange a = areas.front();
    // Whole rows or columns copy only the part that holds anything.
    const Sheet& s = wb_->sheet(wb_->activeSheet());
    a.bottom = std::min(a.bottom, std::max(a.top, s.lastRow()));
    a.right = std::min(a.right, std::max(a.left, s.lastColumn()));
    return copyText(*wb_, wb_->activeSheet(), a);
}

void F1Book::CopySelection()
{
    if (const QString text = SelectionCopyText(); !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

// --- drop-downs ---------------------------------------------------------------------------

int F1Book::CreateSheetObject(int kind, int x1, int y1, int x2, int y2)
{
    if (kind != kDropDownObject || x1 < 0 || y1 < 0)
        return 0;
    return wb_->createDropDown(wb_->activeSheet(), x1, y1, x2, y2);
}

bool F1Book::AddDropDownItem(int id, const QString& text) { return wb_->addDropDownItem(id, text); }
int F1Book::DropDownSelection(int id) const { return wb_->dropDownSelection(id); }
void F1Book::DropDownSelection(int id, int position) { wb_->setDropDownSelection(id, position); }
QComboBox* F1Book::dropDownCombo(int id) const { return dropDowns_->comboFor(id); }

// --- view switches -------------------------------------------------------------------------

int F1Book::ZoomPercent() const
{
    return wb_->isValidSheet(wb_->activeSheet()) ? wb_->sheet(wb_->activeSheet()).zoomPercent : 100;
}

void F1Book::ZoomPercent(int percent) { setZoomOfShownSheet(percent); }

void F1Book::setZoomOfShownSheet(int percent)
{
    const int sheet = model_->sheetNumber();
    if (!wb_->isValidSheet(sheet))
        return;
    wb_->sheet(sheet).zoomPercent = clampZoom(percent);
    view_->applySheetLayout(wb_->sheet(sheet).zoomPercent);
}

void F1Book::SheetTabsMode(int mode)
{
    tabsMode_ = mode;
    tabs_->setVisible(mode != 0);
}

QColor F1Book::AccentColor() const
{
    auto it = accents_.find(wb_->activeSheet());
    return it == accents_.end() ? kDefaultAccent : it->second;
}

void F1Book::AccentColor(int red, int green, int blue)
{
    accents_[wb_->activeSheet()] = QColor(red & 0xff, green & 0xff, blue & 0xff);
    view_->setAccentColor(AccentColor());
}

void F1Book::ViewOptionA(bool on)
{
    headings_ = on;
    view_->horizontalHeader()->setVisible(on);
    view_->verticalHeader()->setVisible(on);
}

void F1Book::ViewOptionB(bool on)
{
    editBarShown_ = on;
    editBar_->setVisible(on);
    updateEditBar();
}

bool F1Book::ViewOptionC() const
{
    return wb_->isValidSheet(wb_->activeSheet()) ? wb_->sheet(wb_->activeSheet()).showGridLines : true;
}

void F1Book::ViewOptionC(bool on)
{
    if (!wb_->isValidSheet(wb_->activeSheet()))
        return;
    wb_->sheet(wb_->activeSheet()).showGridLines = on;
    view_->setShowGridLines(on);
}

bool F1Book::ViewOptionD() const
{
    auto it = showFormulas_.find(wb_->activeSheet());
    return it != showFormulas_.end() && it->second;
}

void F1Book::ViewOptionD(bool on)
{
    showFormulas_[wb_->activeSheet()] = on;
    model_->setShowFormulas(on);
}

// --- keeping the view in step with the workbook ---------------------------------------

void F1Book::cellsChanged(int sheet, const std::vector<quint64>& keys)
{
    if (sheet != model_->sheetNumber())
        return;
    model_->cellsChanged(keys);
    updateEditBar();
}

void F1Book::workbookReset()
{
    // New content (a load, or a full recalculation): an edit still open belonged to
    // what was there before.
    view_->discardOpenEdit();
    origins_.clear();
    rebuildTabs();
    showSheet(wb_->activeSheet());
    dropDowns_->sync();
}

void F1Book::activeSheetChanged(int sheet)
{
    if (sheet == model_->sheetNumber())
        return;
    showSheet(sheet);
}

void F1Book::currentCellChanged(int sheet, int row, int col)
{
    if (sheet != model_->sheetNumber())
        return;
    const QModelIndex cur = view_->currentIndex();
    if (!cur.isValid() || cur.row() != row - 1 || cur.column() != col - 1)
        view_->goToCell(row, col);
}

void F1Book::dropDownsChanged(int) { dropDowns_->sync(); }

void F1Book::showSheet(int sheet)
{
    // An entry still being typed belongs to the sheet it was typed on.
    if (view_->activeEditor() && wb_->isValidSheet(model_->sheetNumber()) && model_->sheetNumber() != sheet)
        view_->commitOpenEdit();
    if (wb_->isValidSheet(model_->sheetNumber()) && model_->sheetNumber() != sheet)
        origins_[model_->sheetNumber()] = QPoint(std::max(0, view_->columnAt(0)), std::max(0, view_->rowAt(0)));
    model_->setSheet(wb_->isValidSheet(sheet) ? sheet : 0);
    if (!wb_->isValidSheet(sheet)) {
        view_->applySheetLayout(100);
        dropDowns_->place();
        updateEditBar();
        return;
    }
    Sheet& s = wb_->sheet(sheet);
    // The table a screen reader announces is the sheet shown.
    view_->setAccessibleName(s.name());
    auto formulas = showFormulas_.find(sheet);
    model_->setShowFormulas(formulas != showFormulas_.end() && formulas->second);
    view_->setShowGridLines(s.showGridLines);
    view_->setAccentColor(AccentColor());
    view_->applySheetLayout(s.zoomPercent);
    view_->scrollToOrigin(origins_[sheet]);
    view_->goToCell(std::max(1, s.currentRow), std::max(1, s.currentColumn));
    if (tabs_->currentIndex() != sheet - 1) {
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(sheet - 1);
    }
    dropDowns_->place();
    updateEditBar();
}

void F1Book::rebuildTabs()
{
    const QSignalBlocker block(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(tabs_->count() - 1);
    for (int i = 1; i <= wb_->sheetCount(); ++i)
        tabs_->addTab(wb_->sheet(i).name());
    if (wb_->isValidSheet(wb_->activeSheet()))
        tabs_->setCurrentIndex(wb_->activeSheet() - 1);
}

void F1Book::updateEditBar()
{
    if (!editBarShown_)
        return;
    const QModelIndex cur = view_->currentIndex();
    if (!cur.isValid()) {
        editRef_->clear();
        editContent_->clear();
        return;
    }
    editRef_->setText(columnLetters(cur.column() + 1) + QString::number(cur.row() + 1));
    editContent_->setText(model_->entryText(cur.row() + 1, cur.column() + 1));
}

} // namespace orlimet
