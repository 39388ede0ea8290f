// One-sheet copies holding values only.
#include "XlsReadBack.h"

#include "workbook/Workbook.h"
#include "workbook/xls/XlsWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orlimet;
using namespace orlimet::test;

namespace {

TEST(XlsValuesOnly, CopiesOneSheetWithValuesFormatsAndNoProtection)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("基本信息"));
    wb.addSheet(QStringLiteral("资产负债表"));
    wb.addSheet(QStringLiteral("利润表"));
    Style bold;
    bold.font.bold = true;
    bold.numberFormat = QStringLiteral("#,##0.00");
    const int boldId = wb.styles().intern(bold);
    Sheet& s = wb.sheet(2);
    s.isProtected = true;
    s.columnWidths[1] = 30;
    s.merges.push_back({1, 1, 1, 3});
    s.cellAt(1, 1).value = Value::text(QStringLiteral("资产负债表"));
    s.cellAt(2, 1).value = Value::number(100);
    Cell& sum = s.cellAt(3, 1);
    sum.formula = QStringLiteral("A2*2+利润表!A1");
    sum.value = Value::number(203);
    sum.style = boldId;
    Cell& label = s.cellAt(4, 1);
    label.formula = QStringLiteral("IF(A3>0,\"盈利\",\"亏损\")");
    label.value = Value::text(QStringLiteral("盈利"));
    Cell& unsupported = s.cellAt(5, 1);
    unsupported.formula = QStringLiteral("NOSUCHFUNCTION(1)");
    unsupported.value = Value::number(9);
    wb.sheet(3).cellAt(1, 1).value = Value::number(3);
    wb.setActiveSheet(3);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("T_2009_2_01_ZCFZB_.xls"));
    const XlsWriteResult r = writeXlsSheetValuesOnly(wb, 2, file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.lostFormulas.empty()); // nothing to lose when only values are written

    const QJsonObject book = readBackXls(file);
    ASSERT_EQ(book["sheets"].toArray().size(), 1);
    const QJsonObject sheet = sheetOf(book, 0);
    EXPECT_EQ(sheet["name"].toString(), QStringLiteral("资产负债表"));
    EXPECT_TRUE(sheet["formulas"].toArray().isEmpty());
    EXPECT_FALSE(sheet["protected"].toBool());
    EXPECT_EQ(book["records"]["SUPBOOK"].toInt(), 0);
    EXPECT_EQ(cellOf(sheet, 2, 1)["value"].toDouble(), 100);
    EXPECT_EQ(cellOf(sheet, 3, 1)["value"].toDouble(), 203);
    EXPECT_EQ(cellOf(sheet, 4, 1)["value"].toString(), QStringLiteral("盈利"));
    EXPECT_EQ(cellOf(sheet, 5, 1)["value"].toDouble(), 9);
    const QJsonObject xf = xfOf(book, cellOf(sheet, 3, 1));
    EXPECT_TRUE(fontOf(book, xf)["bold"].toBool());
    EXPECT_EQ(xf["format"].toString(), "#,##0.00");
    EXPECT_EQ(sheet["colWidths"]["1"].toInt(), 30 * 256);
    // One merge; built by append, since clang reads a braced array of one array as a copy.
    QJsonArray merges;
    merges.append(QJsonArray({1, 1, 1, 3}));
    EXPECT_EQ(sheet["merges"].toArray(), merges);

    // The source workbook is untouched.
    EXPECT_TRUE(wb.sheet(2).isProtected);
    EXPECT_TRUE(wb.sheet(2).cell(3, 1)->hasFormula());
}

TEST(XlsValuesOnly, UnknownSheetIsAnError)
{
    Workbook wb;
    wb.addSheet(QStringLiteral("表"));
    QTemporaryDir dir;
    const XlsWriteResult r = writeXlsSheetValuesOnly(wb, 2, dir.filePath(QStringLiteral("x.xls")));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.xls"))));
}

} // namespace
