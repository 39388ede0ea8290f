// Every window on a 1024x768 screen at 14 pt: whole on the screen, every button inside
// it, every command of the report entry window also in its menu; windows of their own
// owned by the main window and in front of it while the person works in the grid.
#include "WindowsFixture.h"

#include "common/ui/WindowFront.h"
#include "export/ui/ExcelExportWindow.h"
#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"

#include <QAction>
#include <QComboBox>
#include <QScrollBar>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>

using namespace orlimet;

namespace {

class SmallScreenTest : public WindowsFixture {
protected:
    // The window as the person sees it (its frame inside the main window, or itself),
    // and each of its buttons, within the area; with the window's name in the failure.
    void expectAllInside(QWidget* window, const QRect& area)
    {
        ASSERT_NE(window, nullptr);
        const std::string name = window->objectName().toStdString();
        QWidget* shown = qobject_cast<QMdiSubWindow*>(window->parentWidget()) ? window->parentWidget() : window;
        EXPECT_TRUE(shown->isVisible()) << name;
        EXPECT_TRUE(area.contains(onScreen(shown))) << name << " at " << onScreen(shown).x() << ","
                                                    << onScreen(shown).y() << " " << shown->width() << "x"
                                                    << shown->height();
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(window))
                continue;
            EXPECT_TRUE(area.contains(onScreen(b))) << name << ": " << b->text().toStdString() << " off screen";
            EXPECT_TRUE(onScreen(shown).contains(onScreen(b))) << name << ": " << b->text().toStdString() << " cut";
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')))
                << name << ": " << b->text().toStdString() << " narrower than its caption";
        }
    }
    QRect workingArea() const { return QRect(main->mdiArea()->viewport()->mapToGlobal(QPoint(0, 0)), main->mdiArea()->viewport()->size()); }
    QWidget* pressEntryButton(const char* button, const char* window)
    {
        child<QPushButton>(entry(), button)->click();
        QCoreApplication::processEvents();
        return entry()->openedWindow(QString::fromLatin1(button)) ? entry()->openedWindow(QString::fromLatin1(button))
                                                                  : main->findChild<QWidget*>(window);
    }
    QWidget* runMenu(const char* item, const char* window)
    {
        main->menuItem(QString::fromUtf8(item))->trigger();
        QCoreApplication::processEvents();
        return main->findChild<QWidget*>(QString::fromLatin1(window));
    }
};

TEST_F(SmallScreenTest, TheReportEntryWindowFitsAndEveryButtonIsAlsoAMenuItem)
{
    EXPECT_TRUE(screenArea().contains(main->geometry()));
    EXPECT_TRUE(screenArea().contains(workingArea()));
    expectAllInside(entry(), workingArea());
    // The grid keeps a useful height below the wrapped command rows.
    EXPECT_GE(entry()->grid().height(), 300);
    // The grid's right edge is the window's: no part of the window lies beyond the screen.
    EXPECT_LE(onScreen(entry()).right(), workingArea().right());

    auto* menu = child<QMenuBar>(entry(), "entry_menu");
    ASSERT_NE(menu, nullptr);
    for (QPushButton* b : entry()->findChildren<QPushButton*>()) {
        QAction* action = entry()->commandAction(b->objectName());
        ASSERT_NE(action, nullptr) << b->text().toStdString();
        EXPECT_EQ(action->text(), b->text());
        EXPECT_TRUE(menu->actions().front()->menu()->actions().contains(action)) << b->text().toStdString();
    }
    const std::vector<std::pair<const char*, QKeySequence>> shortcuts = {
        {"Cmd_Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"cmd_print", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"Command1", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"cmd_export", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {"cmd_pdf", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
    };
    for (const auto& [button, keys] : shortcuts)
        EXPECT_EQ(entry()->commandAction(button)->shortcut(), keys) << button;
    EXPECT_EQ(child<QPushButton>(entry(), "Command1")->text(), "粘贴(&D)");

    // The menu item does what the button does: 保存 without a period says what is missing.
    ui.clearCalls();
    entry()->commandAction("Cmd_Save")->trigger();
    EXPECT_FALSE(ui.texts().isEmpty());
}

TEST_F(SmallScreenTest, EveryOtherWindowFitsTheScreen)
{
    expectAllInside(runMenu("修改密码", "change_psw_form"), workingArea());
    expectAllInside(runMenu("报表版本设置", "version_choose_form"), workingArea());
    expectAllInside(runMenu("查看历史报表", "historyBaobiao_form"), screenArea());
    expectAllInside(runMenu("管理历史数据", "Del_history_form"), screenArea());
    expectAllInside(runMenu("数据恢复", "impnsrxx_form"), screenArea());
    main->menuItem("添加纳税人")->trigger();
    QCoreApplication::processEvents();
    QWidget* taxpayer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "imponsrxx_form" && w->isVisible())
            taxpayer = w;
    expectAllInside(taxpayer, screenArea());
    expectAllInside(pressEntryButton("cmd_yanzheng", "Form_Export"), screenArea());
    expectAllInside(pressEntryButton("cmd_export", "Form_Excel"), screenArea());
    expectAllInside(pressEntryButton("save_as", "save_as_form"), screenArea());
    ui.fileToOpen(QStringLiteral(IMPORT_FIXTURES "/statement_labels.xlsx"));
    expectAllInside(pressEntryButton("Cmd_Import", "Form_Import"), screenArea());
}

TEST_F(SmallScreenTest, WindowsOfTheirOwnStayAboveTheMainWindowWhileThePersonWorksInTheGrid)
{
    QWidget* verification = pressEntryButton("cmd_yanzheng", "Form_Export");
    ASSERT_NE(verification, nullptr);
    // A dialog of the main window: the window system keeps it above its owner.
    EXPECT_EQ(verification->windowType(), Qt::Dialog);
    ASSERT_NE(verification->windowHandle(), nullptr);
    EXPECT_EQ(verification->windowHandle()->transientParent(), main->windowHandle());
    auto* forced = child<QPlainTextEdit>(verification, "text_wrong_mes");
    forced->setPlainText("我的笔记");

    // A click into the grid to put a cell right: the main window becomes the active one,
    // the verification window stays open, owned and with its content.
    GridView* grid = entry()->grid().view();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(4, 2)).center());
    main->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_TRUE(verification->isVisible());
    EXPECT_EQ(verification->windowHandle()->transientParent(), main->windowHandle());
    EXPECT_EQ(forced->toPlainText(), "我的笔记");
    EXPECT_EQ(entry()->openedWindow("cmd_yanzheng"), verification);

    // Every window of its own opened from the main window is owned the same way and
    // opens over the middle of it, not at the screen's corner.
    for (auto [item, name] : {std::pair{"查看历史报表", "historyBaobiao_form"}, std::pair{"管理历史数据", "Del_history_form"},
                              std::pair{"数据恢复", "impnsrxx_form"}}) {
        QWidget* w = runMenu(item, name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->windowType(), Qt::Dialog) << name;
        ASSERT_NE(w->windowHandle(), nullptr) << name;
        EXPECT_EQ(w->windowHandle()->transientParent(), main->windowHandle()) << name;
        EXPECT_LE((w->geometry().center() - screenArea().center()).manhattanLength(), 40) << name;
    }
    for (const char* button : {"cmd_export", "save_as"}) {
        QWidget* w = pressEntryButton(button, "");
        ASSERT_NE(w, nullptr) << button;
        EXPECT_EQ(w->windowType(), Qt::Dialog) << button;
        EXPECT_EQ(w->windowHandle()->transientParent(), main->windowHandle()) << button;
    }
    main->menuItem("添加纳税人")->trigger();
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "imponsrxx_form" && w->isVisible()) {
            EXPECT_EQ(w->windowType(), Qt::Dialog);
            EXPECT_EQ(w->windowHandle()->transientParent(), main->windowHandle());
        }
}

TEST_F(SmallScreenTest, AWindowStepsAsideFromTheCellItPointsAt)
{
    QWidget* verification = pressEntryButton("cmd_yanzheng", "Form_Export");
    ASSERT_NE(verification, nullptr);
    F1Book& grid = entry()->grid();
    grid.ActiveSheet(2);
    for (auto [row, col] : {std::pair{5, 3}, std::pair{18, 4}, std::pair{25, 7}, std::pair{8, 8}}) {
        SCOPED_TRACE(::testing::Message() << "row " << row << " column " << col);
        grid.SetCurrentCell(row, col);
        QCoreApplication::processEvents();
        const QRect cell = grid.currentCellScreenRect();
        ASSERT_FALSE(cell.isEmpty());
        verification->move(cell.center() - QPoint(verification->width() / 2, verification->height() / 2));
        ASSERT_TRUE(verification->frameGeometry().intersects(cell));
        moveClearOf(verification, cell);
        EXPECT_FALSE(verification->frameGeometry().intersects(cell));
        EXPECT_TRUE(screenArea().contains(verification->frameGeometry()));
    }
}

TEST_F(SmallScreenTest, ValueLabelsAreReadByTheirValueWithTheCaptionAsDescription)
{
    QWidget* viewer = runMenu("查看历史报表", "historyBaobiao_form");
    ASSERT_NE(viewer, nullptr);
    const std::vector<std::pair<const char*, const char*>> labels = {
        {"nsrbm_value", "纳税人编码"}, {"nsrmc_valeu", "纳税人名称"}, {"l_version_value", "版本"},
        {"l_time_value", "录入时间"}, {"l_baobiaoNames", "录入报表"}};
    for (const auto& [name, caption] : labels) {
        auto* label = child<QLabel>(viewer, name);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->accessibleName().isEmpty()) << name; // read by its text
        EXPECT_EQ(label->accessibleDescription(), QString::fromUtf8(caption)) << name;
    }
    QWidget* verification = pressEntryButton("cmd_yanzheng", "Form_Export");
    auto* code = child<QLabel>(verification, "nsrbm_value");
    EXPECT_TRUE(code->accessibleName().isEmpty());
    EXPECT_EQ(code->accessibleDescription(), "纳税人编码");
}

// Set ORLIMET_WINDOWS_SHOTS to a folder and run on a real display (xvfb-run with
// QT_QPA_PLATFORM=xcb) to keep a picture of the screen with each window open.
TEST_F(SmallScreenTest, PicturesOfEveryWindow)
{
    const QString shots = qEnvironmentVariable("ORLIMET_WINDOWS_SHOTS");
    if (shots.isEmpty())
        GTEST_SKIP() << "no ORLIMET_WINDOWS_SHOTS folder";
    main->showMaximized();
    auto shoot = [&](const QString& name) {
        QTest::qWait(300);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath(name + ".png"));
    };
    shoot("entry");
    for (int sheet : {2, 3, 4, 5}) { // the statements and the long labels of the cash-flow and business sheets
        entry()->grid().ActiveSheet(sheet);
        shoot(QStringLiteral("sheet%1").arg(sheet));
    }
    entry()->grid().ActiveSheet(1);
    QWidget* w = pressEntryButton("cmd_yanzheng", "Form_Export");
    GridView* grid = entry()->grid().view();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(4, 2)).center());
    main->activateWindow();
    shoot("verification-after-grid-click");
    w->close();
    for (auto [item, name] : {std::pair{"查看历史报表", "historyBaobiao_form"}, std::pair{"管理历史数据", "Del_history_form"},
                              std::pair{"数据恢复", "impnsrxx_form"}, std::pair{"修改密码", "change_psw_form"},
                              std::pair{"报表版本设置", "version_choose_form"}}) {
        QWidget* opened = runMenu(item, name);
        shoot(QString::fromLatin1(name));
        if (opened)
            (qobject_cast<QMdiSubWindow*>(opened->parentWidget()) ? opened->parentWidget() : opened)->close();
    }
    for (auto [button, name] : {std::pair{"cmd_export", "Form_Excel"}, std::pair{"save_as", "save_as_form"}}) {
        QWidget* opened = pressEntryButton(button, name);
        shoot(QString::fromLatin1(name));
        if (opened)
            opened->close();
    }
    ui.fileToOpen(QStringLiteral(IMPORT_FIXTURES "/statement_labels.xlsx"));
    QWidget* preview = pressEntryButton("Cmd_Import", "Form_Import");
    shoot("Form_Import");
    if (preview)
        preview->close();
    // The version list open, its chosen item highlighted; the batch desk before a run.
    if (QWidget* version = runMenu("报表版本设置", "version_choose_form")) {
        auto* box = version->findChild<QComboBox*>("Combo_Version");
        if (box)
            box->showPopup();
        shoot("version_list_open");
        if (box)
            box->hidePopup();
        (version->parentWidget() && !version->isWindow() ? version->parentWidget() : version)->close();
    }
    if (QWidget* batch = pressEntryButton("Cmd_Batch", "Form_Batch")) {
        shoot("Form_Batch");
        batch->close();
    }
    // The basic information scrolled: its captions stay in view.
    entry()->grid().ActiveSheet(1);
    entry()->grid().view()->verticalScrollBar()->setValue(entry()->grid().view()->verticalScrollBar()->maximum());
    shoot("basic-scrolled");
    // A message line double-clicked: the cell it names selected, the window beside it.
    if (QWidget* verification = pressEntryButton("cmd_yanzheng", "Form_Export")) {
        auto* forced = verification->findChild<QPlainTextEdit*>("text_wrong_mes");
        forced->setPlainText(QStringLiteral(" 110105123456789 资产负债表中 20行C列（存货，行次9，期末余额）的内容“十二”不是数值，数据输入有误！"));
        const QPoint line = forced->cursorRect(QTextCursor(forced->document()->firstBlock())).center();
        QTest::mouseDClick(forced->viewport(), Qt::LeftButton, {}, line);
        shoot("verification-message-cell");
        verification->close();
    }
    // The 2005 statements: the cash-flow sheet's subtotal rows.
    if (entry()->loadTemplateForVersion(QStringLiteral("2005年版"))) {
        entry()->grid().ActiveSheet(4);
        shoot("cashflow2005");
        entry()->grid().view()->verticalScrollBar()->setValue(entry()->grid().view()->verticalScrollBar()->maximum() / 2);
        shoot("cashflow2005-middle");
    }
}

} // namespace
