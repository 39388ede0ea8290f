#include "CellDelegate.h"

#include "../NumberExpected.h"
#include "../NumberFormat.h"
#include "../Workbook.h"
#include "BorderPainter.h"
#include "CellLook.h"
#include "FormatColor.h"
#include "GridMetrics.h"
#include "GridView.h"
#include "KeyCodes.h"
#include "SheetModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

namespace orlimet {

namespace {

const QColor kGridLineColor(0xD4, 0xD4, 0xD4);
const QColor kCursorColor(0x21, 0x73, 0x46);
const QColor kWrongTextFill(0xFF, 0xD0, 0xD0);
const QColor kWrongTextMark(0xD0, 0x10, 0x10);

} // namespace

CellDelegate::CellDelegate(GridView* view) : QStyledItemDelegate(view), view_(view) {}

void CellDelegate::clearCaches() { fonts_.clear(); }

const QFont& CellDelegate::fontFor(int styleIndex, const Style& st) const
{
    auto it = fonts_.find(styleIndex);
    if (it != fonts_.end())
        return it->second;
    return fonts_.emplace(styleIndex, cellFont(view_->font(), st, view_->zoomPercent())).first->second;
}

void CellDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const SheetModel* model = view_->sheetModel();
    const Workbook& wb = model->workbook();
    const int sheetNo = model->sheetNumber();
    if (!wb.isValidSheet(sheetNo))
        return;
    const Sheet& sh = wb.sheet(sheetNo);
    const int row = index.row() + 1, col = index.column() + 1;
    const int zoom = view_->zoomPercent();
    const QRect rect = option.rect;
    const Cell* cell = sh.cell(row, col);
    const int styleIdx = styleIndexOf(sh, cell, col);
    const Style& st = wb.styles().at(styleIdx);
    const CellRange* merge = sh.merges.empty() ? nullptr : sh.mergeAt(row, col);
    const int pad = paddingPixels(zoom);

    p->save();
    p->setClipRect(rect);
    p->fillRect(rect, st.filled ? opaqueColor(st.fillColor) : QColor(Qt::white));
    // Text where the template wants a number would count as 0 unseen: a pink cell with
    // a red corner, as spreadsheets flag a suspect entry.
    const bool wrongText = !model->showFormulas() && isTextWhereNumberExpected(wb, sheetNo, row, col);
    if (wrongText)
        p->fillRect(rect, kWrongTextFill);

    auto isEmptyCell = [&](int r, int c) {
        if (sh.merges.size() && sh.mergeAt(r, c))
            return false;
        const Cell* other = sh.cell(r, c);
        return !other || (other->value.isEmpty() && !other->hasFormula());
    };
    auto flowsRight = [&](const Style& s, const Cell* c, bool showingFormula) {
        return !s.wrap && horizontalAlignment(s, c, showingFormula) == Qt::AlignLeft
            && (!c || c->value.isText() || showingFormula);
    };

    // How far right the drawn text reaches, for hiding grid lines under flowing text.
    int textEnd = rect.left();
    const QString text = model->data(index, Qt::DisplayRole).toString();
    const bool showingFormula = model->showFormulas() && cell && cell->hasFormula();
    if (!text.isEmpty()) {
        const QFont& font = fontFor(styleIdx, st);
        p->setFont(font);
        const QColor formatted = cell && !showingFormula ? formatColor(st.numberFormat, cell->value) : QColor();
        p->setPen(formatted.isValid() ? formatted : opaqueColor(st.font.color));
        const QFontMetrics fm(font);
        const Qt::Alignment h = horizontalAlignment(st, cell, showingFormula);
        const Qt::Alignment v = verticalAlignment(st);
        // A little room below keeps descenders off a bottom border.
        QRect textRect = rect.adjusted(pad, 1, -pad, -pad);
        if (h == Qt::AlignLeft)
            textRect.setLeft(textRect.left() + indentPixels(st, zoom));
        else if (h == Qt::AlignRight)
            textRect.setRight(textRect.right() - indentPixels(st, zoom));
        if (st.wrap || st.hAlign == HAlign::Justify) {
            p->drawText(textRect, int(h | v) | Qt::TextWordWrap, text);
        } else {
            QString shown = text;
            const int width = fm.horizontalAdvance(text);
            if (cell && cell->value.isNumber() && !showingFormula && width > textRect.width()) {
                // A number that does not fit is never cut: show it as ### like spreadsheets.
                const int hashes = std::max(1, textRect.width() / std::max(1, fm.horizontalAdvance(QLatin1Char('#'))));
                shown = QString(hashes, QLatin1Char('#'));
            }
            if (h == Qt::AlignLeft && !merge && flowsRight(st, cell, showingFormula)) {
                textRect.setWidth(std::max(textRect.width(), width + 1));
                textEnd = textRect.left() + width;
            }
            p->drawText(textRect, int(h | v) | Qt::TextSingleLine, shown);
        }
    } else if (!merge) {
        // Text of a cell to the left may flow into this empty one.
        for (int c = col - 1; c >= std::max(1, col - kOverflowReach); --c) {
            if (view_->isColumnHidden(c - 1))
                continue;
            if (isEmptyCell(row, c))
                continue;
            const Cell* src = sh.cell(row, c);
            const int srcStyleIdx = styleIndexOf(sh, src, c);
            const Style& srcStyle = wb.styles().at(srcStyleIdx);
            const bool srcFormula = model->showFormulas() && src && src->hasFormula();
            if (!src || (sh.merges.size() && sh.mergeAt(row, c)) || !flowsRight(srcStyle, src, srcFormula))
                break;
            const QString srcText = model->data(model->index(row - 1, c - 1), Qt::DisplayRole).toString();
            const QFont& font = fontFor(srcStyleIdx, srcStyle);
            const QFontMetrics fm(font);
            const QRect srcRect = view_->visualRect(model->index(row - 1, c - 1));
            const int start = srcRect.left() + pad + indentPixels(srcStyle, zoom);
            const int width = fm.horizontalAdvance(srcText);
            if (start + width > rect.left()) {
                p->setFont(font);
                p->setPen(opaqueColor(srcStyle.font.color));
                const QRect textRect(start, rect.top() + 1, width + 1, rect.height() - 1 - pad);
                p->drawText(textRect, int(Qt::AlignLeft | verticalAlignment(srcStyle)) | Qt::TextSingleLine, srcText);
                textEnd = start + width;
            }
            break;
        }
    }

    // Borders and grid lines: a cell draws its right and bottom edges (the heavier of its
    // own line and its neighbour's), and its left and top edges only at the sheet's edge.
    const int right = merge ? merge->right : col;
    const int bottom = merge ? merge->bottom : row;
    const int top = merge ? merge->top : row;
    const int left = merge ? merge->left : col;
    // The neighbour is the next cell shown: a hidden column's (or row's) borders would
    // draw stray segments beside the cells they no longer touch.
    int nextColumn = right + 1;
    for (int guard = 0; guard < 256 && nextColumn <= model->columnCount() && view_->isColumnHidden(nextColumn - 1); ++guard)
        ++nextColumn;
    int nextRow = bottom + 1;
    for (int guard = 0; guard < 256 && nextRow <= model->rowCount() && view_->isRowHidden(nextRow - 1); ++guard)
        ++nextRow;
    const BorderLine& rightLine =
        heavierLine(wb.styleOf(sheetNo, top, right).right, wb.styleOf(sheetNo, top, nextColumn).left);
    const BorderLine& bottomLine =
        heavierLine(wb.styleOf(sheetNo, bottom, left).bottom, wb.styleOf(sheetNo, nextRow, left).top);
    if (view_->showGridLines()) {
        p->setPen(kGridLineColor);
        const bool textCrossesRight = textEnd > rect.right() && isEmptyCell(row, right + 1);
        if (rightLine.style == BorderStyle::None && !textCrossesRight)
            p->drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        if (bottomLine.style == BorderStyle::None)
            p->drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    drawBorderLine(p, rect, CellEdge::Right, rightLine);
    drawBorderLine(p, rect, CellEdge::Bottom, bottomLine);
    if (left == 1)
        drawBorderLine(p, rect, CellEdge::Left, st.left);
    if (top == 1)
        drawBorderLine(p, rect, CellEdge::Top, st.top);

    const bool isCursor = index == view_->currentIndex();
    if ((option.state & QStyle::State_Selected) && !isCursor) {
        QColor tint = view_->accentColor();
        tint.setAlpha(60);
        p->fillRect(rect, tint);
    }
    if (isCursor) {
        p->setPen(QPen(kCursorColor, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(rect.adjusted(1, 1, -1, -1));
    }
    if (wrongText) { // over the cursor, so the mark shows while the cell is current
        const int side = std::max(7, rect.height() / 2);
        const QPoint corner = rect.topRight();
        const QPolygon triangle({corner, corner - QPoint(side, 0), corner + QPoint(0, side)});
        p->setPen(Qt::NoPen);
        p->setBrush(kWrongTextMark);
        p->drawPolygon(triangle);
    }
    p->restore();
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const SheetModel* model = view_->sheetModel();
    const Workbook& wb = model->workbook();
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    if (wb.isValidSheet(model->sheetNumber())) {
        const Sheet& sh = wb.sheet(model->sheetNumber());
        const Cell* cell = sh.cell(index.row() + 1, index.column() + 1);
        const int styleIdx = styleIndexOf(sh, cell, index.column() + 1);
        const Style& st = wb.styles().at(styleIdx);
        editor->setFont(fontFor(styleIdx, st));
        QPalette pal = editor->palette();
        pal.setColor(QPalette::Base, st.filled ? opaqueColor(st.fillColor) : QColor(Qt::white));
        pal.setColor(QPalette::Text, opaqueColor(st.font.color));
        editor->setPalette(pal);
    }
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Only once: a recalculation repainting the row must not undo what is being typed.
    if (editor->property("orlimetLoaded").toBool())
        return;
    editor->setProperty("orlimetLoaded", true);
    if (auto* le = qobject_cast<QLineEdit*>(editor))
        le->setText(index.model()->data(index, Qt::EditRole).toString());
}

void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* le = qobject_cast<QLineEdit*>(editor)) {
        // Unchanged text is no edit: re-entering would turn a formula's shown value
        // or a number's formatting into a constant.
        if (le->text() == model->data(index, Qt::EditRole).toString())
            return;
        model->setData(index, le->text(), Qt::EditRole);
    }
}

void CellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect.adjusted(2, 2, -2, -2));
}

bool CellDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(object)) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Keys typed into a cell are keys of the grid too: KeyDown sees them first.
        if (!replaying_) {
            int code = virtualKeyCode(ke->key(), ke->modifiers());
            const int shift = shiftState(ke->modifiers());
            if (code != 0) {
                const int original = code;
                emit view_->keyDown(code, shift);
                if (code == 0)
                    return true;
                if (code != original) {
                    const int key = qtKeyForVirtualKey(code);
                    if (key != Qt::Key_unknown) {
                        QKeyEvent replaced(QEvent::KeyPress, key, modifiersForShiftState(shift),
                                           textForVirtualKey(code, shift));
                        replaying_ = true;
                        QCoreApplication::sendEvent(object, &replaced);
                        replaying_ = false;
                    }
                    return true;
                }
            }
        }
        const bool shift = ke->modifiers() & Qt::ShiftModifier;
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            view_->moveCursorBy(shift ? -1 : 1, 0);
            return true;
        case Qt::Key_Tab:
            view_->moveToInputCell(!shift);
            return true;
        case Qt::Key_Backtab:
            view_->moveToInputCell(false);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (!view_->typingEdit())
                break;
            view_->moveCursorBy(ke->key() == Qt::Key_Up ? -1 : ke->key() == Qt::Key_Down ? 1 : 0,
                                ke->key() == Qt::Key_Left ? -1 : ke->key() == Qt::Key_Right ? 1 : 0);
            return true;
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace orlimet
