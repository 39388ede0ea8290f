#include "workbook/CellTransfer.h"
#include "workbook/Workbook.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

using namespace orlimet;

namespace {

struct Book {
    Workbook wb;
    int info = wb.addSheet(QStringLiteral("基本信息表"));
    int balance = wb.addSheet(QStringLiteral("资产负债表"));

    void put(int sheet, int row, int col, const Value& v, const char* format = nullptr)
    {
        Cell& c = wb.sheet(sheet).cellAt(row, col);
        c.value = v;
        if (format) {
            Style s;
            s.numberFormat = QString::fromUtf8(format);
            c.style = wb.styles().intern(s);
        }
    }
    Value at(int sheet, int row, int col) const
    {
        const Cell* c = wb.sheet(sheet).cell(row, col);
        return c ? c->value : Value();
    }
};

} // namespace

TEST(CellTransfer, ReadsEveryCellOfARangeWithBlanksRemoved)
{
    Book b;
    b.put(b.balance, 5, 4, Value::text(QStringLiteral(" 1 2 ")));
    EXPECT_EQ(readRangeAsList(b.wb, b.balance, 5, 3, 6, 4), QStringLiteral("5,3,;5,4,12;6,3,;6,4,;"));

    b.put(b.balance, 5100, 1, Value::text(QStringLiteral("5101,1,5110,1")));
    const QString list = readNamedSheetRange(b.wb, QStringLiteral("资产负债表"), 5100, 1, 5100, 1);
    EXPECT_EQ(list, QStringLiteral("5100,1,5101,1,5110,1;"));
    EXPECT_EQ(list.mid(7).chopped(1), QStringLiteral("5101,1,5110,1"));
    EXPECT_EQ(readNamedSheetRange(b.wb, QStringLiteral("损益表"), 1, 1, 1, 1), QString());
    EXPECT_EQ(readRangeAsList(b.wb, 9, 1, 1, 1, 1), QString());
}

TEST(CellTransfer, ValuesTravelAsStoredNotAsShown)
{
    Book b;
    b.put(b.info, 1, 1, Value::number(1234.5), "#,##0.00");
    b.put(b.info, 1, 2, Value::number(1e20));
    b.put(b.info, 1, 3, Value::number(-0.001), "0%");
    b.put(b.info, 1, 4, Value::boolean(true));
    b.put(b.info, 1, 5, Value::error(ErrorValue::Div0));
    b.put(b.info, 1, 6, Value::text(QStringLiteral("甲;乙,丙")));
    Cell& formula = b.wb.sheet(b.info).cellAt(1, 7);
    formula.formula = QStringLiteral("A1*2");
    formula.value = Value::number(2469);
    EXPECT_EQ(readRangeAsList(b.wb, b.info, 1, 1, 1, 7),
              QStringLiteral("1,1,1234.5;1,2,1E+20;1,3,-0.001;1,4,TRUE;1,5,#DIV/0!;1,6,甲；乙,丙;1,7,2469;"));
}

TEST(CellValueList, ParsesEntriesAndSkipsMalformedOnes)
{
    struct Case { const char* list; std::vector<CellEntry> entries; };
    const Case cases[] = {
        {"", {}},
        {"5,3,100;", {{5, 3, "100"}}},
        {"5,3,;6,4,x;", {{5, 3, ""}, {6, 4, "x"}}},
        {"5100,1,5101,1,5110,1;", {{5100, 1, "5101,1,5110,1"}}},
        {"a,3,1;0,3,1;5,0,1;5,16385,1;1048577,1,1;-5,3,1;5,3;5;;7,8,ok;", {{7, 8, "ok"}}},
        {" 5,3,1;5, 3,1;", {}},
        {"5,3,1;6,3,12", {{5, 3, "1"}}},
    };
    for (const auto& c : cases) {
        std::vector<CellEntry> expected;
        for (const auto& e : c.entries)
            expected.push_back({e.row, e.column, QString::fromUtf8(e.value.toUtf8())});
        EXPECT_EQ(parseCellValueList(QString::fromUtf8(c.list)), expected) << c.list;
    }
}

TEST(CellValueList, ASemicolonInAValueCannotForgeAnEntry)
{
    const QString list = formatCellValueList({{5, 3, QStringLiteral("a;7,3,99")}, {6, 3, QStringLiteral("1,5")}});
    const auto entries = parseCellValueList(list);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (CellEntry{5, 3, QStringLiteral("a；7,3,99")}));
    EXPECT_EQ(entries[1], (CellEntry{6, 3, QStringLiteral("1,5")}));
}

TEST(CellTransfer, WritesOnlyIntoEmptyCellsAsTyped)
{
    Book b;
    b.put(b.balance, 5, 3, Value::number(0));
    b.put(b.balance, 6, 3, Value::text(QStringLiteral("   ")));
    Cell& blankFormula = b.wb.sheet(b.balance).cellAt(8, 3);
    blankFormula.formula = QStringLiteral("IF(C5=0,\"\",C5)");
    blankFormula.value = Value::text(QString());
    b.put(b.balance, 9, 3, Value(), "@");

    writeListToSheet(b.wb, b.balance, QStringLiteral("5,3,100;6,3,1.5E3;7,3,12%;8,3,7;9,3,007;10,3,;"));
    EXPECT_EQ(b.at(b.balance, 5, 3), Value::number(0)) << "a cell showing 0 keeps it";
    EXPECT_EQ(b.at(b.balance, 6, 3), Value::number(1500)) << "blanks only count as empty";
    EXPECT_EQ(b.at(b.balance, 7, 3), Value::number(0.12));
    EXPECT_EQ(b.wb.sheet(b.balance).cell(8, 3)->formula, QStringLiteral("IF(C5=0,\"\",C5)")) << "formulas stay";
    EXPECT_EQ(b.at(b.balance, 9, 3), Value::text(QStringLiteral("007"))) << "text cells keep leading zeros";
    EXPECT_EQ(b.wb.sheet(b.balance).cell(10, 3), nullptr) << "an empty value writes nothing";
    EXPECT_EQ(b.wb.activeSheet(), b.balance);
    EXPECT_EQ(b.wb.sheet(b.balance).currentRow, 10) << "but the cursor moves to its cell";
    EXPECT_EQ(b.wb.sheet(b.balance).currentColumn, 3);
}

TEST(CellTransfer, NamedSheetWritesAndLookups)
{
    Book b;
    const int dup = b.wb.addSheet(QStringLiteral("资产负债表"));
    EXPECT_EQ(findSheetByName(b.wb, QStringLiteral("资产负债表")), b.balance);
    EXPECT_EQ(findSheetByName(b.wb, QStringLiteral("资产负债表 ")), 0);
    EXPECT_EQ(findSheetByName(b.wb, QString()), 0);

    writeListToNamedSheet(b.wb, QStringLiteral("资产负债表"), QStringLiteral("3,3,5;"));
    EXPECT_EQ(b.at(b.balance, 3, 3), Value::number(5));
    EXPECT_TRUE(b.at(dup, 3, 3).isEmpty());

    writeListToNamedSheet(b.wb, QStringLiteral("无此表"), QStringLiteral("3,3,5;"));
    writeListToSheet(b.wb, 0, QStringLiteral("3,3,5;"));
    EXPECT_EQ(b.wb.activeSheet(), b.balance);
    EXPECT_TRUE(b.at(b.info, 3, 3).isEmpty());
}

TEST(CellTransfer, EmptyCellMeansNothingShown)
{
    Book b;
    b.put(b.info, 1, 1, Value::text(QStringLiteral("  ")));
    b.put(b.info, 1, 2, Value::number(0), "0;-0;;@");
    b.put(b.info, 1, 3, Value::number(0));
    EXPECT_TRUE(isCellEmpty(b.wb, b.info, 1, 1));
    EXPECT_TRUE(isCellEmpty(b.wb, b.info, 1, 2)) << "a zero its format hides";
    EXPECT_FALSE(isCellEmpty(b.wb, b.info, 1, 3));
    EXPECT_TRUE(isCellEmpty(b.wb, b.info, 2, 2));
}
