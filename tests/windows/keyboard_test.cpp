// The keyboard rules of each window: where the focus starts, which button Enter presses,
// Esc closes; Tab in the grid goes from input cell to input cell and stays in the grid.
#include "WindowsFixture.h"

#include "entry/BasicInfoDropDowns.h"
#include "common/ui/FormWindow.h"
#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"
#include "workbook/grid/SheetModel.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using namespace orlimet;

namespace {

class KeyboardTest : public WindowsFixture {
protected:
    // Opens a window by a main menu item or a button of the report entry window.
    QWidget* open(const QString& how, const QString& name)
    {
        if (how.startsWith("menu:"))
            main->menuItem(how.mid(5))->trigger();
        else
            child<QPushButton>(entry(), how.mid(7).toLatin1().constData())->click();
        QCoreApplication::processEvents();
        for (QWidget* w : main->findChildren<QWidget*>(name))
            if (w->isVisible())
                return w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
};

struct KeyRules {
    const char* opener;
    const char* window;
    const char* firstFocus;    // nullptr: not a field window
    const char* defaultButton; // nullptr: Enter presses nothing of the window
};

TEST_F(KeyboardTest, FocusEnterAndEscInEveryWindow)
{
    const KeyRules table[] = {
        {"menu:修改密码", "change_psw_form", "txtold", "b_ok"},
        {"menu:报表版本设置", "version_choose_form", "Combo_hy", "Cmd_Version_Save"},
        {"menu:添加纳税人", "imponsrxx_form", "NSR_BM", "daoru"},
        {"menu:管理历史数据", "Del_history_form", "C_nsrbm", "c_x"},
        {"menu:查看历史报表", "historyBaobiao_form", nullptr, nullptr},
        {"menu:数据恢复", "impnsrxx_form", "choose_file", "b_import_nsrxx"},
        {"button:cmd_yanzheng", "Form_Export", "Cmd_Export", nullptr},
        {"button:cmd_export", "Form_Excel", "Cmd_Choose", "Cmd_Export"},
        {"button:save_as", "save_as_form", "Cmd_Choose", "Cmd_Export"},
        {"button:Cmd_Batch", "Form_Batch", "Cmd_VerifyAll", nullptr},
        {"menu:批量校验与导出", "Form_Batch", "Cmd_VerifyAll", nullptr},
        {"button:cmd_analysis", "analysis_form", "Combo_Nsrbm", nullptr},
        {"menu:财务分析", "analysis_form", "Combo_Nsrbm", nullptr},
    };
    for (const KeyRules& rules : table) {
        SCOPED_TRACE(rules.window);
        QPointer<QWidget> window = open(QString::fromUtf8(rules.opener), QString::fromLatin1(rules.window));
        ASSERT_NE(window, nullptr);
        if (rules.firstFocus) {
            ASSERT_NE(window->focusWidget(), nullptr);
            EXPECT_EQ(window->focusWidget()->objectName(), rules.firstFocus);
        }
        auto* form = qobject_cast<FormWindow*>(window.data());
        ASSERT_NE(form, nullptr);
        if (rules.defaultButton) {
            ASSERT_NE(form->defaultButton(), nullptr);
            EXPECT_EQ(form->defaultButton()->objectName(), rules.defaultButton);
        } else {
            EXPECT_EQ(form->defaultButton(), nullptr);
        }
        QPointer<QWidget> frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        QWidget* at = window->focusWidget() ? window->focusWidget() : window.data();
        QTest::keyClick(at, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull() || !window->isVisible());
        EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    }
}

TEST_F(KeyboardTest, EnterInAFieldPressesTheDefaultButton)
{
    QWidget* taxpayer = open("menu:添加纳税人", "imponsrxx_form");
    ASSERT_NE(taxpayer, nullptr);
    auto* code = child<QLineEdit>(taxpayer, "NSR_BM");
    ui.clearCalls();
    QTest::keyClick(code, Qt::Key_Return); // nothing typed: 保存 says what is missing
    EXPECT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(taxpayer->isVisible());

    QWidget* password = open("menu:修改密码", "change_psw_form");
    ASSERT_NE(password, nullptr);
    ui.clearCalls();
    QTest::keyClick(child<QLineEdit>(password, "txtold"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(ui.texts().size(), 1);
}

TEST_F(KeyboardTest, TabGoesFromInputCellToInputCellAndStaysInTheGrid)
{
    F1Book& grid = entry()->grid();
    grid.ActiveSheet(2); // the balance sheet: labels protected, amounts open
    GridView* view = grid.view();
    SheetModel* model = view->sheetModel();
    auto isInput = [&](const QModelIndex& i) { return bool(model->flags(i) & Qt::ItemIsEditable); };
    QModelIndexList inputs;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (isInput(model->index(r, c)) && !view->isRowHidden(r) && !view->isColumnHidden(c)
                && view->indexAt(view->visualRect(model->index(r, c)).center()) == model->index(r, c))
                inputs << model->index(r, c);
    ASSERT_GE(inputs.size(), 4);

    grid.SetCurrentCell(5, 1); // a label: 货币资金
    ASSERT_FALSE(isInput(view->currentIndex()));
    QModelIndexList visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(view, Qt::Key_Tab);
        visited << view->currentIndex();
        EXPECT_TRUE(isInput(view->currentIndex())) << "Tab " << i + 1 << " landed on a protected cell";
    }
    EXPECT_EQ(visited.front(), model->index(4, 2)); // the amount beside the label
    for (int i = 1; i < visited.size(); ++i)
        EXPECT_EQ(inputs.indexOf(visited[i]), inputs.indexOf(visited[i - 1]) + 1);
    // Shift+Tab goes back the same way.
    QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(view->currentIndex(), visited[visited.size() - 2]);
    QTest::keyClick(view, Qt::Key_Backtab);
    EXPECT_EQ(view->currentIndex(), visited[visited.size() - 3]);

    // Round from the last input cell to the first, and back: never out of the grid.
    view->setCurrentIndex(inputs.last());
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->currentIndex(), inputs.first());
    QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(view->currentIndex(), inputs.last());

    // Typing and Tab: the typed value is entered, the cursor moves on to the next input.
    view->setCurrentIndex(inputs.first());
    QTest::keyClicks(view, "12");
    QTest::keyClick(view->focusWidget() && view->isAncestorOf(view->focusWidget()) ? view->focusWidget() : view,
                    Qt::Key_Tab);
    EXPECT_EQ(view->currentIndex(), inputs[1]);
}

TEST_F(KeyboardTest, EnterOnAFocusedButtonPressesThatButton)
{
    ui.unattended = true; // the choosers the buttons open are answered "cancelled"
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("备份")));
    struct Case {
        const char* opener;
        const char* window;
        const char* focused;
        const char* notPressed; // the window's default button, or nullptr
        const char* call;       // what the pressed button asks, or nullptr
    };
    const Case table[] = {
        {"button:cmd_yanzheng", "Form_Export", "Cmd_Export", nullptr, "message"},         // 验证数据
        {"menu:批量校验与导出", "Form_Batch", "Cmd_VerifyAll", nullptr, nullptr},          // 全部校验
        {"menu:查看历史报表", "historyBaobiao_form", "view", nullptr, nullptr},            // 查看
        {"button:cmd_export", "Form_Excel", "Cmd_Choose", "Cmd_Export", "pickFolder"},     // 选择路径, not 导出
        {"menu:数据恢复", "impnsrxx_form", "choose_file", "b_import_nsrxx", "openFile"},   // 选择, not 恢复
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.window);
        QPointer<QWidget> window = open(QString::fromUtf8(c.opener), QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr);
        auto* button = child<QPushButton>(window, c.focused);
        button->setFocus();
        QSignalSpy pressed(button, &QPushButton::clicked);
        std::unique_ptr<QSignalSpy> other;
        if (c.notPressed)
            other = std::make_unique<QSignalSpy>(child<QPushButton>(window, c.notPressed), &QPushButton::clicked);
        ui.clearCalls();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : button, Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1);
        if (other) {
            EXPECT_EQ(other->count(), 0);
        }
        if (c.call) {
            ASSERT_FALSE(ui.calls.empty());
            EXPECT_EQ(ui.calls.front().kind, QString::fromLatin1(c.call));
        }
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(KeyboardTest, TheRestoreChooserStartsInTheBackupFolder)
{
    ui.unattended = true;
    const QString backups = QDir(folder.path()).filePath(QStringLiteral("备份"));
    ASSERT_TRUE(QDir().mkpath(backups));
    QWidget* restore = open("menu:数据恢复", "impnsrxx_form");
    ASSERT_NE(restore, nullptr);
    ui.clearCalls();
    child<QPushButton>(restore, "choose_file")->click();
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "openFile");
    EXPECT_TRUE(ui.calls[0].text.startsWith(QDir::toNativeSeparators(backups) + "|")) << ui.calls[0].text.toStdString();
}

TEST_F(KeyboardTest, MainMenusHaveAltLetters)
{
    const struct {
        const char* menu;
        QChar letter;
    } menus[] = {{"menu_user", 'U'}, {"menu_template", 'T'}, {"menu_backup", 'B'}, {"menu_help", 'H'}};
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    for (const auto& m : menus) {
        SCOPED_TRACE(m.menu);
        auto* menu = main->findChild<QMenu*>(QString::fromLatin1(m.menu));
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->title().endsWith(QStringLiteral("(&") + m.letter + QLatin1Char(')')))
            << menu->title().toStdString();
        EXPECT_EQ(QKeySequence::mnemonic(menu->title()), QKeySequence(Qt::ALT | Qt::Key(m.letter.unicode())));
        if (m.letter != QLatin1Char('U'))
            continue;
        // Alt and the letter open that menu.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.data(), m.letter.toLatin1(),
                        Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 1000));
        menu->hide();
        QCoreApplication::processEvents();
    }
}

TEST_F(KeyboardTest, CtrlTabAndCtrlPageKeysChangeSheets)
{
    F1Book& grid = entry()->grid();
    const int sheets = grid.SheetCount();
    ASSERT_GE(sheets, 3);
    GridView* view = grid.view();
    grid.ActiveSheet(1);
    view->setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int from, to;
    } table[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 1, 2},
        {Qt::Key_PageDown, Qt::ControlModifier, sheets, sheets}, // stops at the last
        {Qt::Key_PageUp, Qt::ControlModifier, 2, 1},
        {Qt::Key_PageUp, Qt::ControlModifier, 1, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 1, 2},
        {Qt::Key_Tab, Qt::ControlModifier, sheets, 1}, // goes round
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, 1, sheets},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3, 2},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(::testing::Message() << "key " << c.key << " from sheet " << c.from);
        grid.ActiveSheet(c.from);
        view->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view, c.key, c.mods);
        EXPECT_EQ(grid.ActiveSheet(), c.to);
        EXPECT_EQ(grid.tabBar()->currentIndex(), c.to - 1);
    }
}

TEST_F(KeyboardTest, CtrlZRightAfterThePasteButtonUndoesThePaste)
{
    // With real key events to whatever has the focus, as a person types: 111 and 222 in
    // two cells, copy the first, 粘贴 onto the second, Ctrl+Z.
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    F1Book& grid = entry()->grid();
    grid.ActiveSheet(2);
    GridView* view = grid.view();
    auto typeInto = [&](int row, int col, const char* text) {
        grid.SetCurrentCell(row, col);
        view->setFocus();
        for (const char* c = text; *c; ++c) // each key to whatever has the focus by then
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    typeInto(5, 3, "111");
    typeInto(6, 3, "222");
    ASSERT_FALSE(grid.CellText(5, 3).isEmpty());
    const QString typed222 = grid.CellText(6, 3);
    ASSERT_FALSE(typed222.isEmpty());
    grid.SetCurrentCell(5, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(ui.clipboard.startsWith("111")) << ui.clipboard.toStdString();
    grid.SetCurrentCell(6, 3);
    auto* paste = child<QPushButton>(entry(), "Command1");
    QTest::mouseClick(paste, Qt::LeftButton);
    ASSERT_EQ(grid.CellText(6, 3), grid.CellText(5, 3));
    // The focus is back in the grid: the very next key undoes the paste.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(QApplication::focusWidget() == view || view->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid.CellText(6, 3), typed222);
    // Clicking the cell first changes nothing of that.
    QTest::mouseClick(paste, Qt::LeftButton);
    ASSERT_EQ(grid.CellText(6, 3), grid.CellText(5, 3));
    const QRect cell = view->visualRect(view->sheetModel()->index(5, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid.CellText(6, 3), typed222);
}

TEST_F(KeyboardTest, ASaveRefusalLeavesTheCursorInTheCellToFill)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    F1Book& grid = entry()->grid();
    for (int id : basicInfoDropDowns(grid.workbook()).all())
        grid.DropDownSelection(id, 1);
    for (int row : {4, 5, 6, 8, 11, 12, 13})
        grid.SheetCellEntry(1, row, 3, QString::number(100 + row));
    const struct {
        int product;
        const char* message;
        int row;
    } cases[] = {{1, "基本信息表中蓝色部分必须填写", 7}, {-1, "主营产品必须选择", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        grid.DropDownSelection(basicInfoDropDowns(grid.workbook()).product, c.product);
        grid.ActiveSheet(2);
        grid.SetCurrentCell(20, 4);
        auto* save = child<QPushButton>(entry(), "Cmd_Save");
        save->setFocus();
        ui.clearCalls();
        QTest::keyClick(save, Qt::Key_Space);
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(grid.ActiveSheet(), 1);
        EXPECT_EQ(grid.view()->currentIndex().row() + 1, c.row);
        EXPECT_EQ(grid.view()->currentIndex().column() + 1, 3);
        EXPECT_TRUE(QApplication::focusWidget() == grid.view() || grid.view()->isAncestorOf(QApplication::focusWidget()));
    }
}

TEST_F(KeyboardTest, TheStatusOfAWindowGoesWithIt)
{
    QPointer<QWidget> password = open("menu:修改密码", "change_psw_form");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(main->statusText(), "状态： 修改密码");
    QTest::keyClick(password->focusWidget() ? password->focusWidget() : password.data(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->statusText(), "");
}

TEST_F(KeyboardTest, AWrongOldPasswordPutsTheCursorBackInTheOldPassword)
{
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QWidget* password = open("menu:修改密码", "change_psw_form");
    ASSERT_NE(password, nullptr);
    child<QLineEdit>(password, "txtold")->setText("not-the-password");
    child<QLineEdit>(password, "txtnew")->setText("abc12345");
    auto* second = child<QLineEdit>(password, "txtsec");
    second->setText("abc12345");
    second->setFocus();
    ui.clearCalls();
    QTest::keyClick(second, Qt::Key_Return);
    ASSERT_EQ(ui.texts().size(), 1); // the old password is wrong
    EXPECT_EQ(password->focusWidget(), child<QLineEdit>(password, "txtold"));
}

} // namespace
