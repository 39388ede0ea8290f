#include "GridFixture.h"

#include "workbook/grid/GridView.h"

#include <QAccessible>
#include <QComboBox>
#include <QScrollBar>

using namespace orlimet;
using orlimet::test::GridTest;

namespace {
// Where the combo over (x1, y1)..(x2, y1) should stand: over those cells of the
// viewport, in the coordinates of the grid widget that holds it.
QRect expectedPlace(const GridView* v, int x1, int y1, int x2)
{
    const int left = v->columnViewportPosition(x1);
    const int right = v->columnViewportPosition(x2 - 1) + v->columnWidth(x2 - 1);
    const QPoint topLeft = v->viewport()->mapTo(v->parentWidget(), QPoint(left, v->rowViewportPosition(y1)));
    return QRect(topLeft, QSize(right - left, v->rowHeight(y1)));
}
} // namespace

TEST_F(GridTest, DropDownsHoldItemsAndSelectionsOverTheirCells)
{
    buildTwoSheets();
    const int status = book.CreateSheetObject(10, 2, 8, 3, 15);
    const int collector = book.CreateSheetObject(10, 2, 9, 3, 15);
    EXPECT_EQ(book.CreateSheetObject(3, 0, 0, 1, 1), 0); // only drop-downs are known
    ASSERT_GT(status, 0);
    ASSERT_NE(status, collector);
    for (const char* item : {"扩大经营", "正常经营", "减产经营", "半停产", "停产"})
        EXPECT_TRUE(book.AddDropDownItem(status, QString::fromUtf8(item)));
    EXPECT_FALSE(book.AddDropDownItem(999, QStringLiteral("x")));

    QComboBox* combo = book.dropDownCombo(status);
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->itemText(3), QStringLiteral("半停产"));
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->geometry(), expectedPlace(book.view(), 2, 8, 3)); // over C9, one row high
    EXPECT_EQ(book.DropDownSelection(status), -1);
    EXPECT_EQ(combo->currentIndex(), -1);

    book.DropDownSelection(status, 3);
    EXPECT_EQ(book.DropDownSelection(status), 3);
    EXPECT_EQ(combo->currentText(), QStringLiteral("半停产"));
    book.DropDownSelection(status, -1);
    EXPECT_EQ(combo->currentIndex(), -1);
    book.DropDownSelection(status, 42); // out of range chooses none
    EXPECT_EQ(book.DropDownSelection(status), -1);

    // The user's choice goes into the workbook.
    book.DropDownSelection(status, 0);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(book.DropDownSelection(status), 1);
    EXPECT_EQ(book.DropDownSelection(collector), -1);
}

TEST_F(GridTest, DropDownsShowOnlyOnTheirSheetAndFollowScrollAndZoom)
{
    buildTwoSheets();
    const int id = book.CreateSheetObject(10, 2, 2, 3, 15);
    book.AddDropDownItem(id, QStringLiteral("甲"));
    QComboBox* combo = book.dropDownCombo(id);
    ASSERT_NE(combo, nullptr);
    GridView* v = book.view();

    book.ActiveSheet(2);
    EXPECT_FALSE(combo->isVisible());
    book.ActiveSheet(1);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->geometry(), expectedPlace(v, 2, 2, 3));

    v->verticalScrollBar()->setValue(1); // one row (or some pixels) down
    EXPECT_EQ(combo->geometry(), expectedPlace(v, 2, 2, 3));
    EXPECT_LT(combo->geometry().top(), v->viewport()->mapTo(v->parentWidget(), QPoint(0, v->rowViewportPosition(2))).y() + 1);
    v->verticalScrollBar()->setValue(0);

    const int width100 = combo->width();
    book.ZoomPercent(70);
    EXPECT_EQ(combo->geometry(), expectedPlace(v, 2, 2, 3));
    EXPECT_LT(combo->width(), width100);

    // A load or clear of the workbook removes the objects with it.
    book.workbook().clear();
    book.workbook().recalculateAll();
    EXPECT_EQ(book.dropDownCombo(id), nullptr);
}

TEST_F(GridTest, AScreenReaderReachesDropDownsAndTellsInputCellsFromLockedOnes)
{
    buildTwoSheets();
    book.workbook().setValue(1, 3, 2, Value::text(QStringLiteral("主营产品")));
    const int id = book.CreateSheetObject(10, 2, 2, 3, 15); // over C3
    book.AddDropDownItem(id, QStringLiteral("甲"));
    QComboBox* combo = book.dropDownCombo(id);
    ASSERT_NE(combo, nullptr);

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(&book);
    ASSERT_NE(grid, nullptr);
    bool reached = false;
    for (int i = 0; i < grid->childCount(); ++i)
        if (QAccessibleInterface* c = grid->child(i); c && c->object() == combo)
            reached = c->text(QAccessible::Name) == QStringLiteral("主营产品");
    EXPECT_TRUE(reached) << "the list over C3 is a named child of the grid";

    book.ActiveSheet(2); // protected: C5 open, C4 locked
    const QAbstractItemModel* m = book.view()->model();
    EXPECT_EQ(m->index(4, 2).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("输入单元格"));
    EXPECT_EQ(m->index(3, 2).data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("受保护单元格"));
}
