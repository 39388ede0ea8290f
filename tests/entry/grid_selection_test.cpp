#include "entry/GridSelection.h"

#include <gtest/gtest.h>

using namespace orlimet;

TEST(GridSelectionText, AreasWholeRowsColumnsAndClipping)
{
    const auto areas = parseSelectionText(QStringLiteral("$C$5:$D$10,$E$6,$3:$4,$B:$C,$AA$2,$D$9:$B$7"));
    ASSERT_EQ(areas.size(), 6u);
    EXPECT_EQ(areas[0], (CellRange{5, 3, 10, 4}));
    EXPECT_EQ(areas[1], (CellRange{6, 5, 6, 5}));
    EXPECT_EQ(areas[2], (CellRange{3, 1, 4, kXlsMaxColumns}));
    EXPECT_EQ(areas[3], (CellRange{1, 2, kXlsMaxRows, 3}));
    EXPECT_EQ(areas[4], (CellRange{2, 27, 2, 27}));
    EXPECT_EQ(areas[5], (CellRange{7, 2, 9, 4})); // corners given in reverse

    // Beyond the sheet, malformed or mixed corners: left out, never an error.
    EXPECT_TRUE(parseSelectionText(QStringLiteral("$IW$1,$A$70000,$c$5,$C,$5,$C$5:$7,,$A$0,$1:$2:$3")).empty());
    const auto clipped = parseSelectionText(QStringLiteral("$IU$65535:$ZZ$99999999999"));
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_EQ(clipped[0], (CellRange{65535, 255, kXlsMaxRows, kXlsMaxColumns}));
}

TEST(GridPaste, BlockFromTheFirstCellOfTheSelection)
{
    const QString block = QStringLiteral("1\t2\r\n3\t4\r\n5\t6\r\n");
    for (const char* sel : {"$C$5", "$C$5:$F$9", "$C$5:$F$9,$A$1"}) {
        const auto writes = planPaste(block, QString::fromLatin1(sel));
        ASSERT_EQ(writes.size(), 6u) << sel;
        EXPECT_EQ(writes.front().row, 5);
        EXPECT_EQ(writes.front().column, 3);
        EXPECT_EQ(writes.back().row, 7);
        EXPECT_EQ(writes.back().column, 4);
        EXPECT_EQ(writes.back().text, "6");
    }
    EXPECT_TRUE(planPaste(QString(), "$C$5").empty());
    EXPECT_TRUE(planPaste(block, QString()).empty());

    // An empty field between two TABs is written as empty text.
    const auto gap = planPaste(QStringLiteral("1\t\t3\r\n"), "$A$1");
    ASSERT_EQ(gap.size(), 3u);
    EXPECT_EQ(gap[1].text, QString());
    EXPECT_EQ(gap[2].column, 3);
}

TEST(GridPaste, LineEndsOfEverySystemWithOrWithoutAFinalBreak)
{
    // Each text is pasted at C5; rows lists what lands, row by row, "|" between fields.
    struct Case { const char* text; QStringList rows; };
    const Case cases[] = {
        {"1\t2\r\n3\t4\r\n", {"1|2", "3|4"}},  // Windows programs
        {"1\t2\n3\t4\n", {"1|2", "3|4"}},        // Linux programs
        {"1\t2\r3\t4\r", {"1|2", "3|4"}},        // old Mac programs
        {"1\t2\n3\t4", {"1|2", "3|4"}},           // no final break: the last line counts
        {"1\t2\r\n3\t4", {"1|2", "3|4"}},
        {"1\r\n2\n3\r4", {"1", "2", "3", "4"}}, // mixed
        {"42", {"42"}},                           // a single value
        {"42\n", {"42"}},
        {"1\n\n3\n", {"1", "", "3"}},            // an empty line empties its cell
    };
    for (const Case& c : cases) {
        const auto writes = planPaste(QString::fromUtf8(c.text), "$C$5");
        QStringList rows;
        for (const CellWrite& w : writes) {
            ASSERT_GE(w.row, 5);
            ASSERT_GE(w.column, 3);
            while (rows.size() <= w.row - 5)
                rows.append(QString());
            QString& r = rows[w.row - 5];
            r += (w.column > 3 ? QStringLiteral("|") : QString()) + w.text;
        }
        EXPECT_EQ(rows, c.rows) << QString::fromUtf8(c.text).toUtf8().toPercentEncoding().constData();
    }
}

TEST(GridPaste, AnchorsBeyondColumnHAndNearTheSheetEdge)
{
    const auto far = planPaste(QStringLiteral("1\t2\r\n"), "$J$3");
    ASSERT_EQ(far.size(), 2u);
    EXPECT_EQ(far[0].column, 10);

    // Whole rows anchor in column A, whole columns in row 1.
    EXPECT_EQ(planPaste(QStringLiteral("1\r\n"), "$4:$6").front().column, 1);
    EXPECT_EQ(planPaste(QStringLiteral("1\r\n"), "$C:$D").front().row, 1);

    // Fields past the last column or row are dropped, the rest lands.
    const auto edge = planPaste(QStringLiteral("1\t2\t3\r\n4\t5\t6\r\n"),
                                QStringLiteral("$IU$%1").arg(kXlsMaxRows));
    ASSERT_EQ(edge.size(), 2u);
    for (const CellWrite& w : edge) {
        EXPECT_LE(w.column, kXlsMaxColumns);
        EXPECT_LE(w.row, kXlsMaxRows);
    }
    EXPECT_TRUE(planPaste(QStringLiteral("1\r\n"), "$IW$1").empty());
}

TEST(GridSelectionSum, CellsOfEveryAreaAndWholeLines)
{
    Sheet s;
    s.cellAt(3, 2).value = Value::number(1);
    s.cellAt(3, 3).value = Value::number(2.5);
    s.cellAt(4, 2).value = Value::text("abc");
    s.cellAt(4, 3).value = Value::number(-0.5);
    s.cellAt(6, 5).value = Value::number(10);
    s.cellAt(60000, 200).value = Value::number(1000);
    s.cellAt(7, 9).value = Value::boolean(true);

    EXPECT_DOUBLE_EQ(selectionSum(s, parseSelectionText("$B$3:$C$4,$E$6")), 13);
    EXPECT_DOUBLE_EQ(selectionSum(s, parseSelectionText("$B$3,$B$3")), 2); // counted per area
    EXPECT_DOUBLE_EQ(selectionSum(s, parseSelectionText("$3:$4")), 3);
    EXPECT_DOUBLE_EQ(selectionSum(s, parseSelectionText("$GR:$GR")), 1000);
    EXPECT_DOUBLE_EQ(selectionSum(s, parseSelectionText("$A$1:$IV$65536")), 1014);
    EXPECT_DOUBLE_EQ(selectionSum(s, parseSelectionText("$I$7")), 1);
    EXPECT_DOUBLE_EQ(selectionSum(s, parseSelectionText("$ZZZZ$1,junk")), 0);
}

TEST(GridSelectionSum, Text)
{
    EXPECT_EQ(selectionSumText(1234.5), QStringLiteral("求和=1234.5"));
    EXPECT_EQ(selectionSumText(0.1 + 0.2), QStringLiteral("求和=0.3"));
    EXPECT_EQ(selectionSumText(123456789012.25), QStringLiteral("求和=123456789012.25"));
    EXPECT_EQ(selectionSumText(1234.5, QLatin1Char(',')), QStringLiteral("求和=1234,5"));
    EXPECT_EQ(selectionSumText(-3), QStringLiteral("求和=-3"));
}

#include "entry/ReportEntryController.h"

TEST(EntryKeyRules, DeleteBecomesBackspaceAndOnlyCtrlCCopies)
{
    struct Case { int key, shift, keyAfter; bool copy; };
    const Case cases[] = {{46, 0, 8, false}, {46, 2, 8, false}, {67, 2, 67, true},
                          {67, 3, 67, false}, {67, 0, 67, false}, {86, 2, 86, false}};
    for (const Case& c : cases) {
        int key = c.key;
        EXPECT_EQ(applyEntryKeyRules(key, c.shift), c.copy) << c.key << "/" << c.shift;
        EXPECT_EQ(key, c.keyAfter);
    }
}
