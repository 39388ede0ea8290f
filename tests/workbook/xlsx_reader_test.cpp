#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"
#include "TestPrinters.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

using namespace orlimet;

namespace {

QString fixture(const char* name)
{
    return QStringLiteral(ORLIMET_FIXTURES "/") + QString::fromUtf8(name);
}

Value valueAt(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    return c ? c->value : Value();
}

QString formulaAt(const Workbook& wb, int sheet, int row, int col)
{
    const Cell* c = wb.sheet(sheet).cell(row, col);
    return c ? c->formula : QString();
}

} // namespace

TEST(XlsxReader, ReadsValuesStringsAndSharedFormulasOfAHandWrittenPackage)
{
    Workbook wb;
    QString error;
    ASSERT_TRUE(readXlsx(fixture("handmade.xlsx"), wb, &error)) << error.toStdString();
    ASSERT_EQ(wb.sheetCount(), 2);
    EXPECT_EQ(wb.sheet(1).name(), QStringLiteral("数据"));
    EXPECT_EQ(wb.sheet(2).name(), QStringLiteral("Other 'Sheet"));
    EXPECT_EQ(wb.activeSheet(), 2);

    EXPECT_EQ(valueAt(wb, 1, 1, 1), Value::text(QStringLiteral("内联")));
    EXPECT_EQ(valueAt(wb, 1, 1, 2), Value::number(1.5));
    EXPECT_EQ(valueAt(wb, 1, 1, 3), Value::boolean(true));
    EXPECT_EQ(valueAt(wb, 1, 1, 4), Value::error(ErrorValue::Div0));
    EXPECT_EQ(valueAt(wb, 1, 1, 5), Value::text(QStringLiteral("ok")));
    EXPECT_EQ(formulaAt(wb, 1, 1, 5), QStringLiteral("\"o\"&\"k\""));
    EXPECT_EQ(valueAt(wb, 1, 1, 6), Value::text(QStringLiteral("合计 "))) << "runs joined, phonetic text left out";
    EXPECT_EQ(valueAt(wb, 1, 1, 7), Value::text(QStringLiteral("line\ntwo")));
    EXPECT_EQ(valueAt(wb, 1, 1, 8), Value::number(8));

    // Cells without a reference follow the previous one.
    EXPECT_EQ(valueAt(wb, 1, 2, 1), Value::number(10));
    EXPECT_EQ(valueAt(wb, 1, 2, 3), Value::number(30));
    EXPECT_EQ(valueAt(wb, 1, 2, 7), Value::text(QStringLiteral("资产")));

    EXPECT_EQ(formulaAt(wb, 1, 3, 1), QStringLiteral("A2*2"));
    EXPECT_EQ(formulaAt(wb, 1, 3, 3), QStringLiteral("C2*2"));
    EXPECT_EQ(formulaAt(wb, 1, 6, 4), QStringLiteral("SUM($A$2:A4)+'Other ''Sheet'!B3&\"A1\""));

    // Cells and rows off the sheet are dropped, not allocated.
    EXPECT_EQ(wb.sheet(1).lastRow(), 7);
    EXPECT_EQ(wb.sheet(1).lastColumn(), 8);
}

TEST(XlsxReader, ReadsLayoutProtectionStylesAndValidations)
{
    Workbook wb;
    QString error;
    ASSERT_TRUE(readXlsx(fixture("handmade.xlsx"), wb, &error)) << error.toStdString();
    const Sheet& s = wb.sheet(1);
    EXPECT_EQ(s.zoomPercent, 70);
    EXPECT_FALSE(s.showGridLines);
    EXPECT_EQ(s.currentRow, 2);
    EXPECT_EQ(s.currentColumn, 2);
    EXPECT_DOUBLE_EQ(s.columnWidth(1), 20.5);
    EXPECT_TRUE(s.hiddenColumns.count(2) && s.hiddenColumns.count(3));
    EXPECT_DOUBLE_EQ(s.rowHeight(5), 30);
    EXPECT_TRUE(s.hiddenRows.count(5));
    EXPECT_TRUE(s.isProtected);
    EXPECT_FALSE(wb.sheet(2).isProtected);
    ASSERT_EQ(s.merges.size(), 1u) << "a one-cell merge is no merge";
    EXPECT_EQ(s.merges[0], (CellRange{8, 1, 8, 3}));

    const Style& styled = wb.styleOf(1, 1, 2);
    EXPECT_EQ(styled.numberFormat, QStringLiteral("#,##0.00;[Red]-#,##0.00"));
    EXPECT_EQ(styled.font.name, QStringLiteral("黑体"));
    EXPECT_TRUE(styled.font.bold);
    EXPECT_FALSE(styled.font.italic);
    EXPECT_DOUBLE_EQ(styled.font.size, 14);
    EXPECT_EQ(styled.font.color, 0xFFFF0000u) << "alpha byte of the file ignored";
    EXPECT_TRUE(styled.filled);
    EXPECT_EQ(styled.fillColor, 0xFFFFFF00u) << "indexed colour 13";
    EXPECT_EQ(styled.left.style, BorderStyle::Thin);
    EXPECT_EQ(styled.right.style, BorderStyle::Medium);
    EXPECT_EQ(styled.top.style, BorderStyle::Double);
    EXPECT_EQ(styled.bottom.style, BorderStyle::Dashed);
    EXPECT_EQ(styled.hAlign, HAlign::Center);
    EXPECT_EQ(styled.vAlign, VAlign::Top);
    EXPECT_TRUE(styled.wrap);
    EXPECT_FALSE(styled.locked);

    const Style& plain = wb.styleOf(1, 1, 1);
    EXPECT_TRUE(plain.locked) << "no protection element means locked";
    EXPECT_FALSE(plain.filled);
    EXPECT_EQ(plain.font.name, QStringLiteral("Calibri"));
    EXPECT_TRUE(wb.styleOf(1, 7, 2).hidden);
    EXPECT_TRUE(wb.styleOf(1, 7, 2).locked);
    EXPECT_EQ(wb.styleOf(1, 20, 2), styled) << "column style for cells never written";

    EXPECT_EQ(cellDisplayText(wb, 1, 7, 1), QStringLiteral("-1,234.50"));
    EXPECT_EQ(cellDisplayText(wb, 1, 2, 5), QStringLiteral("12.50%")) << "built-in format 10";
    EXPECT_EQ(cellDisplayText(wb, 1, 2, 6), QStringLiteral("2010/1/1")) << "built-in format 14";
    EXPECT_EQ(wb.styleOf(1, 2, 7).numberFormat, QStringLiteral("@")) << "built-in format 49";

    ASSERT_EQ(s.validations.size(), 3u) << "only list validations";
    EXPECT_EQ(s.validations[0].items, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")}));
    ASSERT_EQ(s.validations[0].ranges.size(), 2u);
    EXPECT_EQ(s.validations[0].ranges[1], (CellRange{11, 4, 12, 4}));
    EXPECT_TRUE(s.validations[1].items.isEmpty());
    EXPECT_EQ(s.validations[1].sourceFormula, QStringLiteral("$A$1:$A$3"));
    EXPECT_EQ(s.validations[2].sourceFormula, QStringLiteral("'Other ''Sheet'!$B$1:$B$2")) << "extension block";
    EXPECT_EQ(s.validations[2].ranges[0], (CellRange{10, 7, 10, 7}));
}

// The same report written by openpyxl and saved again by LibreOffice Calc.
class XlsxFromOtherWriters : public ::testing::TestWithParam<const char*> {};

TEST_P(XlsxFromOtherWriters, ReadsTheReport)
{
    Workbook wb;
    QString error;
    ASSERT_TRUE(readXlsx(fixture(GetParam()), wb, &error)) << error.toStdString();
    ASSERT_EQ(wb.sheetCount(), 2);
    EXPECT_EQ(wb.sheet(2).name(), QStringLiteral("资产负债表"));
    EXPECT_EQ(wb.activeSheet(), 2);
    const Sheet& s = wb.sheet(2);
    EXPECT_EQ(valueAt(wb, 2, 5, 1), Value::text(QStringLiteral("货币资金")));
    EXPECT_EQ(valueAt(wb, 2, 6, 3), Value::number(250.5));
    EXPECT_EQ(formulaAt(wb, 2, 7, 3), QStringLiteral("SUM(C5:C6)"));
    EXPECT_EQ(valueAt(wb, 2, 5051, 1), Value::text(QStringLiteral("3-4,7-8")));
    EXPECT_TRUE(s.hiddenRows.count(5050));
    EXPECT_FALSE(s.hiddenRows.count(5051));
    EXPECT_NEAR(s.rowHeight(3), 28, 0.3);
    EXPECT_NEAR(s.columnWidth(1), 30, 0.1);
    EXPECT_TRUE(s.isProtected);
    ASSERT_EQ(s.merges.size(), 1u);
    EXPECT_EQ(s.merges[0], (CellRange{1, 1, 1, 4}));

    const Style& title = wb.styleOf(2, 1, 1);
    EXPECT_TRUE(title.font.bold);
    EXPECT_EQ(title.font.color, 0xFF0000FFu);
    EXPECT_EQ(title.hAlign, HAlign::Center);
    EXPECT_TRUE(title.wrap);
    const Style& input = wb.styleOf(2, 5, 3);
    EXPECT_FALSE(input.locked);
    EXPECT_TRUE(input.filled);
    EXPECT_EQ(input.fillColor, 0xFFCCFFFFu);
    EXPECT_EQ(input.bottom.style, BorderStyle::Thin);
    EXPECT_TRUE(wb.styleOf(2, 7, 3).locked);
    EXPECT_EQ(cellDisplayText(wb, 2, 6, 3), QStringLiteral("250.50"));

    ASSERT_EQ(s.validations.size(), 1u);
    EXPECT_EQ(s.validations[0].items, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
}

INSTANTIATE_TEST_SUITE_P(Writers, XlsxFromOtherWriters, ::testing::Values("openpyxl.xlsx", "libreoffice.xlsx"));

TEST(XlsxReader, ReadsWhatLibxlsxwriterWrites)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("w.xlsx")).toUtf8();
    lxw_workbook* book = workbook_new(path.constData());
    lxw_worksheet* a = workbook_add_worksheet(book, "基本信息表");
    lxw_worksheet* b = workbook_add_worksheet(book, "利润表");
    lxw_format* unlocked = workbook_add_format(book);
    format_set_unlocked(unlocked);
    format_set_num_format(unlocked, "#,##0.00");
    worksheet_write_number(b, 4, 2, 1200, unlocked);
    worksheet_write_formula_num(b, 5, 2, "=C5*2", nullptr, 2400);
    worksheet_write_string(b, 5049, 0, "2", nullptr);
    lxw_row_col_options hidden = {1, 0, 0};
    worksheet_set_row_opt(b, 5049, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
    worksheet_set_column(b, 0, 0, 40, nullptr);
    worksheet_protect(b, nullptr, nullptr);
    worksheet_set_zoom(b, 70);
    worksheet_set_landscape(b);
    char guo[] = "国税", di[] = "地税";
    char* items[] = {guo, di, nullptr};
    lxw_data_validation dv = {};
    dv.validate = LXW_VALIDATION_TYPE_LIST;
    dv.value_list = items;
    worksheet_data_validation_cell(a, 8, 2, &dv);
    worksheet_activate(b);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    Workbook wb;
    QString error;
    ASSERT_TRUE(readXlsx(QString::fromUtf8(path), wb, &error)) << error.toStdString();
    EXPECT_EQ(wb.activeSheet(), 2);
    EXPECT_EQ(cellDisplayText(wb, 2, 5, 3), QStringLiteral("1,200.00"));
    EXPECT_FALSE(wb.styleOf(2, 5, 3).locked);
    EXPECT_EQ(formulaAt(wb, 2, 6, 3), QStringLiteral("C5*2"));
    EXPECT_EQ(valueAt(wb, 2, 5050, 1), Value::text(QStringLiteral("2")));
    EXPECT_TRUE(wb.sheet(2).hiddenRows.count(5050));
    EXPECT_TRUE(wb.sheet(2).isProtected);
    EXPECT_FALSE(wb.sheet(1).isProtected);
    EXPECT_EQ(wb.sheet(2).zoomPercent, 70);
    EXPECT_TRUE(wb.sheet(2).landscape);
    EXPECT_FALSE(wb.sheet(1).landscape); // pageSetup orientation="portrait"
    EXPECT_NEAR(wb.sheet(2).columnWidth(1), 40.7, 0.1);
    ASSERT_EQ(wb.sheet(1).validations.size(), 1u);
    EXPECT_EQ(wb.sheet(1).validations[0].items, (QStringList{QStringLiteral("国税"), QStringLiteral("地税")}));
    EXPECT_EQ(wb.sheet(1).validations[0].ranges[0], (CellRange{9, 3, 9, 3}));
}

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A ZIP holding the given parts, for packages that are broken on purpose.
QByteArray zipOf(const std::vector<std::pair<const char*, QByteArray>>& parts, const QString& path)
{
    int err = 0;
    zip_t* z = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    std::vector<QByteArray> keep;
    for (const auto& p : parts) {
        keep.push_back(p.second);
        zip_source_t* s = zip_source_buffer(z, keep.back().constData(), static_cast<zip_uint64_t>(keep.back().size()), 0);
        zip_file_add(z, p.first, s, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    return readAll(path);
}

} // namespace

TEST(XlsxReader, RefusesBrokenFilesAndKeepsTheWorkbook)
{
    QTemporaryDir dir;
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString p = dir.filePath(QString::fromUtf8(name));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    };
    const QByteArray good = readAll(fixture("handmade.xlsx"));
    const QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                            "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    const QByteArray oneSheet = "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>";
    const QString zipPath = dir.filePath(QStringLiteral("parts.zip"));

    struct Case { const char* name; QString path; const char* message; };
    const Case cases[] = {
        {"missing file", dir.filePath(QStringLiteral("none.xlsx")), "找不到文件"},
        {"not a zip", write("garbage.xlsx", QByteArray(3000, 'x')), "文件不是有效的工作簿：不是 ZIP 格式"},
        {"empty file", write("empty.xlsx", QByteArray()), "文件不是有效的工作簿"},
        {"compound file", write("old.xls", QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\0')),
         "文件不是有效的工作簿：这是 .xls 格式"},
        {"truncated", write("cut.xlsx", good.left(good.size() / 2)), "文件不是有效的工作簿"},
        {"no workbook part", write("nowb.xlsx", zipOf({{"a.txt", "x"}}, zipPath)), "文件不是有效的工作簿：缺少 xl/workbook.xml"},
        {"no sheets", write("nosheets.xlsx", zipOf({{"xl/workbook.xml", "<workbook><sheets/></workbook>"}}, zipPath)),
         "文件不是有效的工作簿：没有工作表"},
        {"malformed workbook", write("badwb.xlsx", zipOf({{"xl/workbook.xml", "<workbook><sheets"}}, zipPath)),
         "文件不是有效的工作簿：xl/workbook.xml 无法解析"},
        {"sheet part missing", write("nosheet.xlsx", zipOf({{"xl/workbook.xml", oneSheet}, {"xl/_rels/workbook.xml.rels", rels}}, zipPath)),
         "文件不是有效的工作簿：缺少 xl/worksheets/sheet1.xml"},
        {"malformed styles", write("badstyles.xlsx", zipOf({{"xl/workbook.xml", oneSheet}, {"xl/styles.xml", "<styleSheet><cellXfs"}}, zipPath)),
         "文件不是有效的工作簿：xl/styles.xml 无法解析"},
        {"malformed sheet", write("badsheet.xlsx", zipOf({{"xl/workbook.xml", oneSheet}, {"xl/_rels/workbook.xml.rels", rels},
                                                          {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row"}}, zipPath)),
         "文件不是有效的工作簿：工作表“S”无法读取"},
    };

    Workbook wb;
    const int s = wb.addSheet(QStringLiteral("原有"));
    wb.setValue(s, 1, 1, Value::number(42));
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(readXlsx(c.path, wb, &error)) << c.name;
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << error.toStdString();
        ASSERT_EQ(wb.sheetCount(), 1) << c.name;
        EXPECT_EQ(wb.sheet(1).name(), QStringLiteral("原有"));
        EXPECT_EQ(valueAt(wb, 1, 1, 1), Value::number(42));
    }
}

TEST(XlsxReader, HugeDimensionsAndStrayAttributesDoNotHurt)
{
    QTemporaryDir dir;
    const QByteArray rels = "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"/xl/worksheets/sheet1.xml\"/>"
                            "<Relationship Id=\"rId2\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>";
    const QByteArray sheet = "<worksheet><dimension ref=\"A1:XFD1048576\"/>"
                             "<cols><col min=\"1\" max=\"999999\" width=\"3\"/></cols><sheetData>"
                             "<row r=\"-4\"><c r=\"A1\"><v>1</v></c></row>"
                             "<row r=\"1048576\" ht=\"abc\"><c r=\"XFD1048576\" s=\"99\"><v>2</v></c><c r=\"1A\"><v>3</v></c>"
                             "<c r=\"A1048577\"><v>4</v></c><c r=\"B1048576\" t=\"b\"/><c r=\"C1048576\"><v>1e999x</v></c></row>"
                             "</sheetData><mergeCells><mergeCell ref=\"A1:ZZZZ9\"/></mergeCells></worksheet>";
    const QByteArray styles = "<styleSheet><cellXfs><xf fontId=\"7\" fillId=\"-3\" borderId=\"9\" numFmtId=\"4000\"/></cellXfs></styleSheet>";
    const QString path = dir.filePath(QStringLiteral("huge.xlsx"));
    zipOf({{"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
           {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", sheet}, {"xl/styles.xml", styles}},
          path);
    Workbook wb;
    QString error;
    ASSERT_TRUE(readXlsx(path, wb, &error)) << error.toStdString();
    EXPECT_EQ(valueAt(wb, 1, 1048576, 16384), Value::number(2));
    EXPECT_EQ(wb.styleOf(1, 1048576, 16384).numberFormat, QStringLiteral("General"));
    EXPECT_TRUE(valueAt(wb, 1, 1048576, 2).isEmpty());
    EXPECT_TRUE(valueAt(wb, 1, 1048576, 3).isEmpty());
    EXPECT_EQ(wb.sheet(1).columnWidths.size(), 16384u);
    EXPECT_TRUE(wb.sheet(1).merges.empty());
}

namespace {

// A one-sheet package around the given sheet part (and shared strings, when given).
QString packageWith(const QTemporaryDir& dir, const char* name, const QByteArray& sheetXml,
                    const QByteArray& sharedStrings = QByteArray(), int tabs = 1)
{
    QByteArray workbook = "<workbook><sheets>";
    for (int i = 1; i <= tabs; ++i)
        workbook += "<sheet name=\"S" + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    workbook += "</sheets></workbook>";
    QByteArray rels = "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!sharedStrings.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    std::vector<std::pair<const char*, QByteArray>> parts = {
        {"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", sheetXml}};
    if (!sharedStrings.isEmpty())
        parts.push_back({"xl/sharedStrings.xml", sharedStrings});
    const QString path = dir.filePath(QString::fromUtf8(name));
    zipOf(parts, path);
    return path;
}

QByteArray sheetOf(const QByteArray& rows, const QByteArray& before = QByteArray())
{
    return "<worksheet>" + before + "<sheetData>" + rows + "</sheetData></worksheet>";
}

} // namespace

// Packages of a few hundred KB that inflate to gigabytes or minutes of work: refused
// in words before a document tree is built of them.
TEST(XlsxReader, RefusesPackagesThatWouldCostTooMuch)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {"element bomb", packageWith(dir, "elements.xlsx", sheetOf("<row r=\"1\">" + QByteArray("<x/>").repeated(1'600'000) + "</row>")),
         "元素过多"},
        {"inflated past the part limit", packageWith(dir, "inflated.xlsx", sheetOf(QByteArray(33 << 20, ' '))), "过大"},
        {"one part under sixty tabs", packageWith(dir, "tabs.xlsx", sheetOf("<row><c><v>1</v></c></row>"), {}, 60),
         "xl/worksheets/sheet1.xml 被多处重复引用"},
        {"20,000 whole-row column spans",
         packageWith(dir, "cols.xlsx", sheetOf({}, "<cols>" + QByteArray("<col min=\"1\" max=\"16384\" width=\"9\"/>").repeated(20'000) + "</cols>")),
         "列格式过多"},
        // Cells past the last column without a reference still count.
        {"cells past the last column",
         packageWith(dir, "wide.xlsx", sheetOf("<row r=\"1\"><c r=\"XFD1\"/>" + QByteArray("<c/>").repeated(600'000) + "</row>")),
         "单元格过多"},
    };
    Workbook wb;
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(readXlsx(c.path, wb, &error)) << c.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("文件不是有效的工作簿："))) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.name << ": " << error.toStdString();
        EXPECT_EQ(wb.sheetCount(), 0) << c.name;
    }
}

TEST(XlsxReader, ASharedStringThatPointsNowhereIsAnErrorNamingSheetAndCell)
{
    QTemporaryDir dir;
    const QByteArray sst = "<sst><si><t>一</t></si><si><t>二</t></si></sst>";
    struct Case {
        const char* name;
        QString path;
        const char* message; // empty: read, B2 holds "二"
    };
    const auto cellB2 = [](const char* v) { return sheetOf("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>" + QByteArray(v) + "</v></c></row>"); };
    const Case cases[] = {
        {"in range", packageWith(dir, "ok.xlsx", cellB2(" 1 "), sst), ""},
        {"past the table", packageWith(dir, "past.xlsx", cellB2("2"), sst), "工作表“S1”无法读取（单元格 B2 引用的共享字符串“2”不存在（共 2 个））"},
        {"not a number", packageWith(dir, "abc.xlsx", cellB2("abc"), sst), "单元格 B2 引用的共享字符串“abc”不存在"},
        {"negative", packageWith(dir, "neg.xlsx", cellB2("-1"), sst), "单元格 B2 引用的共享字符串“-1”不存在"},
        {"huge", packageWith(dir, "huge.xlsx", cellB2("99999999999999999999999"), sst), "单元格 B2 引用的共享字符串“99999999999999999999”不存在"},
        {"no shared strings part", packageWith(dir, "nosst.xlsx", cellB2("0")), "工作表“S1”无法读取（单元格 B2 引用共享字符串“0”，但文件没有共享字符串）"},
    };
    for (const Case& c : cases) {
        Workbook wb;
        QString error;
        const bool read = readXlsx(c.path, wb, &error);
        if (!*c.message) {
            ASSERT_TRUE(read) << c.name << ": " << error.toStdString();
            EXPECT_EQ(valueAt(wb, 1, 2, 2), Value::text(QStringLiteral("二")));
            continue;
        }
        EXPECT_FALSE(read) << c.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.name << ": " << error.toStdString();
    }
}

// Frozen rows come from a frozen pane only: a plain split measures twips and scrolls.
TEST(XlsxReader, ReadsTheFrozenRowsOfAFrozenPane)
{
    struct Case {
        const char* name;
        QByteArray view;
        int frozenRows;
    };
    const std::vector<Case> cases = {
        {"no pane", "<sheetView workbookViewId=\"0\"/>", 0},
        {"three rows frozen",
         "<sheetView workbookViewId=\"0\"><pane ySplit=\"3\" topLeftCell=\"A4\" activePane=\"bottomLeft\" state=\"frozen\"/>"
         "<selection pane=\"bottomLeft\" activeCell=\"C5\" sqref=\"C5\"/></sheetView>",
         3},
        {"rows and columns frozen, as Calc may write it",
         "<sheetView><pane xSplit=\"1\" ySplit=\"2\" topLeftCell=\"B3\" activePane=\"bottomRight\" state=\"frozenSplit\"/></sheetView>",
         2},
        {"only columns frozen", "<sheetView><pane xSplit=\"2\" topLeftCell=\"C1\" activePane=\"topRight\" state=\"frozen\"/></sheetView>", 0},
        {"a split that is not frozen", "<sheetView><pane ySplit=\"2400\" topLeftCell=\"A9\" activePane=\"bottomLeft\"/></sheetView>", 0},
        {"a split said to be one", "<sheetView><pane ySplit=\"600\" state=\"split\"/></sheetView>", 0},
        {"no number of rows", "<sheetView><pane ySplit=\"abc\" state=\"frozen\"/></sheetView>", 0},
        {"rows past the sheet", "<sheetView><pane ySplit=\"1e300\" state=\"frozen\"/></sheetView>", 1048576},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = packageWith(dir, "pane.xlsx", sheetOf("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                                                                   "<sheetViews>" + c.view + "</sheetViews>"));
        Workbook wb;
        QString error;
        ASSERT_TRUE(readXlsx(path, wb, &error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(wb.sheet(1).frozenRows, c.frozenRows) << c.name;
    }
}
