// Which rows and columns print, at what scale, and where pages break.
#include "TestProgramFolder.h"

#include "print/PrintLayout.h"
#include "workbook/NumberFormat.h"
#include "workbook/SheetMetrics.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <gtest/gtest.h>

using namespace orlimet;

namespace {

// A4 less 10 mm margins, with the header and page-number strips.
PrintPaper a4()
{
    PrintPaper p;
    p.portraitWidth = p.landscapeHeight = 538.58;
    p.portraitHeight = p.landscapeWidth = 785.2;
    p.headerHeight = 24;
    p.footerHeight = 20;
    return p;
}

void put(Workbook& wb, int sheet, int row, int col, const QString& text)
{
    wb.sheet(sheet).cellAt(row, col).value = Value::text(text);
}

} // namespace

TEST(PrintLayout, LeavesOutHiddenRowsAndColumnsControlRowsAndEmptyCellsBeyondTheReport)
{
    Workbook wb;
    const int s = wb.addSheet("表");
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 4; ++c)
            put(wb, s, r, c, QStringLiteral("x"));
    Sheet& sh = wb.sheet(s);
    sh.hiddenRows.insert(3);
    sh.rowHeights[5] = 0;     // sized away: hidden too
    sh.hiddenColumns.insert(2);
    put(wb, s, 2, 9, "copy"); // a hidden copy column beyond the report
    sh.hiddenColumns.insert(9);
    put(wb, s, 5050, 12, "1");         // control cells widen nothing
    put(wb, s, 5100, 1, "1000,1,1000,2");
    sh.cellAt(40, 20);                 // a cell with nothing to show

    const SheetPrintLayout l = layoutSheetForPrint(wb, s, a4());
    EXPECT_EQ(l.columns, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(l.rows, (std::vector<int>{1, 2, 4, 6}));
    EXPECT_EQ(l.pageCount(), 1);
    EXPECT_DOUBLE_EQ(l.scale, 1);
    // Sizes as the grid lays them out at 100 %: 64 px default columns, 14.25 pt rows.
    EXPECT_DOUBLE_EQ(l.columnWidthPoints(0), 48);
    EXPECT_DOUBLE_EQ(l.rowHeightPoints(0), rowHeightPixels(14.25, 100) * 0.75);
}

TEST(PrintLayout, AMergeOrABorderBelowTheTextExtendsTheUsedArea)
{
    Workbook wb;
    const int s = wb.addSheet("表");
    put(wb, s, 1, 1, "标题");
    wb.sheet(s).merges.push_back({1, 1, 1, 6});
    Style boxed;
    boxed.bottom.style = BorderStyle::Thin;
    wb.sheet(s).cellAt(8, 2).style = wb.styles().intern(boxed);
    const SheetPrintLayout l = layoutSheetForPrint(wb, s, a4());
    EXPECT_EQ(l.columns.size(), 6u);
    EXPECT_EQ(l.rows.size(), 8u);
}

TEST(PrintLayout, ScalesDownOnlyWhatIsWiderThanThePage)
{
    struct Case {
        double widthChars; // of each of 8 columns
        bool landscape;
        bool scaled;
    };
    for (const Case& c : {Case{8, false, false}, Case{15, false, true}, Case{15, true, false}, Case{20, true, true}}) {
        Workbook wb;
        const int s = wb.addSheet("表");
        wb.sheet(s).landscape = c.landscape;
        for (int col = 1; col <= 8; ++col) {
            put(wb, s, 1, col, "x");
            wb.sheet(s).columnWidths[col] = c.widthChars;
        }
        const SheetPrintLayout l = layoutSheetForPrint(wb, s, a4());
        const double width = 8 * storedColumnWidthPixels(c.widthChars, 100) * 0.75;
        const double body = a4().bodyWidth(c.landscape);
        SCOPED_TRACE(::testing::Message() << c.widthChars << (c.landscape ? " landscape" : " portrait"));
        EXPECT_EQ(l.landscape, c.landscape);
        if (c.scaled) {
            EXPECT_LT(l.scale, 1);
            EXPECT_NEAR(width * l.scale, body, 0.01); // fills the width exactly
        } else {
            EXPECT_DOUBLE_EQ(l.scale, 1);
        }
    }
}

TEST(PrintLayout, ALongSheetBreaksBetweenRowsAndKeepsAMergedBlockOnOnePage)
{
    Workbook wb;
    const int s = wb.addSheet("表");
    Sheet& sh = wb.sheet(s);
    sh.defaultRowHeight = 20;
    for (int r = 1; r <= 100; ++r)
        put(wb, s, r, 1, QString::number(r));
    // 741.2 pt of body hold 36 rows of 20.25 pt (27 px); rows 36..40 are one merged block.
    sh.merges.push_back({36, 1, 40, 1});
    const SheetPrintLayout l = layoutSheetForPrint(wb, s, a4());
    const double body = a4().bodyHeight(false);
    ASSERT_GE(l.pageCount(), 3);
    EXPECT_EQ(l.rows[l.pageStarts[1]], 36); // not 37, inside the block
    int printed = 0;
    for (int p = 0; p < l.pageCount(); ++p) {
        double height = 0;
        for (int i = l.pageStarts[p]; i < l.pageEnd(p); ++i)
            height += l.rowHeightPoints(i);
        EXPECT_LE(height, body) << "page " << p;
        EXPECT_GT(l.pageEnd(p), l.pageStarts[p]);
        printed += l.pageEnd(p) - l.pageStarts[p];
    }
    EXPECT_EQ(printed, 100); // each row once
}

TEST(PrintLayout, ASheetALittleTooLongIsShrunkOntoOnePageALongOneIsNot)
{
    // 741.2 pt of portrait body; rows of 20.25 pt. A quarter smaller at most holds
    // 741.2 / 0.75 = 988 pt, 48 rows.
    struct Case {
        int rows;
        int pages;
    };
    for (const Case c : {Case{36, 1}, Case{40, 1}, Case{48, 1}, Case{49, 2}, Case{100, 3}}) {
        Workbook wb;
        const int s = wb.addSheet("表");
        wb.sheet(s).defaultRowHeight = 20;
        for (int r = 1; r <= c.rows; ++r)
            put(wb, s, r, 1, QString::number(r));
        const SheetPrintLayout l = layoutSheetForPrint(wb, s, a4());
        EXPECT_EQ(l.pageCount(), c.pages) << c.rows << " rows";
        if (c.pages == 1)
            EXPECT_GE(l.scale, kLeastShrinkOntoOnePage) << c.rows;
        else
            EXPECT_EQ(l.scale, 1) << c.rows;
    }
}

TEST(PrintLayout, ARowTallerThanThePageGetsAPageOfItsOwn)
{
    Workbook wb;
    const int s = wb.addSheet("表");
    for (int r = 1; r <= 3; ++r)
        put(wb, s, r, 1, "x");
    wb.sheet(s).rowHeights[2] = 409; // the largest height a file may give
    PrintPaper small = a4();
    small.portraitHeight = 300;
    const SheetPrintLayout l = layoutSheetForPrint(wb, s, small);
    EXPECT_EQ(l.pageStarts, (std::vector<int>{0, 1, 2}));
}

TEST(PrintLayout, TheDeliveredTemplatesKeepTheirOrientationAndHideTheirCopyColumns)
{
    Workbook wb;
    QString error;
    ASSERT_TRUE(readXlsx(TestProgramFolder::builtProgramDir() + "/report2007_1.xlsx", wb, &error))
        << error.toStdString();
    const int balance = wb.findSheet("资产负债表");
    const int income = wb.findSheet("利润表");
    ASSERT_GT(balance, 0);
    EXPECT_TRUE(wb.sheet(balance).landscape);
    EXPECT_FALSE(wb.sheet(income).landscape);
    const SheetPrintLayout l = layoutSheetForPrint(wb, balance, a4());
    EXPECT_EQ(l.columns, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8})); // A..H, not the copies beyond
    EXPECT_LT(l.rows.back(), kFirstControlRow);
}
