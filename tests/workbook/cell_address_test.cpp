// Cell addresses: column letters both ways and the engine's references at the sheet's edges.
#include "workbook/CellAddress.h"

#include <gtest/gtest.h>

using namespace orlimet;

TEST(CellAddress, ColumnLettersReadInEitherCaseUpToThreeLetters)
{
    const std::pair<const char*, int> cases[] = {{"A", 1}, {"z", 26}, {"AA", 27}, {"iv", 256}, {"XFD", 16384},
                                                 {"ZZZ", 18278}, {"", 0}, {"AAAA", 0}, {"A1", 0}, {"$A", 0}};
    for (const auto& [letters, number] : cases) {
        EXPECT_EQ(columnNumberOfLetters(QString::fromLatin1(letters)), number) << letters;
        if (number > 0) {
            EXPECT_EQ(columnLetters(number), QString::fromLatin1(letters).toUpper()) << letters;
        }
    }
    EXPECT_EQ(columnNumberOfLetters(QStringLiteral("ÄB")), 0);
}

TEST(CellAddress, ReferencesStayInsideTheEngineSheet)
{
    int row = 0, col = 0;
    EXPECT_TRUE(parseCellReference(QStringLiteral("$XFD$1048576"), &row, &col));
    EXPECT_EQ(row, kMaxRows);
    EXPECT_EQ(col, kMaxColumns);
    for (const char* bad : {"XFE1", "A1048577", "A0", "C", "5", "C5x", "C 5"})
        EXPECT_FALSE(parseCellReference(QString::fromLatin1(bad), &row, &col)) << bad;

    int top = 0, left = 0, bottom = 0, right = 0;
    ASSERT_TRUE(parseRangeReference(QStringLiteral("D10:b5"), &top, &left, &bottom, &right));
    EXPECT_EQ((CellRange{top, left, bottom, right}), (CellRange{5, 2, 10, 4}));
    EXPECT_EQ(cellName(5, 3), QStringLiteral("C5"));
}
