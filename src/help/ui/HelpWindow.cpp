#include "HelpWindow.h"

#include "common/ui/FormWindow.h"
#include "common/ui/WindowFront.h"
#include "common/UiServices.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

namespace orlimet {

namespace {
constexpr int kPageRole = Qt::UserRole;
}

HelpWindow::HelpWindow(const HelpLibrary& library, UiServices& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(library), ui_(ui)
{
    setObjectName(QStringLiteral("help_form"));
    setWindowTitle(QStringLiteral("帮助"));

    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("help_contents"));
    tree_->setHeaderHidden(true);
    tree_->setAccessibleName(QStringLiteral("目录"));

    searchBox_ = new QLineEdit;
    searchBox_->setObjectName(QStringLiteral("help_search_text"));
    searchBox_->setPlaceholderText(QStringLiteral("输入要查找的词"));
    searchBox_->setAccessibleName(QStringLiteral("查找"));
    auto* searchButton = new QPushButton(QStringLiteral("搜索"));
    searchButton->setObjectName(QStringLiteral("help_search"));
    results_ = new QListWidget;
    results_->setObjectName(QStringLiteral("help_results"));
    results_->setAccessibleName(QStringLiteral("搜索结果"));
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchBox_);
    searchRow->addWidget(searchButton);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(results_);

    tabs_ = new QTabWidget;
    tabs_->addTab(tree_, QStringLiteral("目录"));
    tabs_->addTab(searchPage, QStringLiteral("搜索"));

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("help_page"));
    browser_->setOpenLinks(false);
    browser_->setSearchPaths({library_.root()});

    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 700});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);
    resize(980, 680);
    auto* closeAction = new QAction(this);
    closeAction->setShortcut(QKeySequence(Qt::Key_Escape));
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);

    buildTree();
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kPageRole).toString() != current_)
            openPage(item->data(0, kPageRole).toString());
    });
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    auto runSearch = [this] { search(searchBox_->text()); };
    connect(searchBox_, &QLineEdit::returnPressed, this, runSearch);
    connect(searchButton, &QPushButton::clicked, this, runSearch);
    connect(results_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openSearchResult(results_->row(item)); });
    connect(results_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openSearchResult(results_->row(item)); });
}

void HelpWindow::buildTree()
{
    for (const QString& book : HelpLibrary::books()) {
        QList<QTreeWidgetItem*> parents;
        for (const HelpTopic& t : library_.contents(book).topics()) {
            parents.resize(qMin<qsizetype>(parents.size(), t.depth));
            auto* item = parents.isEmpty() ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parents.last());
            item->setText(0, t.title);
            item->setData(0, kPageRole, book + QLatin1Char('/') + t.page);
            parents << item;
        }
    }
    tree_->expandToDepth(0);
}

bool HelpWindow::openPage(const QString& page)
{
    const QString file = library_.filePath(page);
    if (!QFileInfo(file).isFile()) {
        ui_.warning(QStringLiteral("找不到帮助页“%1”。").arg(file));
        return false;
    }
    current_ = page.section(QLatin1Char('#'), 0, 0);
    browser_->setSource(QUrl::fromLocalFile(file));
    const QString anchor = page.section(QLatin1Char('#'), 1);
    if (!anchor.isEmpty())
        browser_->scrollToAnchor(anchor);
    const QString title = library_.titleOf(current_);
    setWindowTitle(title.isEmpty() ? QStringLiteral("帮助") : QStringLiteral("帮助 - ") + title);
    selectInTree(current_);
    return true;
}

QString HelpWindow::currentPage() const
{
    return current_;
}

void HelpWindow::selectInTree(const QString& page)
{
    QTreeWidgetItem* current = tree_->currentItem();
    if (current && current->data(0, kPageRole).toString() == page)
        return;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kPageRole).toString() == page) {
            const QSignalBlocker block(tree_);
            tree_->setCurrentItem(*it);
            tree_->scrollToItem(*it);
            return;
        }
    }
}

void HelpWindow::followLink(const QUrl& url)
{
    if (!url.isLocalFile() && !url.isRelative()) {
        QDesktopServices::openUrl(url);
        return;
    }
    // Links inside a page are relative to that page's folder below the help root.
    const QString book = current_.section(QLatin1Char('/'), 0, 0);
    QString target = url.toString(QUrl::RemoveFragment);
    if (url.isLocalFile())
        target = QDir(library_.root()).relativeFilePath(url.toLocalFile());
    else if (target.isEmpty())
        target = current_;
    else
        target = QDir::cleanPath(book + QLatin1Char('/') + target);
    if (const QString suffix = QFileInfo(target).suffix().toLower(); suffix == QLatin1String("png")
        || suffix == QLatin1String("jpg")) {
        showPicture(library_.filePath(target));
        return;
    }
    openPage(url.hasFragment() ? target + QLatin1Char('#') + url.fragment() : target);
}

void HelpWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* HelpWindow::showPicture(const QString& file)
{
    const QPixmap picture(file);
    if (picture.isNull()) {
        ui_.warning(QStringLiteral("找不到图片“%1”。").arg(QDir::toNativeSeparators(file)));
        return nullptr;
    }
    auto* window = new FormWindow(this, ownedWindowFlags(Qt::WindowMaximizeButtonHint));
    window->setObjectName(QStringLiteral("help_picture"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(windowTitle());
    auto* label = new QLabel;
    label->setPixmap(picture);
    auto* scroll = new QScrollArea;
    scroll->setWidget(label);
    scroll->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    const int frame = 2 * scroll->frameWidth();
    window->resize(picture.size() + QSize(frame, frame));
    keepOnScreen(window);
    bringToFront(window);
    return window;
}

QStringList HelpWindow::search(const QString& words)
{
    tabs_->setCurrentIndex(1);
    if (searchBox_->text() != words)
        searchBox_->setText(words);
    results_->clear();
    lastWords_ = words.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList pages;
    const QList<HelpSearchHit> hits = library_.search(words);
    for (const HelpSearchHit& hit : hits) {
        // The book's name after the title says which book, unless the title already does.
        const QString book = HelpLibrary::bookTitle(hit.page.section(QLatin1Char('/'), 0, 0));
        auto* item = new QListWidgetItem(hit.title == book ? hit.title : QStringLiteral("%1（%2）").arg(hit.title, book),
                                         results_);
        item->setData(kPageRole, hit.page);
        pages << hit.page;
    }
    if (hits.isEmpty() && !lastWords_.isEmpty())
        new QListWidgetItem(QStringLiteral("没有找到“%1”。").arg(words.simplified()), results_);
    return pages;
}

void HelpWindow::openSearchResult(int row)
{
    QListWidgetItem* item = results_->item(row);
    if (!item || item->data(kPageRole).toString().isEmpty())
        return;
    if (!openPage(item->data(kPageRole).toString()))
        return;
    if (lastWords_.isEmpty())
        return;
    // The first hit of the first word, selected so that it shows highlighted.
    browser_->moveCursor(QTextCursor::Start);
    browser_->find(lastWords_.first());
}

} // namespace orlimet
