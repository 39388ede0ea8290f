#include "SheetModel.h"

#include "../CellCaption.h"

#include "../NumberFormat.h"
#include "../Workbook.h"
#include "../CellAddress.h"

#include <algorithm>

namespace orlimet {

SheetModel::SheetModel(Workbook& wb, QObject* parent) : QAbstractTableModel(parent), wb_(wb) {}

const Sheet* SheetModel::sheet() const { return wb_.isValidSheet(sheet_) ? &wb_.sheet(sheet_) : nullptr; }

void SheetModel::setSheet(int sheetNo)
{
    beginResetModel();
    sheet_ = sheetNo;
    int lastRow = 0, lastCol = 0;
    if (const Sheet* s = sheet()) {
        lastRow = s->lastRow();
        lastCol = s->lastColumn();
        for (const auto& m : s->merges) {
            lastRow = std::max(lastRow, m.bottom);
            lastCol = std::max(lastCol, m.right);
        }
        for (const auto& d : s->dropDowns) {
            lastRow = std::max(lastRow, d.y1 + 1);
            lastCol = std::max(lastCol, std::max(d.x1 + 1, d.x2));
        }
        lastRow = std::max(lastRow, s->currentRow);
        lastCol = std::max(lastCol, s->currentColumn);
    }
    rows_ = sheet() ? std::max(kMinRows, lastRow + kSpareRows) : 0;
    columns_ = sheet() ? std::max(kMinColumns, lastCol + kSpareColumns) : 0;
    endResetModel();
}

void SheetModel::ensureExtent(int row, int col)
{
    if (!sheet())
        return;
    if (row > rows_) {
        const int target = row + kSpareRows;
        beginInsertRows(QModelIndex(), rows_, target - 1);
        rows_ = target;
        endInsertRows();
    }
    if (col > columns_) {
        const int target = col + kSpareColumns;
        beginInsertColumns(QModelIndex(), columns_, target - 1);
        columns_ = target;
        endInsertColumns();
    }
}

QString SheetModel::entryText(int row, int col) const
{
    const Sheet* s = sheet();
    const Cell* c = s ? s->cell(row, col) : nullptr;
    if (!c)
        return QString();
    if (c->hasFormula())
        return QLatin1Char('=') + c->formula;
    const Value& v = c->value;
    switch (v.type()) {
    case Value::Type::Empty: return QString();
    case Value::Type::Text: return v.asText();
    case Value::Type::Boolean: return v.asBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Value::Type::Error: return errorValueText(v.asError());
    case Value::Type::Number: {
        const QString& fmt = wb_.styles().at(c->style).numberFormat;
        if (fmt.contains(QLatin1Char('%')) && !fmt.contains(QLatin1Char('"')))
            return numberToText(v.asNumber() * 100) + QLatin1Char('%');
        return numberToText(v.asNumber());
    }
    }
    return QString();
}

bool SheetModel::isEditable(int row, int col) const
{
    const Sheet* s = sheet();
    if (!s)
        return false;
    return !s->isProtected || !wb_.styleOf(sheet_, row, col).locked;
}

void SheetModel::setShowFormulas(bool on)
{
    if (on == showFormulas_)
        return;
    showFormulas_ = on;
    if (rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1), {Qt::DisplayRole});
}

void SheetModel::cellsChanged(const std::vector<quint64>& keys)
{
    if (keys.empty() || !sheet())
        return;
    int top = keyRow(keys.front()), bottom = top, maxCol = 0;
    for (quint64 k : keys) {
        top = std::min(top, keyRow(k));
        bottom = std::max(bottom, keyRow(k));
        maxCol = std::max(maxCol, keyColumn(k));
    }
    ensureExtent(bottom, maxCol);
    emit dataChanged(index(top - 1, 0), index(bottom - 1, columns_ - 1), {Qt::DisplayRole});
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !sheet())
        return QVariant();
    const int row = index.row() + 1, col = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
        if (showFormulas_) {
            const Cell* c = sheet()->cell(row, col);
            if (c && c->hasFormula())
                return QString(QLatin1Char('=') + c->formula);
        }
        return cellDisplayText(wb_, sheet_, row, col);
    case Qt::EditRole:
        return entryText(row, col);
    case Qt::AccessibleTextRole: {
        // A screen reader reads "货币资金，行次1，期末余额：1000", not a bare "C" or "7".
        const QString shown = cellDisplayText(wb_, sheet_, row, col);
        const QString caption = cellCaptionText(cellCaption(wb_, sheet_, row, col));
        const QString value = shown.isEmpty() ? QStringLiteral("空") : shown;
        return caption.isEmpty() ? value : caption + QStringLiteral("：") + value;
    }
    case Qt::AccessibleDescriptionRole:
        // A screen reader tells where typing goes, as the look of the cells does.
        if (sheet()->isProtected)
            return isEditable(row, col) ? QStringLiteral("输入单元格") : QStringLiteral("受保护单元格");
        return QVariant();
    default:
        return QVariant();
    }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !isEditable(index.row() + 1, index.column() + 1))
        return false;
    // Repainting follows from the workbook's change notification.
    const EditHistory::Step step(wb_.history());
    wb_.enter(sheet_, index.row() + 1, index.column() + 1, value.toString());
    return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (isEditable(index.row() + 1, index.column() + 1))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    return orientation == Qt::Horizontal ? columnLetters(section + 1) : QString::number(section + 1);
}

} // namespace orlimet
