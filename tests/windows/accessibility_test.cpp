// What a screen reader gets from the report grid and the boxes around it: the table is
// named after its sheet, each cell after its line and column as well as its value.
#include "WindowsFixture.h"

#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QComboBox>
#include <QTest>

using namespace orlimet;

namespace {

class GridAccessibilityTest : public WindowsFixture {
protected:
    QAccessibleInterface* cell(int row, int col)
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(entry()->grid().view());
        if (!table || !table->tableInterface())
            return nullptr;
        return table->tableInterface()->cellAt(row - 1, col - 1);
    }
};

TEST_F(GridAccessibilityTest, CellsAreNamedByLineAndColumnAndTheTableBySheet)
{
    F1Book& grid = entry()->grid();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    struct Case {
        int sheet, row, col;
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {2, 5, 3, "货币资金，行次1，期末余额：空", "输入单元格"},
        {2, 5, 4, "货币资金，行次1，年初余额：空", "输入单元格"},
        {2, 5, 8, "短期借款，行次32，年初余额：空", "输入单元格"},
        {1, 4, 3, "登记注册类型代码，内容：空", "输入单元格"},
        {2, 5, 1, "资产：货币资金", "受保护单元格"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.ActiveSheet(c.sheet);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid.view());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->text(QAccessible::Name), grid.SheetName(c.sheet));
        QAccessibleInterface* a = cell(c.row, c.col);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(a->text(QAccessible::Description), QString::fromUtf8(c.description));
    }
    // A figure beside it is passed over on the way to the line's caption.
    grid.ActiveSheet(3);
    grid.SheetCellEntry(3, 4, 3, "500");
    EXPECT_EQ(cell(4, 4)->text(QAccessible::Name), "一、营业收入，行次1，上期金额：空");
    // The value is read with its line once typed.
    grid.ActiveSheet(2);
    grid.SheetCellEntry(2, 5, 3, "1234.5");
    // (Read from the model: without a screen reader running, Qt keeps the cell objects it
    // made before the sheet changed.)
    const QString named = grid.view()->model()->index(4, 2).data(Qt::AccessibleTextRole).toString();
    EXPECT_TRUE(named.startsWith("货币资金，行次1，期末余额：1,234.5")) << named.toStdString();
}

TEST_F(GridAccessibilityTest, ThePeriodBoxesHaveNamesOfTheirOwn)
{
    auto* year = child<QComboBox>(entry(), "CB_Year");
    auto* months = child<QComboBox>(entry(), "CB_Season");
    EXPECT_FALSE(months->accessibleName().isEmpty());
    EXPECT_NE(months->accessibleName(), year->accessibleName());
    EXPECT_NE(months->accessibleName(), "月");
}

} // namespace
