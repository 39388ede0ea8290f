#pragma once
// The help window help_form: contents of both books (操作帮助, 填报说明) as a tree, a
// search over every page, and the page itself in a text browser. A top-level window of
// its own, so that it opens over the login window as well as over the main window.
#include "help/HelpLibrary.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;

namespace orlimet {

class UiServices;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // library must be loaded.
    HelpWindow(const HelpLibrary& library, UiServices& ui, QWidget* parent = nullptr);

    // Shows a page ("manual/entry.html", optionally with "#anchor"); a missing page is
    // reported by name and the window keeps what it shows. False then.
    bool openPage(const QString& page);
    // The page shown, as "manual/entry.html".
    QString currentPage() const;

    // Fills the result list for the words; returns the pages found.
    QStringList search(const QString& words);
    // Opens a result of the last search and selects the first hit of its words.
    void openSearchResult(int row);

    QTextBrowser* browser() const { return browser_; }
    QTreeWidget* contentsTree() const { return tree_; }
    QListWidget* resultList() const { return results_; }

protected:
    // Esc closes the help, from wherever in it the focus is.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildTree();
    void followLink(const QUrl& url);
    // A window picture at full size, in a window of its own over this one (scrolling
    // where the screen is smaller).
    QWidget* showPicture(const QString& file);
    void selectInTree(const QString& page);

    const HelpLibrary& library_;
    UiServices& ui_;
    QTabWidget* tabs_;
    QTreeWidget* tree_;
    QLineEdit* searchBox_;
    QListWidget* results_;
    QTextBrowser* browser_;
    QString current_;
    QStringList lastWords_;
};

} // namespace orlimet
