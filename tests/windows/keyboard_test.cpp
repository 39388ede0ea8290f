// The keyboard rules of each window: where the focus starts, which button Enter presses,
// Esc closes; Tab in the grid goes from input cell to input cell and stays in the grid.
#include "WindowsFixture.h"

#include "common/ui/FormWindow.h"
#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"
#include "workbook/grid/SheetModel.h"

#include <QLineEdit>
#include <QMdiSubWindow>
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

} // namespace
