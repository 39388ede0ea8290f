#include "FlowLayout.h"

#include <QStyle>
#include <QWidget>

namespace orlimet {

FlowLayout::FlowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
{
    setSpacing(spacing);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

int FlowLayout::count() const
{
    return int(items_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return items_.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items_)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty())
            continue;
        width += (width ? gap() : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::gap() const
{
    if (spacing() >= 0)
        return spacing();
    const QWidget* w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : 6;
}

// Lays the items out left to right, a new line when the next one would cross the right
// edge; the items of a line share its height and are centred in it. Returns the height used.
int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Line {
        int first;
        int end;
        int height;
    };
    QList<Line> lines;
    int x = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const QLayoutItem* item = items_[i];
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX))
                               .expandedTo(item->minimumSize());
        if (lines.isEmpty() || (x > 0 && x + hint.width() > area.width())) {
            lines.append({i, i, 0});
            x = 0;
        }
        Line& line = lines.last();
        line.end = i + 1;
        line.height = qMax(line.height, hint.height());
        x += hint.width() + gap();
    }
    int y = area.top();
    for (const Line& line : lines) {
        int lineX = area.left();
        for (int i = line.first; i < line.end; ++i) {
            QLayoutItem* item = items_[i];
            if (item->isEmpty())
                continue;
            const QSize hint = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX))
                                   .expandedTo(item->minimumSize());
            if (apply)
                item->setGeometry(QRect(QPoint(lineX, y + (line.height - hint.height()) / 2), hint));
            lineX += hint.width() + gap();
        }
        y += line.height + gap();
    }
    if (!lines.isEmpty())
        y -= gap();
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

} // namespace orlimet
