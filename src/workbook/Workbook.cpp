#include "Workbook.h"

#include "TypedEntry.h"
#include "formula/FormulaEngine.h"

#include <algorithm>

namespace orlimet {

Workbook::Workbook() : engine_(new FormulaEngine(*this)) {}

Workbook::~Workbook() = default;

void Workbook::replaceContent(Workbook& other)
{
    history_.contentReplaced();
    sheets_ = std::move(other.sheets_);
    styles_ = other.styles_;
    activeSheet_ = std::clamp(other.activeSheet_, 1, std::max(1, sheetCount()));
    // Ids stay unique for this workbook's lifetime, so an id kept from an earlier
    // load can never name an object of the new content.
    nextObjectId_ = std::max(nextObjectId_, other.nextObjectId_);
    other.clear();
    engine_->rebuild();
    notifyReset();
    for (auto* o : observers_)
        o->activeSheetChanged(activeSheet_);
}

void Workbook::clear()
{
    history_.contentReplaced();
    sheets_.clear();
    styles_.clear();
    activeSheet_ = 1;
    engine_->rebuild();
}

Sheet& Workbook::sheet(int n) { return *sheets_.at(static_cast<size_t>(n - 1)); }
const Sheet& Workbook::sheet(int n) const { return *sheets_.at(static_cast<size_t>(n - 1)); }

int Workbook::addSheet(const QString& name)
{
    sheets_.push_back(std::make_unique<Sheet>(name));
    return sheetCount();
}

int Workbook::findSheet(const QString& name) const
{
    for (int i = 0; i < sheetCount(); ++i)
        if (sheets_[static_cast<size_t>(i)]->name() == name)
            return i + 1;
    return 0;
}

const Style& Workbook::styleOf(int sheetNo, int row, int col) const
{
    if (!isValidSheet(sheetNo))
        return styles_.at(0);
    const Sheet& s = sheet(sheetNo);
    if (const Cell* c = s.cell(row, col))
        return styles_.at(c->style);
    auto cs = s.columnStyles.find(col);
    return styles_.at(cs == s.columnStyles.end() ? 0 : cs->second);
}

void Workbook::setValue(int sheetNo, int row, int col, const Value& v)
{
    if (!isValidSheet(sheetNo))
        return;
    history_.aboutToChangeCell(sheetNo, row, col);
    Cell& c = sheet(sheetNo).cellAt(row, col);
    c.formula.clear();
    c.value = v;
    notifyCellsChanged(sheetNo, {cellKey(row, col)});
    engine_->cellChanged(sheetNo, row, col);
}

void Workbook::setFormula(int sheetNo, int row, int col, const QString& formula)
{
    if (!isValidSheet(sheetNo))
        return;
    history_.aboutToChangeCell(sheetNo, row, col);
    Cell& c = sheet(sheetNo).cellAt(row, col);
    c.formula = formula;
    engine_->cellChanged(sheetNo, row, col);
    notifyCellsChanged(sheetNo, {cellKey(row, col)});
}

void Workbook::clearContent(int sheetNo, int row, int col)
{
    if (!isValidSheet(sheetNo))
        return;
    Sheet& s = sheet(sheetNo);
    const Cell* existing = s.cell(row, col);
    if (!existing)
        return;
    history_.aboutToChangeCell(sheetNo, row, col);
    Cell& c = s.cellAt(row, col);
    c.formula.clear();
    c.value = Value();
    notifyCellsChanged(sheetNo, {cellKey(row, col)});
    engine_->cellChanged(sheetNo, row, col);
}

void Workbook::enter(int sheetNo, int row, int col, const QString& typed)
{
    if (!isValidSheet(sheetNo))
        return;
    if (typed.isEmpty()) {
        clearContent(sheetNo, row, col);
        return;
    }
    if (styleOf(sheetNo, row, col).numberFormat == QLatin1String("@")) {
        setValue(sheetNo, row, col, Value::text(typed));
        return;
    }
    if (typed.size() > 1 && typed.startsWith(QLatin1Char('='))) {
        setFormula(sheetNo, row, col, typed.mid(1));
        return;
    }
    double d = 0;
    if (parseTypedNumber(typed, &d)) {
        setValue(sheetNo, row, col, Value::number(d));
        return;
    }
    const QString upper = typed.trimmed().toUpper();
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE")) {
        setValue(sheetNo, row, col, Value::boolean(upper == QLatin1String("TRUE")));
        return;
    }
    setValue(sheetNo, row, col, Value::text(typed));
}

void Workbook::recalculateAll()
{
    engine_->rebuild();
    notifyReset();
}

void Workbook::setActiveSheet(int n)
{
    if (!isValidSheet(n) || n == activeSheet_)
        return;
    activeSheet_ = n;
    for (auto* o : observers_)
        o->activeSheetChanged(n);
}

void Workbook::setCurrentCell(int row, int col)
{
    if (!isValidSheet(activeSheet_) || row < 1 || col < 1)
        return;
    Sheet& s = sheet(activeSheet_);
    s.currentRow = row;
    s.currentColumn = col;
    for (auto* o : observers_)
        o->currentCellChanged(activeSheet_, row, col);
}

int Workbook::createDropDown(int sheetNo, int x1, int y1, int x2, int y2)
{
    if (!isValidSheet(sheetNo))
        return 0;
    DropDownObject d;
    d.id = nextObjectId_++;
    d.x1 = x1;
    d.y1 = y1;
    d.x2 = x2;
    d.y2 = y2;
    history_.contentReplaced(); // a new drop-down: the report set is being built
    sheet(sheetNo).dropDowns.push_back(d);
    for (auto* o : observers_)
        o->dropDownsChanged(sheetNo);
    return d.id;
}

DropDownObject* Workbook::findDropDown(int id, int* sheetOut)
{
    for (int i = 1; i <= sheetCount(); ++i)
        for (auto& d : sheet(i).dropDowns)
            if (d.id == id) {
                if (sheetOut)
                    *sheetOut = i;
                return &d;
            }
    return nullptr;
}

const DropDownObject* Workbook::dropDown(int id, int* sheetOut) const
{
    return const_cast<Workbook*>(this)->findDropDown(id, sheetOut);
}

bool Workbook::addDropDownItem(int id, const QString& text)
{
    int s = 0;
    DropDownObject* d = findDropDown(id, &s);
    if (!d)
        return false;
    d->items.append(text);
    for (auto* o : observers_)
        o->dropDownsChanged(s);
    return true;
}

int Workbook::dropDownSelection(int id) const
{
    const DropDownObject* d = dropDown(id);
    return d ? d->selection : -1;
}

bool Workbook::setDropDownSelection(int id, int pos)
{
    int s = 0;
    DropDownObject* d = findDropDown(id, &s);
    if (!d)
        return false;
    const auto& all = sheet(s).dropDowns;
    history_.aboutToChangeDropDown(s, int(d - all.data()));
    d->selection = (pos >= 0 && pos < d->items.size()) ? pos : -1;
    for (auto* o : observers_)
        o->dropDownsChanged(s);
    return true;
}

void Workbook::addObserver(WorkbookObserver* o)
{
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void Workbook::removeObserver(WorkbookObserver* o)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Workbook::notifyCellsChanged(int sheetNo, const std::vector<quint64>& keys)
{
    for (auto* o : observers_)
        o->cellsChanged(sheetNo, keys);
}

void Workbook::notifyEditHistoryChanged()
{
    for (auto* o : observers_)
        o->editHistoryChanged();
}

void Workbook::notifyReset()
{
    for (auto* o : observers_)
        o->workbookReset();
}

} // namespace orlimet
