#include "FrozenRowsHeader.h"

#include "GridView.h"

#include <QPainter>

namespace orlimet {

FrozenRowsHeader::FrozenRowsHeader(GridView* view) : QHeaderView(Qt::Vertical, view), view_(view)
{
    // As the table view's own row header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void FrozenRowsHeader::paintEvent(QPaintEvent* event)
{
    QHeaderView::paintEvent(event);
    const int band = view_->frozenBandHeight();
    if (band <= 0)
        return;
    QPainter painter(viewport());
    painter.setClipRect(QRect(0, 0, viewport()->width(), band));
    for (int row = 0; row < view_->frozenRowCount(); ++row) {
        if (isSectionHidden(row))
            continue;
        painter.save();
        paintSection(&painter, QRect(0, sectionPosition(row), viewport()->width(), sectionSize(row)), row);
        painter.restore();
    }
}

} // namespace orlimet
