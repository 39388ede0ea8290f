// Whole workbooks written as .xls and read back through xlrd.
#include "XlsReadBack.h"

#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace orlimet;
using namespace orlimet::test;

namespace {

// Raw cell set-up: the cached value is given, so these tests do not depend on the engine.
void put(Workbook& wb, int sheet, int row, int col, const Value& v, const QString& formula = {}, int style = 0)
{
    Cell& c = wb.sheet(sheet).cellAt(row, col);
    c.value = v;
    c.formula = formula;
    c.style = style;
}

class XlsWorkbookTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(XlsWorkbookTest, KeepsSheetsValuesFormulasAndCachedResults)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("资产负债表"));
    wb.addSheet(QStringLiteral("利润表"));
    put(wb, 1, 1, 1, Value::text(QStringLiteral("项目 Item")));
    put(wb, 1, 1, 2, Value::number(1234.5));
    put(wb, 1, 2, 2, Value::number(42));
    put(wb, 1, 3, 2, Value::number(-0.07));      // no RK form: a NUMBER record
    put(wb, 1, 4, 2, Value::number(1e300));
    put(wb, 1, 5, 2, Value::number(-123456789012.25));
    put(wb, 1, 6, 2, Value::boolean(true));
    put(wb, 1, 7, 2, Value::error(ErrorValue::Div0));
    put(wb, 1, 1, 3, Value::number(1276.5), QStringLiteral("B1+B2"));
    put(wb, 1, 2, 3, Value::text(QStringLiteral("正数")), QStringLiteral("IF(B2>0,\"正数\",\"负数\")"));
    put(wb, 1, 3, 3, Value::boolean(true), QStringLiteral("B2>0"));
    put(wb, 1, 4, 3, Value::error(ErrorValue::Div0), QStringLiteral("1/0"));
    put(wb, 1, 5, 3, Value::number(20), QStringLiteral("利润表!A1*2"));
    put(wb, 1, 6, 3, Value::text(QString()), QStringLiteral("\"\""));
    put(wb, 2, 1, 1, Value::number(10));
    put(wb, 2, 1, 2, Value::number(1276.5), QStringLiteral("SUM('资产负债表'!B1:B2)"));
    wb.setActiveSheet(2);

    const XlsWriteResult r = writeXlsWorkbook(wb, path("whole.xls"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.lostFormulas.empty());

    const QJsonObject book = readBackXls(path("whole.xls"));
    ASSERT_EQ(book["sheets"].toArray().size(), 2);
    const QJsonObject s1 = sheetOf(book, 0), s2 = sheetOf(book, 1);
    EXPECT_EQ(s1["name"].toString(), QStringLiteral("资产负债表"));
    EXPECT_EQ(s2["name"].toString(), QStringLiteral("利润表"));

    EXPECT_EQ(cellOf(s1, 1, 1)["value"].toString(), QStringLiteral("项目 Item"));
    const struct { int row; double value; } numbers[] = {
        {1, 1234.5}, {2, 42}, {3, -0.07}, {4, 1e300}, {5, -123456789012.25}};
    for (const auto& n : numbers)
        EXPECT_EQ(cellOf(s1, n.row, 2)["value"].toDouble(), n.value) << "row " << n.row;
    EXPECT_EQ(cellOf(s1, 6, 2)["type"].toString(), "bool");
    EXPECT_EQ(cellOf(s1, 7, 2)["value"].toString(), "#DIV/0!");

    // Cached results of every kind, and the formulas themselves are there.
    EXPECT_EQ(cellOf(s1, 1, 3)["value"].toDouble(), 1276.5);
    EXPECT_EQ(cellOf(s1, 2, 3)["value"].toString(), QStringLiteral("正数"));
    EXPECT_EQ(cellOf(s1, 3, 3)["type"].toString(), "bool");
    EXPECT_TRUE(cellOf(s1, 3, 3)["value"].toBool());
    EXPECT_EQ(cellOf(s1, 4, 3)["value"].toString(), "#DIV/0!");
    EXPECT_EQ(cellOf(s1, 5, 3)["value"].toDouble(), 20);
    EXPECT_EQ(cellOf(s1, 6, 3)["value"].toString(), QString());
    EXPECT_EQ(s1["formulas"].toArray().size(), 6);
    EXPECT_EQ(s2["formulas"].toArray(), QJsonArray({"1,2"}));
    EXPECT_EQ(cellOf(s2, 1, 2)["value"].toDouble(), 1276.5);
    EXPECT_EQ(book["records"]["SUPBOOK"].toInt(), 1);
    EXPECT_EQ(book["records"]["EXTERNSHEET"].toInt(), 1);
}

TEST_F(XlsWorkbookTest, KeepsFormatsLayoutAndProtection)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("格式"));
    Style bold;
    bold.font.bold = true;
    bold.numberFormat = QStringLiteral("0.00");
    Style fancy;
    fancy.font.italic = true;
    fancy.font.color = 0xFF123456;     // not in the default palette
    fancy.font.size = 14;
    fancy.filled = true;
    fancy.fillColor = 0xFFABCDEF;      // neither
    fancy.left = fancy.right = fancy.top = fancy.bottom = BorderLine{BorderStyle::Thin, 0xFF000000};
    fancy.hAlign = HAlign::Center;
    fancy.vAlign = VAlign::Center;
    fancy.wrap = true;
    fancy.numberFormat = QStringLiteral("#,##0.00;[Red]-#,##0.00");
    Style open;
    open.locked = false;
    open.hidden = true;
    open.numberFormat = QStringLiteral("@");
    const int boldId = wb.styles().intern(bold), fancyId = wb.styles().intern(fancy),
              openId = wb.styles().intern(open);
    put(wb, 1, 1, 1, Value::number(1.5), {}, boldId);
    put(wb, 1, 1, 2, Value::number(-2500), {}, fancyId);
    put(wb, 1, 1, 3, Value(), {}, openId); // styled but empty: kept as a blank cell
    Sheet& s = wb.sheet(1);
    s.columnWidths[2] = 20;
    s.hiddenColumns.insert(4);
    s.rowHeights[3] = 30;
    s.hiddenRows.insert(5);
    s.isProtected = true;
    s.merges.push_back({10, 1, 11, 3});
    for (int i = 0; i < 1100; ++i) // more than one MERGEDCELLS record holds
        s.merges.push_back({100 + i, 5, 100 + i, 6});

    ASSERT_TRUE(writeXlsWorkbook(wb, path("formats.xls")).ok);
    const QJsonObject book = readBackXls(path("formats.xls"));
    const QJsonObject sheet = sheetOf(book, 0);

    const QJsonObject xfBold = xfOf(book, cellOf(sheet, 1, 1));
    EXPECT_TRUE(fontOf(book, xfBold)["bold"].toBool());
    EXPECT_EQ(fontOf(book, xfBold)["name"].toString(), QStringLiteral("宋体"));
    EXPECT_EQ(xfBold["format"].toString(), "0.00");

    const QJsonObject xfFancy = xfOf(book, cellOf(sheet, 1, 2));
    const QJsonObject font = fontOf(book, xfFancy);
    EXPECT_TRUE(font["italic"].toBool());
    EXPECT_FALSE(font["bold"].toBool());
    EXPECT_EQ(font["height"].toInt(), 280);
    EXPECT_EQ(font["colour"].toArray(), QJsonArray({0x12, 0x34, 0x56}));
    EXPECT_EQ(xfFancy["pattern"].toInt(), 1);
    EXPECT_EQ(xfFancy["fill"].toArray(), QJsonArray({0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(xfFancy["borders"].toArray(), QJsonArray({1, 1, 1, 1}));
    EXPECT_EQ(xfFancy["borderColour"].toArray(), QJsonArray({0, 0, 0}));
    EXPECT_EQ(xfFancy["hAlign"].toInt(), 2);
    EXPECT_EQ(xfFancy["vAlign"].toInt(), 1);
    EXPECT_TRUE(xfFancy["wrap"].toBool());
    EXPECT_EQ(xfFancy["format"].toString(), "#,##0.00;[Red]-#,##0.00");
    EXPECT_TRUE(xfFancy["locked"].toBool());

    const QJsonObject blank = cellOf(sheet, 1, 3);
    EXPECT_EQ(blank["type"].toString(), "blank");
    EXPECT_FALSE(xfOf(book, blank)["locked"].toBool());
    EXPECT_TRUE(xfOf(book, blank)["formulaHidden"].toBool());
    EXPECT_EQ(xfOf(book, blank)["format"].toString(), "@");

    EXPECT_EQ(sheet["colWidths"]["2"].toInt(), 20 * 256);
    EXPECT_EQ(sheet["hiddenCols"].toArray(), QJsonArray({4}));
    EXPECT_EQ(sheet["rowHeights"]["3"].toInt(), 600);
    EXPECT_EQ(sheet["hiddenRows"].toArray(), QJsonArray({5}));
    EXPECT_TRUE(sheet["protected"].toBool());
    const QJsonArray merges = sheet["merges"].toArray();
    EXPECT_EQ(merges.size(), 1101);
    EXPECT_TRUE(merges.contains(QJsonArray({10, 11, 1, 3})));
    EXPECT_TRUE(merges.contains(QJsonArray({1199, 1199, 5, 6})));
    EXPECT_EQ(book["records"]["PALETTE"].toInt(), 1);
}

// 3,000 distinct Chinese strings and one very long text overflow an SST record many times.
TEST_F(XlsWorkbookTest, LongSharedStringTableSurvivesContinueRecords)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("长表"));
    for (int i = 0; i < 3000; ++i)
        put(wb, 1, i + 1, 1, Value::text(QStringLiteral("第%1行：营业收入合计").arg(i)));
    put(wb, 1, 1, 2, Value::text(QStringLiteral("Latin text repeated ").repeated(50))); // compressed form
    const QString longText = QStringLiteral("一二三四五六七八九十").repeated(1000); // 20,000 bytes
    put(wb, 1, 2, 2, Value::text(longText));
    put(wb, 1, 3, 2, Value::text(longText), QStringLiteral("B2")); // a STRING record with CONTINUE

    ASSERT_TRUE(writeXlsWorkbook(wb, path("long.xls")).ok);
    const QJsonObject book = readBackXls(path("long.xls"));
    const QJsonObject sheet = sheetOf(book, 0);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(cellOf(sheet, i + 1, 1)["value"].toString(), QStringLiteral("第%1行：营业收入合计").arg(i)) << i;
    EXPECT_EQ(cellOf(sheet, 1, 2)["value"].toString(), QStringLiteral("Latin text repeated ").repeated(50));
    EXPECT_EQ(cellOf(sheet, 2, 2)["value"].toString(), longText);
    EXPECT_EQ(cellOf(sheet, 3, 2)["value"].toString(), longText);
    EXPECT_GE(book["records"]["CONTINUE_00FC"].toInt(), 8);
}

TEST_F(XlsWorkbookTest, FormulaWithoutBiff8FormKeepsItsValueAndIsReported)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("表"));
    put(wb, 1, 1, 1, Value::number(5));
    put(wb, 1, 1, 2, Value::number(7), QStringLiteral("XLOOKUPX(A1)"));
    QString manyArgs = QStringLiteral("SUM(A1");
    for (int i = 0; i < 30; ++i)
        manyArgs += QStringLiteral(",A1");
    put(wb, 1, 2, 2, Value::number(155), manyArgs + QLatin1Char(')')); // 31 arguments: BIFF8 allows 30
    put(wb, 1, 3, 2, Value::text(QStringLiteral("ok")), QStringLiteral("IF(A1>1,\"ok\")"));

    const XlsWriteResult r = writeXlsWorkbook(wb, path("lost.xls"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.lostFormulas.size(), 2u);
    EXPECT_EQ(r.lostFormulas[0].sheet, 1);
    EXPECT_EQ(r.lostFormulas[0].cellKey, cellKey(1, 2));
    EXPECT_EQ(r.lostFormulas[0].reason, QStringLiteral("function without BIFF8 form: XLOOKUPX"));
    EXPECT_EQ(r.lostFormulas[1].sheet, 1);
    EXPECT_EQ(r.lostFormulas[1].cellKey, cellKey(2, 2));
    EXPECT_EQ(r.lostFormulas[1].reason, QStringLiteral("wrong number of arguments for SUM"));
    const QJsonObject sheet = sheetOf(readBackXls(path("lost.xls")), 0);
    EXPECT_EQ(cellOf(sheet, 1, 2)["value"].toDouble(), 7);
    EXPECT_EQ(cellOf(sheet, 2, 2)["value"].toDouble(), 155);
    EXPECT_EQ(sheet["formulas"].toArray(), QJsonArray({"3,2"}));
}

TEST_F(XlsWorkbookTest, UnwritableTargetIsAnErrorAndLeavesNoFile)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("表"));
    put(wb, 1, 1, 1, Value::number(1));

    const QString missingFolder = path("没有的目录/out.xls");
    XlsWriteResult r = writeXlsWorkbook(wb, missingFolder);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("无法保存文件"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("out.xls")));
    EXPECT_FALSE(QFile::exists(missingFolder));

    // The target is a folder: nothing may be left beside it either.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.xls")));
    r = writeXlsSheetValuesOnly(wb, 1, path("taken.xls"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"taken.xls"});
}

TEST_F(XlsWorkbookTest, ContentBeyondTheFormatsLimitsIsAnError)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("大表"));
    Style filled;
    filled.filled = true;
    put(wb, 1, 1, 300, Value(), {}, wb.styles().intern(filled));
    ASSERT_TRUE(writeXlsWorkbook(wb, path("big.xls")).ok) << "a format alone beyond the limits is left out";
    put(wb, 1, 70000, 1, Value::number(1));
    const XlsWriteResult r = writeXlsWorkbook(wb, path("big.xls"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("大表"))) << r.error.toStdString();
    EXPECT_EQ(cellOf(sheetOf(readBackXls(path("big.xls")), 0), 70000, 1), QJsonObject()) << "the older file stays";
}

TEST_F(XlsWorkbookTest, TabNamesAreRepairedAndReferencesFollowThem)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("收入/支出"));
    wb.addSheet(QStringLiteral("汇总"));
    put(wb, 1, 1, 1, Value::number(4));
    put(wb, 2, 1, 1, Value::number(8), QStringLiteral("'收入/支出'!A1*2"));
    ASSERT_TRUE(writeXlsWorkbook(wb, path("names.xls")).ok);
    const QJsonObject book = readBackXls(path("names.xls"));
    EXPECT_EQ(sheetOf(book, 0)["name"].toString(), QStringLiteral("收入_支出"));
    EXPECT_EQ(sheetOf(book, 1)["formulas"].toArray(), QJsonArray({"1,1"}));
    EXPECT_EQ(wb.sheet(1).name(), QStringLiteral("收入/支出")); // the model keeps its name
}

#ifdef Q_OS_UNIX
TEST_F(XlsWorkbookTest, ReplacesOnlyRegularFilesAndNeverWritesThroughLinks)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("表"));
    put(wb, 1, 1, 1, Value::number(3));

    // A device or pipe under the name is refused and stays what it was (a rename
    // would have put a file in place of /dev/full when run as root).
    const QString fifo = path("pipe.xls");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    XlsWriteResult r = writeXlsWorkbook(wb, fifo);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("不是普通文件"))) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    if (QFileInfo(QStringLiteral("/dev/full")).exists()) {
        r = writeXlsWorkbook(wb, QStringLiteral("/dev/full"));
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());
    }

    // A link under the name is refused: in a shared folder it could point at any file of
    // ours. The link and its target stay as they were.
    const QString real = path("real.xls");
    QFile(real).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(real, path("link.xls")));
    r = writeXlsWorkbook(wb, path("link.xls"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("符号链接"))) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(path("link.xls")).isSymLink());
    EXPECT_EQ(QFileInfo(real).size(), 0);
}
#endif

TEST_F(XlsWorkbookTest, ReplacesAnExistingFile)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("表"));
    put(wb, 1, 1, 1, Value::number(2));
    QFile old(path("same.xls"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100000, 'x'));
    old.close();
    ASSERT_TRUE(writeXlsWorkbook(wb, path("same.xls")).ok);
    EXPECT_EQ(cellOf(sheetOf(readBackXls(path("same.xls")), 0), 1, 1)["value"].toDouble(), 2);
}

} // namespace
