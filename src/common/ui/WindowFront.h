#pragma once
// Showing a window so that a person sees it: visible, in front and with the focus,
// whether it is a child inside the main window or a window of its own, with or
// without a window manager.
#include <qnamespace.h>

class QRect;
class QWidget;

namespace orlimet {

void bringToFront(QWidget* window);

// The window flags of a window of its own opened from another window: a dialog of
// its owner, so the window system keeps it above the owner while the person works
// there (a plain window would drop behind a maximized main window at the first click).
Qt::WindowFlags ownedWindowFlags(Qt::WindowFlags extra = {});
// Makes an existing window of its own an owned one (before it is first shown); with
// an owner given, that window's window becomes its owner.
void keepAboveOwner(QWidget* window, QWidget* owner = nullptr);

// Where the window fits: its frame inside the screen's working area, made smaller
// when larger than it.
void keepOnScreen(QWidget* window);
// Moves the window aside (right, left, below or above, whichever fits the screen first)
// when its frame covers the area (global coordinates), so the person sees both.
void moveClearOf(QWidget* window, const QRect& area);
// Centred over the owner's window (the screen when it has none), inside the screen.
void centreOverOwner(QWidget* window);

} // namespace orlimet
