#include "GridFixture.h"

#include "workbook/grid/GridMetrics.h"
#include "workbook/grid/GridView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>

using namespace orlimet;
using orlimet::test::GridTest;

namespace {
QPoint cellCenter(const F1Book& b, int row, int col)
{
    return b.view()->visualRect(b.view()->model()->index(row - 1, col - 1)).center();
}
} // namespace

TEST_F(GridTest, SelectionTextFollowsClicksDragsAndCtrlAreas)
{
    buildTwoSheets();
    book.SetCurrentCell(5, 3);
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$C$5"));

    QWidget* vp = book.view()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, cellCenter(book, 3, 2));
    QTest::mouseMove(vp, cellCenter(book, 4, 3));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, cellCenter(book, 4, 3));
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$B$3:$C$4"));

    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, cellCenter(book, 6, 5));
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$B$3:$C$4,$E$6"));

    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCenter(book, 2, 1));
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$A$2"));

    // Shift+arrows stretch one area from the cursor.
    QTest::keyClick(book.view(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(book.view(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$A$2:$B$3"));
}

TEST_F(GridTest, CtrlClickOnASelectedCellKeepsItSelected)
{
    buildTwoSheets();
    QWidget* vp = book.view()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, cellCenter(book, 3, 2));
    QTest::mouseMove(vp, cellCenter(book, 4, 3));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, cellCenter(book, 4, 3));
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, cellCenter(book, 4, 3));
    // However the areas are cut, every cell of B3:C4 is still named.
    const auto areas = book.selectedAreas();
    for (int r = 3; r <= 4; ++r)
        for (int c = 2; c <= 3; ++c)
            EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const CellRange& a) { return a.contains(r, c); }))
                << r << "," << c << " in " << book.SelectionText().toStdString();
}

TEST_F(GridTest, OverlappingCtrlAreasStayAsDrawn)
{
    buildTwoSheets();
    QWidget* vp = book.view()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, cellCenter(book, 3, 2));
    QTest::mouseMove(vp, cellCenter(book, 4, 3));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, cellCenter(book, 4, 3));
    QTest::mousePress(vp, Qt::LeftButton, Qt::ControlModifier, cellCenter(book, 4, 3));
    // Ctrl stays held while dragging (QTest's own move carries no modifiers).
    const QPoint to = cellCenter(book, 5, 4);
    QMouseEvent move(QEvent::MouseMove, to, vp->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::ControlModifier, to);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, cellCenter(book, 4, 3));
    // C4 lies in all three areas and is named in each, so a sum counts it three times.
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$B$3:$C$4,$C$4:$D$5,$C$4"));
    // Any other change of the selection starts afresh.
    book.SetCurrentCell(7, 1);
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$A$7"));
}

TEST_F(GridTest, AMergedCellIsSelectedWhole)
{
    buildTwoSheets();
    book.workbook().sheet(1).merges.push_back(CellRange{8, 2, 9, 4});
    book.workbook().recalculateAll();
    QWidget* vp = book.view()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCenter(book, 8, 2));
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$B$8:$D$9"));

    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
    };
    // A sheet with merges still selects one rectangle, grown over the merges it touches.
    drag(cellCenter(book, 3, 2), cellCenter(book, 4, 3));
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$B$3:$C$4"));
    drag(cellCenter(book, 7, 1), cellCenter(book, 8, 2));
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$A$7:$D$9"));
}

TEST_F(GridTest, MouseActionArrivesAfterTheSelectionIsUpdated)
{
    buildTwoSheets();
    QStringList seen;
    QObject::connect(&book, &F1Book::MouseAction, [&](int, int, int, int) { seen << book.SelectionText(); });
    QSignalSpy changed(&book, &F1Book::SelectionChanged);
    QTest::mouseClick(book.view()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(book, 3, 2));
    QTest::mouseClick(book.view()->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(book.view()->columnViewportPosition(3) + 5, 5));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("$B$3"), QStringLiteral("$D:$D")}));
    EXPECT_GE(changed.count(), 2);
}

TEST_F(GridTest, SheetsSwitchByTabAndByActiveSheetEachKeepingItsCursor)
{
    buildTwoSheets();
    ASSERT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.SheetName(2), QStringLiteral("资产负债表"));
    EXPECT_EQ(book.SheetName(3), QString());
    ASSERT_EQ(book.tabBar()->count(), 2);
    EXPECT_EQ(book.tabBar()->tabText(0), QStringLiteral("基本信息表"));

    book.SetCurrentCell(3, 2);
    book.tabBar()->setCurrentIndex(1);
    EXPECT_EQ(book.ActiveSheet(), 2);
    EXPECT_EQ(book.view()->model()->index(3, 2).data().toString(), QStringLiteral("期末余额"));
    book.SetCurrentCell(5, 3);

    book.ActiveSheet(1);
    EXPECT_EQ(book.tabBar()->currentIndex(), 0);
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$B$3"));
    book.ActiveSheet(2);
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$C$5"));
    book.ActiveSheet(7); // no such sheet: nothing changes
    EXPECT_EQ(book.ActiveSheet(), 2);

    book.SheetTabsMode(0);
    EXPECT_FALSE(book.tabBar()->isVisible());
    book.SheetTabsMode(1);
    EXPECT_TRUE(book.tabBar()->isVisible());
}

TEST_F(GridTest, LayoutShowsWidthsHeightsHiddenRowsColumnsAndMerges)
{
    Workbook& wb = book.workbook();
    const int s = wb.addSheet(QStringLiteral("表"));
    Sheet& sh = wb.sheet(s);
    sh.columnWidths[1] = 30;
    sh.rowHeights[2] = 30;
    sh.hiddenRows = {5050, 5051, 5100};
    sh.hiddenColumns = {9};
    sh.merges.push_back(CellRange{1, 1, 1, 4});
    wb.setValue(s, 5100, 1, Value::text(QStringLiteral("5101,1,5110,1")));
    wb.setValue(s, 1, 1, Value::text(QStringLiteral("资产负债表")));
    wb.recalculateAll();

    GridView* v = book.view();
    EXPECT_EQ(v->columnWidth(0), storedColumnWidthPixels(30, 100));
    EXPECT_EQ(v->columnWidth(1), columnWidthPixels(sh.defaultColumnWidth, 100));
    EXPECT_EQ(v->rowHeight(1), rowHeightPixels(30, 100));
    EXPECT_EQ(v->rowHeight(2), rowHeightPixels(sh.defaultRowHeight, 100));
    EXPECT_GE(v->model()->rowCount(), 5100);
    EXPECT_TRUE(v->isRowHidden(5049));
    EXPECT_TRUE(v->isRowHidden(5099));
    EXPECT_FALSE(v->isRowHidden(5051));
    EXPECT_TRUE(v->isColumnHidden(8));
    EXPECT_EQ(v->columnSpan(0, 0), 4);

    // Jumping to a far row scrolls it into view.
    book.SetCurrentCell(5600, 1);
    const QRect r = v->visualRect(v->model()->index(5599, 0));
    EXPECT_TRUE(v->viewport()->rect().intersects(r));
}

TEST_F(GridTest, AHiddenColumnsBordersDrawNothingBesideItsNeighbour)
{
    // The 2005 cash-flow template keeps bordered copies of its subtotals in a hidden
    // column: their left edges showed as stray segments beside the shown column.
    Workbook& wb = book.workbook();
    const int s = wb.addSheet(QStringLiteral("表"));
    Sheet& sh = wb.sheet(s);
    sh.hiddenColumns = {5};
    Style boxed;
    boxed.left = BorderLine{BorderStyle::Thin, 0xFF000000};
    boxed.right = boxed.left;
    sh.cellAt(3, 5).style = wb.styles().intern(boxed); // E3, hidden
    sh.cellAt(3, 6).value = Value::number(1);          // F3 shown
    wb.recalculateAll();
    book.ActiveSheet(s);
    book.ViewOptionC(false); // no grid lines: only borders are drawn
    QCoreApplication::processEvents();
    GridView* v = book.view();
    ASSERT_TRUE(v->isColumnHidden(4));
    const QRect d3 = v->visualRect(v->model()->index(2, 3));
    const QImage shot = v->viewport()->grab().toImage();
    for (int x = d3.right() - 1; x <= d3.right() + 1; ++x) {
        const QColor c = shot.pixelColor(x, d3.center().y());
        EXPECT_GT(c.lightness(), 200) << "a line at x=" << x;
    }
}

TEST_F(GridTest, ZoomScalesTheSheetAndCtrlWheelChangesIt)
{
    buildTwoSheets();
    EXPECT_EQ(book.ZoomPercent(), 100);
    book.ZoomPercent(70);
    EXPECT_EQ(book.ZoomPercent(), 70);
    const Sheet& sh = book.workbook().sheet(1);
    EXPECT_EQ(book.view()->columnWidth(0), columnWidthPixels(sh.defaultColumnWidth, 70));
    EXPECT_EQ(book.view()->rowHeight(0), rowHeightPixels(sh.defaultRowHeight, 70));

    QWheelEvent wheel(QPointF(50, 50), book.view()->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(book.view()->viewport(), &wheel);
    EXPECT_EQ(book.ZoomPercent(), 80);

    // Zoom belongs to the sheet.
    book.ActiveSheet(2);
    EXPECT_EQ(book.ZoomPercent(), 100);
    book.ActiveSheet(1);
    EXPECT_EQ(book.ZoomPercent(), 80);
    EXPECT_EQ(book.view()->columnWidth(0), columnWidthPixels(sh.defaultColumnWidth, 80));
}

TEST_F(GridTest, ViewOptionsSwitchHeadingsEditBarGridLinesAndFormulas)
{
    buildTwoSheets();
    book.workbook().setFormula(1, 4, 2, QStringLiteral("B2+B3"));
    book.ViewOptionA(false);
    EXPECT_FALSE(book.view()->horizontalHeader()->isVisible());
    EXPECT_FALSE(book.view()->verticalHeader()->isVisible());
    book.ViewOptionC(false);
    EXPECT_FALSE(book.view()->showGridLines());
    book.ViewOptionD(true);
    EXPECT_EQ(book.view()->model()->index(3, 1).data().toString(), QStringLiteral("=B2+B3"));
    EXPECT_NE(book.CellText(4, 2), QStringLiteral("=B2+B3")); // the cell text stays the value

    book.ActiveSheet(2); // per sheet: the second sheet keeps its own switches
    EXPECT_TRUE(book.ViewOptionC());
    EXPECT_FALSE(book.ViewOptionD());
    EXPECT_TRUE(book.view()->showGridLines());
    book.AccentColor(0, 255, 255);
    EXPECT_EQ(book.AccentColor(), QColor(0, 255, 255));
    book.ActiveSheet(1);
    EXPECT_FALSE(book.view()->showGridLines());
    EXPECT_NE(book.AccentColor(), QColor(0, 255, 255));

    // A full recalculation keeps the switches.
    book.workbook().recalculateAll();
    EXPECT_TRUE(book.ViewOptionD());
    EXPECT_EQ(book.view()->model()->index(3, 1).data().toString(), QStringLiteral("=B2+B3"));
    book.ActiveSheet(2);
    EXPECT_EQ(book.AccentColor(), QColor(0, 255, 255));
}

// The balance sheet as delivered: its title, unit and column captions (行次, 期末余额)
// stay at the top while the body scrolls under them, and still take clicks and Tab.
TEST_F(GridTest, FrozenHeadingRowsStayInViewWhileTheBodyScrolls)
{
    ASSERT_TRUE(book.LoadWorkbook(QStringLiteral(ORLIMET_TEMPLATE_DIR "/report2007_1.xlsx"))) << book.LastError().toStdString();
    book.ActiveSheet(2);
    QApplication::processEvents(); // the scroll bars of the wide sheet
    ASSERT_EQ(book.SheetName(2), QStringLiteral("资产负债表"));
    GridView* v = book.view();
    ASSERT_EQ(v->frozenRowCount(), 3);
    EXPECT_EQ(v->frozenBandHeight(), 0) << "at the top nothing passes under the headings";
    const QModelIndex caption = v->model()->index(2, 1); // B3 行次
    ASSERT_EQ(book.CellText(3, 2), QStringLiteral("行次"));
    const QRect unscrolled = v->visualRect(caption);

    // The last line of the statement, at the bottom of the view.
    const int lastRow = 36;
    book.SetCurrentCell(lastRow, 3);
    QApplication::processEvents();
    ASSERT_GT(v->verticalScrollBar()->value(), 0) << "the window must be too short for the whole sheet";
    const int band = v->frozenBandHeight();
    ASSERT_GT(band, 0);
    EXPECT_EQ(v->visualRect(caption), unscrolled) << "the caption row is drawn where it was";
    EXPECT_EQ(band, unscrolled.bottom() + 1);
    EXPECT_EQ(v->indexAt(unscrolled.center()), caption);
    EXPECT_LE(v->rowTop(lastRow - 1) + v->rowHeight(lastRow - 1), v->viewport()->height());

    // Far down the sheet too (its control rows lie below the statement).
    v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(v->visualRect(caption), unscrolled);

    // A click on a heading picks the heading, not the row scrolled under it.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->visualRect(v->model()->index(2, 2)).center());
    EXPECT_EQ(book.SelectionText(), QStringLiteral("$C$3"));
    EXPECT_EQ(v->visualRect(caption), unscrolled) << "clicking a heading does not scroll";

    // Moving to a body row scrolled under the headings brings it out below them.
    book.SetCurrentCell(lastRow, 3);
    for (int i = 0; i < 12; ++i)
        key(Qt::Key_Backtab);
    const QModelIndex cursor = v->currentIndex();
    ASSERT_GT(cursor.row(), 2);
    EXPECT_GE(v->visualRect(cursor).top(), v->frozenBandHeight());
    EXPECT_EQ(v->indexAt(v->visualRect(cursor).center()), cursor);
}
