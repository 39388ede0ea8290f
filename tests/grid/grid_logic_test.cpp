#include "workbook/Workbook.h"
#include "workbook/CellAddress.h"
#include "workbook/grid/CopyText.h"
#include "workbook/grid/FormatColor.h"
#include "workbook/grid/GridMetrics.h"
#include "workbook/grid/KeyCodes.h"

#include <gtest/gtest.h>

using namespace orlimet;

TEST(CellAddress, ColumnLettersAcrossLetterCountBoundaries)
{
    const std::pair<int, const char*> cases[] = {{1, "A"}, {8, "H"}, {26, "Z"}, {27, "AA"},
                                                 {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {0, ""}};
    for (const auto& [col, letters] : cases)
        EXPECT_EQ(columnLetters(col), QString::fromLatin1(letters)) << col;
}

TEST(CellAddress, AreasAsAbsoluteReferences)
{
    struct Case { CellRange area; const char* text; };
    const Case cases[] = {
        {{5, 3, 5, 3}, "$C$5"},
        {{5, 3, 10, 4}, "$C$5:$D$10"},
        {{1, 3, 100, 3}, "$C:$C"},      // every row of a 100-row sheet
        {{3, 1, 5, 26}, "$3:$5"},       // every column of a 26-column sheet
        {{1, 1, 100, 26}, "$A$1:$Z$100"}, // the whole sheet stays an area
    };
    for (const auto& c : cases)
        EXPECT_EQ(areaReference(c.area, 100, 26), QString::fromLatin1(c.text));
    EXPECT_EQ(selectionReference({{2, 2, 3, 3}, {6, 5, 6, 5}}), QStringLiteral("$B$2:$C$3,$E$6"));
    EXPECT_EQ(selectionReference({}), QString());
}

TEST(CopyText, RowsEndWithCrLfAndCellsKeepTheBlockShape)
{
    Workbook wb;
    const int s = wb.addSheet(QStringLiteral("表"));
    wb.setValue(s, 1, 1, Value::text(QStringLiteral("项目")));
    wb.setValue(s, 1, 2, Value::number(1234.5));
    wb.setValue(s, 2, 2, Value::text(QStringLiteral("a\tb\r\nc")));
    EXPECT_EQ(copyText(wb, s, {1, 1, 2, 3}), QStringLiteral("项目\t1234.5\t\r\n\ta b  c\t\r\n"));
    EXPECT_EQ(copyText(wb, 7, {1, 1, 1, 1}), QString());
}

TEST(KeyCodes, QtKeysMapToVirtualKeyCodesAndBack)
{
    struct Case { int qt; Qt::KeyboardModifiers mods; int code; };
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, 46}, {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Return, Qt::NoModifier, 13}, {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_C, Qt::ControlModifier, 67}, {Qt::Key_F2, Qt::NoModifier, 113},
        {Qt::Key_Down, Qt::NoModifier, 40},   {Qt::Key_5, Qt::KeypadModifier, 101},
        {Qt::Key_Percent, Qt::ShiftModifier, '5'}, {Qt::Key_Shift, Qt::ShiftModifier, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(virtualKeyCode(c.qt, c.mods), c.code) << c.qt;
    for (int code : {8, 9, 13, 27, 37, 40, 46, 65, 90, 48, 113})
        EXPECT_EQ(virtualKeyCode(qtKeyForVirtualKey(code), Qt::NoModifier), code) << code;
    EXPECT_EQ(shiftState(Qt::ControlModifier), 2);
    EXPECT_EQ(shiftState(Qt::ControlModifier | Qt::ShiftModifier), 3);
    EXPECT_EQ(shiftState(Qt::AltModifier | Qt::KeypadModifier), 4);
    EXPECT_EQ(modifiersForShiftState(3), Qt::ControlModifier | Qt::ShiftModifier);
}

TEST(GridMetrics, SheetUnitsScaleWithZoom)
{
    EXPECT_EQ(columnWidthPixels(8.43, 100), 64);
    EXPECT_EQ(columnWidthPixels(8.43, 70), 45);
    EXPECT_EQ(columnWidthPixels(0, 100), 0);
    // A file's width 9.140625 is the default column with its padding: the same 64 px.
    EXPECT_EQ(storedColumnWidthPixels(9.140625, 100), 64);
    EXPECT_EQ(storedColumnWidthPixels(28.7109375, 100), 201);
    EXPECT_EQ(rowHeightPixels(14.25, 100), 19);
    EXPECT_EQ(rowHeightPixels(15, 200), 40);
    EXPECT_EQ(fontPixels(11, 70), 10);
    EXPECT_EQ(fontPixels(1, 10), 1);
    EXPECT_EQ(clampZoom(5), kMinZoomPercent);
    EXPECT_EQ(clampZoom(1000), kMaxZoomPercent);
}

TEST(FormatColor, TheSectionThatShowsTheValueGivesItsColour)
{
    const QString fmt = QStringLiteral("#,##0.00;[Red]-#,##0.00;[Blue]\"零\";[Color3]@");
    EXPECT_FALSE(formatColor(fmt, Value::number(5)).isValid());
    EXPECT_EQ(formatColor(fmt, Value::number(-5)), QColor(Qt::red));
    EXPECT_EQ(formatColor(fmt, Value::number(0)), QColor(Qt::blue));
    EXPECT_EQ(formatColor(fmt, Value::text(QStringLiteral("x"))), QColor(Qt::red)); // Color3 is red
    EXPECT_EQ(formatColor(QStringLiteral("[Green]0"), Value::number(-1)), QColor(Qt::green));
    EXPECT_EQ(formatColor(QStringLiteral("[>100][Magenta]0;0"), Value::number(200)), QColor(Qt::magenta));
    // Brackets and separators inside quotes are text, not sections or colours.
    EXPECT_FALSE(formatColor(QStringLiteral("\"[Red];\"0;0"), Value::number(1)).isValid());
    EXPECT_FALSE(formatColor(QStringLiteral("[$¥-804]#,##0"), Value::number(1)).isValid());
    EXPECT_FALSE(formatColor(QStringLiteral("General"), Value::error(ErrorValue::Div0)).isValid());
}
