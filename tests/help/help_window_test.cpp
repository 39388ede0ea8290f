// The help window as a user reaches it: the help menu's items, F1 in each window of the
// program (through the real windows, wired as the program wires them), search, links,
// and missing help files.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"
#include "app/ui/AppController.h"
#include "app/ui/LoginWindow.h"
#include "app/ui/MainForm.h"
#include "data/Session.h"
#include "data/UserAccounts.h"
#include "help/ui/HelpDesk.h"
#include "help/ui/HelpWindow.h"
#include "data/StoredReports.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QListWidget>
#include <QMdiArea>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

using namespace orlimet;

namespace {

void copyBuiltHelp(const TestProgramFolder& folder)
{
    const QDir from(QDir(TestProgramFolder::builtProgramDir()).filePath("help"));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = folder.filePath("help/" + from.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

HelpWindow* helpWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<HelpWindow*>(w); help && help->isVisible())
            return help;
    return nullptr;
}

QWidget* shown(const char* objectName)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(objectName) && w->isVisible())
            return w;
    return nullptr;
}

// F1 on the first widget of window that takes the keyboard (the window itself when none).
QString pageAfterF1(QWidget* window)
{
    if (!window)
        return QStringLiteral("(no window)");
    QWidget* target = window;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus) {
            target = w;
            break;
        }
    QTest::keyClick(target, Qt::Key_F1);
    HelpWindow* help = helpWindow();
    return help ? help->currentPage() : QStringLiteral("(no help window)");
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        copyBuiltHelp(folder);
        for (const QString& t : QDir(TestProgramFolder::builtProgramDir()).entryList({"report*.xlsx"}))
            ASSERT_TRUE(folder.copyFromProgramDir(t));
        app.quitHandler = [] {};
        installWindows(app);
    }
    void TearDown() override
    {
        if (HelpWindow* help = helpWindow())
            help->close();
        flushDeletes();
    }

    // A user with a taxpayer, logged in: the main window with the report entry window.
    MainForm* loggedIn()
    {
        UserAccounts::add(session, "张三", "123456", "1");
        session.currentUser = "张三";
        session.currentUserType = "1";
        StoredReports(session).addTaxpayer("150102000000001", "示例", "1", "1");
        app.loginAccepted(false);
        return app.mainForm();
    }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
};

TEST_F(HelpWindowTest, HelpMenuItemsOpenOneWindowAtEachBooksFirstPage)
{
    MainForm* main = loggedIn();
    ASSERT_NE(main, nullptr);
    main->menuItem("操作帮助")->trigger();
    HelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentPage(), "manual/index.html");
    EXPECT_TRUE(QTest::qWaitForWindowActive(help));
    EXPECT_EQ(help->windowTitle(), "帮助 - 操作帮助");
    // Owned by the main window like every other window: a click there does not bury it.
    EXPECT_EQ(help->parentWidget(), main);
    EXPECT_EQ(help->windowType(), Qt::Dialog);
    EXPECT_TRUE(help->browser()->toPlainText().contains("操作帮助"));
    // Both books in the contents tree.
    ASSERT_EQ(help->contentsTree()->topLevelItemCount(), 2);
    EXPECT_EQ(help->contentsTree()->topLevelItem(1)->text(0), "填报说明");

    main->menuItem("填报说明")->trigger();
    EXPECT_EQ(helpWindow(), help); // the same window, reused
    EXPECT_EQ(help->currentPage(), "filling/index.html");
    EXPECT_EQ(help->contentsTree()->currentItem()->text(0), "填报说明");
    // Neither item goes to the outside viewer any more.
    EXPECT_TRUE(ui.helpShown.isEmpty());
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
}

TEST_F(HelpWindowTest, F1OpensThePageOfTheWindowWithTheFocus)
{
    app.showLogin();
    LoginWindow* login = app.loginWindow();
    EXPECT_EQ(pageAfterF1(login), "manual/login.html");
    login->openRegistration();
    EXPECT_EQ(pageAfterF1(login->registerWindow()), "manual/login.html");
    login->backFromRegistration();

    // A new user without a taxpayer goes to the taxpayer window first.
    UserAccounts::add(session, "李四", "123456", "1");
    session.currentUser = "李四";
    session.currentUserType = "1";
    app.loginAccepted(true);
    EXPECT_EQ(pageAfterF1(shown("imponsrxx_form")), "manual/taxpayer.html");
    StoredReports(session).addTaxpayer("150102000000001", "示例", "1", "1");
    app.taxpayerSaved();
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);
    QWidget* entry = main->reportEntryWindow(false);
    ASSERT_NE(entry, nullptr);

    auto click = [&](const char* button) {
        if (auto* b = entry->findChild<QAbstractButton*>(button))
            b->click();
        return true;
    };
    struct Step {
        const char* what;
        std::function<QWidget*()> open;
        const char* page;
    };
    const Step steps[] = {
        {"report entry", [&] { return entry; }, "manual/entry.html"},
        {"main window", [&] { return static_cast<QWidget*>(main->mdiArea()); }, "manual/main.html"},
        {"password", [&] { main->showPasswordWindow(); return shown("change_psw_form"); }, "manual/password.html"},
        {"version", [&] { main->menuItem("报表版本设置")->trigger(); return shown("version_choose_form"); },
         "manual/version.html"},
        {"verification", [&] { click("cmd_yanzheng"); return shown("Form_Export"); }, "manual/verify.html"},
        {"export", [&] { click("cmd_export"); return shown("Form_Excel"); }, "manual/export.html"},
        {"save as", [&] { click("save_as"); return shown("save_as_form"); }, "manual/saveas.html"},
        {"history viewer", [&] { main->menuItem("查看历史报表")->trigger(); return shown("historyBaobiao_form"); },
         "manual/history-view.html"},
        {"history management",
         [&] { main->menuItem("管理历史数据")->trigger(); return shown("Del_history_form"); },
         "manual/history-manage.html"},
        {"restore", [&] { main->menuItem("数据恢复")->trigger(); return shown("impnsrxx_form"); },
         "manual/backup.html"},
        {"analysis", [&] { main->menuItem("财务分析")->trigger(); return shown("analysis_form"); },
         "manual/analysis.html"},
    };
    for (const Step& s : steps) {
        QWidget* window = s.open();
        ASSERT_NE(window, nullptr) << s.what;
        EXPECT_EQ(pageAfterF1(window), s.page) << s.what;
        EXPECT_TRUE(helpWindow()->isVisible()) << s.what;
    }

    // A window without a page of its own: the first page.
    QWidget stray;
    stray.setObjectName("stray_form");
    auto* box = new QLineEdit(&stray);
    stray.show();
    box->setFocus();
    EXPECT_EQ(pageAfterF1(&stray), "manual/index.html");
    // F1 inside the help window leaves it where it is.
    HelpWindow* help = helpWindow();
    help->openPage("manual/save.html");
    EXPECT_EQ(pageAfterF1(help), "manual/save.html");
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
}

TEST_F(HelpWindowTest, SearchListsPagesAndOpeningOneSelectsTheFirstHit)
{
    loggedIn()->menuItem("操作帮助")->trigger();
    HelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    const QStringList pages = help->search("加载上期数据");
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.first(), "manual/previous.html");
    EXPECT_EQ(help->resultList()->count(), pages.size());
    help->openSearchResult(0);
    EXPECT_EQ(help->currentPage(), "manual/previous.html");
    EXPECT_EQ(help->browser()->textCursor().selectedText(), "加载上期数据");

    EXPECT_TRUE(help->search("没有这个词语").isEmpty());
    ASSERT_EQ(help->resultList()->count(), 1);
    EXPECT_EQ(help->resultList()->item(0)->text(), "没有找到“没有这个词语”。");
    help->openSearchResult(0); // the note is no page
    EXPECT_EQ(help->currentPage(), "manual/previous.html");
}

TEST_F(HelpWindowTest, LinksBetweenPagesAndTheContentsTreeFollowEachOther)
{
    loggedIn()->menuItem("操作帮助")->trigger();
    HelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->openPage("manual/entry.html"));
    emit help->browser()->anchorClicked(QUrl("save.html"));
    EXPECT_EQ(help->currentPage(), "manual/save.html");
    EXPECT_EQ(help->contentsTree()->currentItem()->text(0), "保存报表");
    // Choosing in the tree opens the page.
    for (QTreeWidgetItemIterator it(help->contentsTree()); *it; ++it)
        if ((*it)->text(0) == "数据验证")
            help->contentsTree()->setCurrentItem(*it);
    EXPECT_EQ(help->currentPage(), "manual/verify.html");
}

TEST_F(HelpWindowTest, AWindowPictureOpensAtFullSizeAndEscClosesTheWindows)
{
    loggedIn()->menuItem("操作帮助")->trigger();
    QPointer<HelpWindow> help = helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->openPage("manual/entry.html"));
    // The picture shown smaller than the window it shows is a link to itself.
    EXPECT_TRUE(help->browser()->toHtml().contains("shots/entry.png"));
    emit help->browser()->anchorClicked(QUrl("shots/entry.png"));
    EXPECT_EQ(help->currentPage(), "manual/entry.html"); // the page stays
    QPointer<QWidget> picture = help->findChild<QWidget*>("help_picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisible());
    const QPixmap full(QDir(folder.path()).filePath("help/manual/shots/entry.png"));
    auto* label = picture->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pixmap().size(), full.size()); // not scaled down
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(picture->geometry()))
        << picture->geometry().x() << "," << picture->geometry().y() << " " << picture->width() << "x"
        << picture->height() << " picture " << full.width() << "x" << full.height() << " screen "
        << QGuiApplication::primaryScreen()->availableGeometry().width() << "x"
        << QGuiApplication::primaryScreen()->availableGeometry().height();

    QTest::keyClick(picture, Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(picture.isNull());
    EXPECT_TRUE(help->isVisible());
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(help.isNull());
}

TEST_F(HelpWindowTest, MissingHelpFilesAreNamedAndNoEmptyWindowOpens)
{
    // A listed page whose file is gone: said by name, and the first page shows instead.
    ASSERT_TRUE(QFile::remove(folder.filePath("help/manual/password.html")));
    MainForm* main = loggedIn();
    main->showPasswordWindow();
    EXPECT_EQ(pageAfterF1(shown("change_psw_form")), "manual/index.html");
    EXPECT_EQ(ui.texts(), QStringList("找不到帮助页“" + folder.filePath("help/manual/password.html") + "”。"));
    helpWindow()->close();
    flushDeletes();

    // No help folder at all.
    ui.clearCalls();
    QDir(folder.filePath("help")).removeRecursively();
    main->menuItem("填报说明")->trigger();
    EXPECT_EQ(helpWindow(), nullptr);
    EXPECT_EQ(ui.texts(), QStringList("找不到帮助文件“" + folder.filePath("help/manual/contents.hhc")
                                      + "”。\n帮助文件应在程序文件夹的 help 子文件夹中，请重新安装程序。"));
}
