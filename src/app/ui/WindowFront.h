#pragma once
// Showing a window so that a person sees it: visible, in front and with the focus,
// whether it is a child inside the main window or a window of its own, with or
// without a window manager.
class QWidget;

namespace orlimet {

void bringToFront(QWidget* window);

} // namespace orlimet
