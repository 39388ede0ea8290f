#pragma once
// The program's help: the help menu's items and F1 anywhere open the one help window,
// at the first page of a book or at the page of the window that has the focus.
#include "help/HelpLibrary.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace orlimet {

class HelpWindow;
class Session;
class UiServices;

class HelpDesk : public QObject {
    Q_OBJECT
public:
    // Watches the whole application for F1 while it lives.
    HelpDesk(Session& session, UiServices& ui);
    ~HelpDesk() override;

    // Opens the window at a page ("manual/entry.html"), or at the book's first page when
    // page is a book name ("manual", "filling"). Reports missing help files by name and
    // returns nullptr then.
    HelpWindow* show(const QString& pageOrBook);
    // What F1 does: the page of the window around widget (the focus), else the first page.
    HelpWindow* showForWidget(QWidget* widget);
    HelpWindow* window() const;

    // The window the help stays in front of (the main window); nullptr before there is one.
    std::function<QWidget*()> owner;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    UiServices& ui_;
    HelpLibrary library_;
    QPointer<HelpWindow> window_;
};

} // namespace orlimet
