#include "DropDownLayer.h"

#include "../NumberFormat.h"
#include "../Workbook.h"
#include "GridMetrics.h"
#include "GridView.h"
#include "SheetModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRegion>

#include <set>

namespace orlimet {

DropDownLayer::DropDownLayer(Workbook& wb, GridView* view) : QObject(view), wb_(wb), view_(view) {}

QComboBox* DropDownLayer::comboFor(int id) const
{
    auto it = combos_.find(id);
    return it == combos_.end() ? nullptr : it->second;
}

// What a person reads beside the list: the nearest text to its left in its row.
QString DropDownLayer::captionLeftOf(int sheet, int row, int col) const
{
    for (int c = col - 1; c >= 1; --c) {
        const QString text = cellDisplayText(wb_, sheet, row, c).simplified();
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

void DropDownLayer::sync()
{
    std::set<int> alive;
    for (int s = 1; s <= wb_.sheetCount(); ++s) {
        for (const DropDownObject& d : wb_.sheet(s).dropDowns) {
            alive.insert(d.id);
            QComboBox*& combo = combos_[d.id];
            if (!combo) {
                // Children of the grid widget, not of the table's viewport: a screen
                // reader reaches the table's children only as cells.
                combo = new QComboBox(view_->parentWidget() ? view_->parentWidget() : view_->viewport());
                combo->setObjectName(QStringLiteral("DropDown%1").arg(d.id));
                combo->setFocusPolicy(Qt::ClickFocus);
                const int id = d.id;
                connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                        [this, id](int pos) { choose(id, pos); });
            }
            QStringList shown;
            for (int i = 0; i < combo->count(); ++i)
                shown << combo->itemText(i);
            if (shown != d.items) {
                combo->clear();
                combo->addItems(d.items);
            }
            if (combo->currentIndex() != d.selection)
                combo->setCurrentIndex(d.selection);
        }
    }
    for (auto it = combos_.begin(); it != combos_.end();) {
        if (alive.count(it->first)) {
            ++it;
            continue;
        }
        it->second->hide();
        it->second->deleteLater();
        it = combos_.erase(it);
    }
    place();
}

void DropDownLayer::place()
{
    const int shown = view_->sheetModel()->sheetNumber();
    const SheetModel* model = view_->sheetModel();
    for (auto& [id, combo] : combos_) {
        int sheetNo = 0;
        const DropDownObject* d = wb_.dropDown(id, &sheetNo);
        // Placement counts cells from 0: the combo covers columns x1..x2-1 of row y1.
        const int row = d ? d->y1 : -1;
        const int firstCol = d ? d->x1 : -1;
        const int lastCol = d ? std::max(d->x1, d->x2 - 1) : -1;
        const bool onShownSheet = d && sheetNo == shown && row >= 0 && firstCol >= 0
            && row < model->rowCount() && lastCol < model->columnCount() && !view_->isRowHidden(row)
            && !view_->isColumnHidden(firstCol);
        if (!onShownSheet) {
            combo->hide();
            continue;
        }
        const int x = view_->columnViewportPosition(firstCol);
        const int right = view_->columnViewportPosition(lastCol) + view_->columnWidth(lastCol);
        const int y = view_->rowTop(row);
        const int h = view_->rowHeight(row);
        QFont f = combo->font();
        f.setPixelSize(std::max(6, std::min(fontPixels(10.5, view_->zoomPercent()), h - 4)));
        combo->setFont(f);
        const QRect inViewport(x, y, std::max(1, right - x), h);
        QRect area = view_->viewport()->rect();
        if (!view_->isFrozenRowShown(row))
            area.setTop(view_->frozenBandHeight()); // scrolled rows pass under the headings
        const QRect shownPart = inViewport.intersected(area);
        if (shownPart.isEmpty()) {
            combo->hide();
            continue;
        }
        QWidget* host = combo->parentWidget();
        const QPoint origin = view_->viewport()->mapTo(host, inViewport.topLeft());
        combo->setGeometry(QRect(origin, inViewport.size()));
        // Scrolled partly out of view, it is cut at the viewport's edge like a cell.
        if (shownPart == inViewport)
            combo->clearMask();
        else
            combo->setMask(QRegion(shownPart.translated(-inViewport.topLeft())));
        combo->setAccessibleName(captionLeftOf(sheetNo, row + 1, firstCol + 1));
        combo->show();
        combo->raise();
    }
}

void DropDownLayer::choose(int id, int position)
{
    const EditHistory::Step step(wb_.history());
    wb_.setDropDownSelection(id, position);
}

} // namespace orlimet
