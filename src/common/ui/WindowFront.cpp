#include "WindowFront.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orlimet {

namespace {

QRect workingArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

Qt::WindowFlags ownedWindowFlags(Qt::WindowFlags extra)
{
    return Qt::Dialog | extra;
}

void keepAboveOwner(QWidget* window, QWidget* owner)
{
    if (!window || !window->isWindow())
        return;
    QWidget* parent = owner ? owner->window() : window->parentWidget();
    if (window->windowType() == Qt::Dialog && parent == window->parentWidget())
        return;
    const Qt::WindowFlags hints = window->windowFlags() & ~Qt::WindowType_Mask;
    const bool shown = window->isVisible();
    window->setParent(parent, Qt::Dialog | hints);
    if (shown)
        window->show();
}

void keepOnScreen(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QRect area = workingArea(window);
    if (area.isEmpty())
        return;
    const QSize frameExtra = window->frameGeometry().size() - window->size();
    const QSize room = area.size() - frameExtra;
    if (window->width() > room.width() || window->height() > room.height())
        window->resize(window->size().boundedTo(room).expandedTo(window->minimumSize()));
    QRect frame = window->frameGeometry();
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    if (frame.left() < area.left())
        frame.moveLeft(area.left());
    if (frame.top() < area.top())
        frame.moveTop(area.top());
    if (frame.topLeft() != window->frameGeometry().topLeft())
        window->move(frame.topLeft());
}

void moveClearOf(QWidget* window, const QRect& area)
{
    if (!window || !window->isWindow() || area.isEmpty())
        return;
    constexpr int kGap = 8;
    const QRect screen = workingArea(window);
    const QRect frame = window->frameGeometry();
    const QRect keepClear = area.adjusted(-kGap, -kGap, kGap, kGap);
    if (screen.isEmpty() || !frame.intersects(keepClear))
        return;
    QRect right = frame, left = frame, below = frame, above = frame;
    right.moveLeft(keepClear.right() + 1);
    left.moveRight(keepClear.left() - 1);
    below.moveTop(keepClear.bottom() + 1);
    above.moveBottom(keepClear.top() - 1);
    // Along the other side, kept on the screen.
    auto fitAlong = [&screen](QRect r) {
        if (r.bottom() > screen.bottom())
            r.moveBottom(screen.bottom());
        if (r.top() < screen.top())
            r.moveTop(screen.top());
        if (r.right() > screen.right())
            r.moveRight(screen.right());
        if (r.left() < screen.left())
            r.moveLeft(screen.left());
        return r;
    };
    for (const QRect& candidate : {right, left, below, above}) {
        const QRect placed = fitAlong(candidate);
        if (screen.contains(candidate) && !placed.intersects(keepClear)) {
            window->move(placed.topLeft());
            return;
        }
    }
    // No side has room for the whole window: the side with the most room, partly clear.
    const int roomRight = screen.right() - keepClear.right(), roomLeft = keepClear.left() - screen.left();
    const int roomBelow = screen.bottom() - keepClear.bottom(), roomAbove = keepClear.top() - screen.top();
    const int best = std::max({roomRight, roomLeft, roomBelow, roomAbove});
    const QRect chosen = best == roomRight ? right : best == roomLeft ? left : best == roomBelow ? below : above;
    window->move(fitAlong(chosen).topLeft());
}

void centreOverOwner(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : workingArea(window);
    if (over.isEmpty())
        return;
    window->move(over.center() - window->rect().center());
    keepOnScreen(window);
}

void bringToFront(QWidget* window)
{
    if (!window)
        return;
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QWidget* shown = frame ? static_cast<QWidget*>(frame) : window;
    // A window of its own shown the first time, with no place given: where the person
    // looks, over the window it came from, not at the screen's corner.
    const bool firstShow = !frame && window->isWindow() && !window->isVisible();
    if (firstShow && !window->testAttribute(Qt::WA_Moved)) {
        if (!window->testAttribute(Qt::WA_Resized))
            window->adjustSize();
        centreOverOwner(window);
    }
    window->show();
    // Shown, the window's frame is known: the whole of it on the screen.
    if (firstShow)
        keepOnScreen(window);
    if (shown->isMinimized())
        shown->showNormal();
    else
        shown->show();
    shown->raise();
    if (frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    else
        window->activateWindow();
}

} // namespace orlimet
