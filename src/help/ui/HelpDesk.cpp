#include "HelpDesk.h"

#include "HelpWindow.h"
#include "common/ui/WindowFront.h"
#include "common/UiServices.h"
#include "data/Session.h"
#include "help/WindowHelp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <memory>

namespace orlimet {

HelpDesk::HelpDesk(Session& session, UiServices& ui)
    : session_(session), ui_(ui), library_(session.programFile(QStringLiteral("help")))
{
    qApp->installEventFilter(this);
}

HelpDesk::~HelpDesk()
{
    qApp->removeEventFilter(this);
    delete window_.data();
}

HelpWindow* HelpDesk::show(const QString& pageOrBook)
{
    if (!window_) {
        // Read afresh for each new window: the files may have been rebuilt meanwhile.
        QString error;
        if (!library_.load(&error)) {
            ui_.critical(error + QStringLiteral("\n帮助文件应在程序文件夹的 help 子文件夹中，请重新安装程序。"));
            return nullptr;
        }
        window_ = new HelpWindow(library_, ui_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window_->resize(window_->size().boundedTo(area.size()));
            window_->move(area.center() - window_->rect().center());
        }
    }
    QString page = pageOrBook;
    if (HelpLibrary::books().contains(page))
        page = library_.firstPage(page);
    // A window without a page of its own gets the first page; a listed page whose file
    // is gone is reported by openPage.
    if (library_.titleOf(page).isEmpty())
        page = library_.firstPage(HelpLibrary::manualBook());
    if (page != window_->currentPage() && !window_->openPage(page) && window_->currentPage().isEmpty())
        window_->openPage(library_.firstPage(HelpLibrary::manualBook()));
    // A window moved (almost) off the screen comes back where it can be read.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QRect seen = area.intersected(window_->frameGeometry());
        if (seen.width() * seen.height() * 4 < window_->width() * window_->height())
            window_->move(area.center() - window_->rect().center());
    }
    // Like every other window: in front of the main window, not buried by a click on it.
    if (QWidget* main = owner ? owner() : nullptr; main && window_->parentWidget() != main->window())
        keepAboveOwner(window_, main);
    bringToFront(window_);
    return window_;
}

HelpWindow* HelpDesk::window() const
{
    return window_.data();
}

HelpWindow* HelpDesk::showForWidget(QWidget* widget)
{
    QStringList chain;
    for (QWidget* w = widget; w; w = w->parentWidget())
        chain << w->objectName();
    return show(helpPageForWindows(chain));
}

bool HelpDesk::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // F1 inside the help window leaves it where it is.
        if (window_ && (widget->window() == window_.data()))
            return true;
        // The key went to the widget with the focus: its window says which page.
        showForWidget(widget);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orlimet
