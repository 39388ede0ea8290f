#include "workbook/TypedEntry.h"
#include "workbook/Value.h"
#include "workbook/Workbook.h"

#include <gtest/gtest.h>

using namespace orlimet;

TEST(TypedEntry, RecognisesNumbersAsAUserTypesThem)
{
    struct Case { const char* text; bool ok; double value; };
    const Case cases[] = {
        {"12", true, 12}, {" -3.5 ", true, -3.5}, {".5", true, 0.5}, {"1.5E3", true, 1500},
        {"10%", true, 0.1}, {"1,234.5", true, 1234.5}, {"1,2", false, 0}, {"12a", false, 0},
        {"", false, 0}, {"0123", true, 123}, {"+7", true, 7}, {"1e", false, 0},
        // As Chinese input methods in full-width mode and accountants type them.
        {"１２３", true, 123}, {"－500", true, -500}, {"＋12", true, 12}, {"１，２３４．５", true, 1234.5},
        {"1，234", true, 1234}, {"12．5", true, 12.5}, {"５０％", true, 0.5}, {"\u3000１２\u3000", true, 12},
        {"(500)", true, -500}, {"（500）", true, -500}, {"（１，０００．５）", true, -1000.5}, {"−8", true, -8},
        {" ( 7 ) ", true, -7}, {"(0)", true, 0},
        // Text that must stay text.
        {"1-3", false, 0}, {"abc", false, 0}, {"12元", false, 0}, {"１，２", false, 0}, {"(-5)", false, 0},
        {"(5", false, 0}, {"()", false, 0}, {"1 2", false, 0}, {"1e999", false, 0}, {"2026-12-15", false, 0},
        {"10²", false, 0}, {"①", false, 0},
    };
    for (const auto& c : cases) {
        double d = -1;
        EXPECT_EQ(parseTypedNumber(QString::fromUtf8(c.text), &d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        }
    }
}

TEST(NumberText, FifteenDigitsNoGroupingExponentOutsideTheDecimalRange)
{
    const struct { double value; const char* text; } cases[] = {
        {1234.5, "1234.5"},
        {-0.001, "-0.001"},
        {0.1 + 0.2, "0.3"},
        {100, "100"},
        {-0.5, "-0.5"},
        {0.0001, "0.0001"},
        {1e-5, "1E-05"},
        {-1.5e-7, "-1.5E-07"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {1e20, "1E+20"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {1234567890123456789.0, "1.23456789012346E+18"},
        {-2.5e100, "-2.5E+100"},
        {1.0000001, "1.0000001"},
        {3175541.96999999, "3175541.96999999"},
        {-0.0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberToText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(Workbook, EntryAsTypedKeepsTextInTextFormattedCells)
{
    Workbook wb;
    const int s = wb.addSheet(QStringLiteral("基本信息表"));
    Style text;
    text.numberFormat = QStringLiteral("@");
    wb.sheet(s).cellAt(4, 3).style = wb.styles().intern(text);
    wb.enter(s, 4, 3, QStringLiteral("01012345678"));
    wb.enter(s, 5, 3, QStringLiteral("01012345678"));
    EXPECT_EQ(wb.sheet(s).cell(4, 3)->value, Value::text(QStringLiteral("01012345678")));
    EXPECT_EQ(wb.sheet(s).cell(5, 3)->value, Value::number(1012345678));
}

TEST(Workbook, DropDownIdsAndSelections)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("a"));
    const int id = wb.createDropDown(1, 2, 8, 3, 15);
    ASSERT_GT(id, 0);
    wb.addDropDownItem(id, QStringLiteral("国税"));
    wb.addDropDownItem(id, QStringLiteral("地税"));
    EXPECT_EQ(wb.dropDownSelection(id), -1);
    wb.setDropDownSelection(id, 1);
    EXPECT_EQ(wb.dropDownSelection(id), 1);
    wb.setDropDownSelection(id, 5);
    EXPECT_EQ(wb.dropDownSelection(id), -1);
    EXPECT_EQ(wb.dropDownSelection(id + 1), -1);
}

TEST(Workbook, DropDownIdsAreNotReusedAfterANewLoad)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("a"));
    const int old = wb.createDropDown(1, 2, 2, 3, 15);
    Workbook loaded;
    loaded.addSheet(QStringLiteral("b"));
    wb.replaceContent(loaded);
    const int fresh = wb.createDropDown(1, 2, 8, 3, 15);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(wb.dropDown(old), nullptr);
}
