#include "GridFixture.h"

#include "workbook/grid/GridView.h"

#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>

#include <xlsxwriter.h>

using namespace orlimet;
using orlimet::test::GridTest;

namespace {
// Two sheets as a template author would make them: a merged title, a hidden control
// row, a wide first column, a formatted number and a protected second sheet.
void writeSmallTemplate(const QString& path)
{
    lxw_workbook* wb = workbook_new(path.toUtf8().constData());
    lxw_worksheet* s1 = workbook_add_worksheet(wb, "基本信息表");
    lxw_worksheet* s2 = workbook_add_worksheet(wb, "资产负债表");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    worksheet_merge_range(s1, 0, 0, 0, 3, "基本信息", nullptr);
    worksheet_set_column(s1, 0, 0, 30, nullptr);
    worksheet_write_number(s1, 4, 2, 1234.5, money);
    worksheet_write_string(s1, 5049, 0, "4", nullptr);
    lxw_row_col_options hidden = {};
    hidden.hidden = 1;
    worksheet_set_row_opt(s1, 5049, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_write_formula_num(s2, 2, 2, "=基本信息表!C5*2", nullptr, 2469);
    worksheet_protect(s2, nullptr, nullptr);
    workbook_close(wb);
}
} // namespace

TEST_F(GridTest, LoadReplacesTheWorkbookAndShowsItsFirstSheet)
{
    buildTwoSheets();
    const int oldDropDown = book.CreateSheetObject(10, 2, 2, 3, 15);
    book.ViewOptionD(true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xlsx"));
    writeSmallTemplate(path);

    ASSERT_TRUE(book.LoadWorkbook(path)) << book.LastError().toStdString();
    EXPECT_EQ(book.SheetCount(), 2);
    EXPECT_EQ(book.ActiveSheet(), 1);
    EXPECT_EQ(book.tabBar()->tabText(1), QStringLiteral("资产负债表"));
    EXPECT_EQ(book.CellText(5, 3), QStringLiteral("1,234.50"));
    EXPECT_EQ(book.SheetCellText(2, 3, 3), QStringLiteral("2469"));
    EXPECT_EQ(book.dropDownCombo(oldDropDown), nullptr);
    EXPECT_FALSE(book.ViewOptionD()); // switches start afresh with a new workbook

    GridView* v = book.view();
    EXPECT_EQ(v->columnSpan(0, 0), 4);
    EXPECT_TRUE(v->isRowHidden(5049));
    EXPECT_GT(v->columnWidth(0), 3 * v->columnWidth(1));

    // The loaded workbook is live: an entry recalculates the other sheet.
    book.CellText(5, 3, QStringLiteral("100"));
    EXPECT_EQ(book.SheetCellText(2, 3, 3), QStringLiteral("200"));
}

TEST_F(GridTest, LoadFailureKeepsTheWorkbookAndSaysWhy)
{
    buildTwoSheets();
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("bad.xlsx"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    for (const QString& path : {garbage, dir.filePath(QStringLiteral("missing.xlsx"))}) {
        EXPECT_FALSE(book.LoadWorkbook(path));
        EXPECT_FALSE(book.LastError().isEmpty());
        EXPECT_EQ(book.SheetCount(), 2);
        EXPECT_EQ(book.SheetCellText(1, 1, 1), QStringLiteral("纳税人"));
    }
}

TEST_F(GridTest, WriteWorkbookWritesAnExcelFileOfTypeElevenOnly)
{
    buildTwoSheets();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xls"));
    EXPECT_FALSE(book.WriteWorkbook(path, 5));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(book.WriteWorkbook(path, 11)) << book.LastError().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(4), QByteArray("\xD0\xCF\x11\xE0", 4)); // an OLE2 compound file
    EXPECT_TRUE(book.lostFormulas().empty());

    // A formula without an .xls form is passed on with its reason.
    book.workbook().setFormula(2, 9, 9, QStringLiteral("NOSUCHFN(1)"));
    ASSERT_TRUE(book.WriteWorkbook(path, 11));
    ASSERT_EQ(book.lostFormulas().size(), 1u);
    EXPECT_EQ(book.lostFormulas()[0].cellKey, cellKey(9, 9));
    EXPECT_FALSE(book.lostFormulas()[0].reason.isEmpty());
}
