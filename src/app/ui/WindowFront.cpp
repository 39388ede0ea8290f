#include "WindowFront.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace orlimet {

void bringToFront(QWidget* window)
{
    if (!window)
        return;
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QWidget* shown = frame ? static_cast<QWidget*>(frame) : window;
    window->show();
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
