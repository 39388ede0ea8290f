// PDFs of the delivered 2007 template read back through poppler-utils: labels and typed
// amounts in their formats, header and page numbers, orientation, what never prints,
// the embedded font, and files left whole when writing fails. Set ORLIMET_PRINT_PDF_DIR
// to a folder to keep each PDF written (named after the test) for a look.
#include "PdfTools.h"
#include "TestProgramFolder.h"

#include "print/ui/ReportPrinter.h"
#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

const PrintHeader kHeader{"北方钢铁有限公司", "110105123456789", "2009", "1-12"};

class ReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(readXlsx(TestProgramFolder::builtProgramDir() + "/report2007_1.xlsx", wb, &error))
            << error.toStdString();
        balance = wb.findSheet("资产负债表");
        ASSERT_GT(balance, 0);
    }
    // The row whose column A reads label.
    int rowOf(int sheet, const QString& label)
    {
        for (int row = 1; row < 200; ++row)
            if (cellDisplayText(wb, sheet, row, 1).trimmed() == label)
                return row;
        ADD_FAILURE() << "no row " << label.toStdString();
        return 1;
    }
    PdfReadBack write(const std::vector<int>& sheets, const PrintHeader& header = kHeader)
    {
        const QString path = dir.filePath("out.pdf");
        const QString error = ReportPrinter::writePdf(wb, sheets, header, path);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        if (const QString keep = qEnvironmentVariable("ORLIMET_PRINT_PDF_DIR"); !keep.isEmpty()) {
            const QString name = QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
            QFile::remove(QDir(keep).filePath(name + ".pdf"));
            QFile::copy(path, QDir(keep).filePath(name + ".pdf"));
        }
        PdfReadBack r = readPdf(path);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        return r;
    }

    Workbook wb;
    int balance = 0;
    QTemporaryDir dir;
};

QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

TEST_F(ReportPdfTest, TheBalanceSheetPrintsItsLabelsAndAmountsInOrderUnderTheHeader)
{
    const int cash = rowOf(balance, "货币资金");
    const int notes = rowOf(balance, "应收票据");
    wb.enter(balance, cash, 3, "1234.5");
    wb.enter(balance, notes, 3, "-88");
    wb.enter(balance, notes, 4, "1000000");

    const PdfReadBack pdf = write({balance});
    ASSERT_FALSE(pdf.pages.isEmpty());
    const QString& text = pdf.pages[0];
    EXPECT_TRUE(text.contains(cellDisplayText(wb, balance, 1, 1))) << "title";
    ASSERT_GE(text.indexOf("货币资金"), 0) << text.toStdString();
    EXPECT_LT(text.indexOf("货币资金"), text.indexOf("应收票据"));
    EXPECT_TRUE(lineWith(text, "货币资金").contains("1,234.50")) << lineWith(text, "货币资金").toStdString();
    const QString notesLine = lineWith(text, "应收票据");
    EXPECT_TRUE(notesLine.contains("-88.00")) << notesLine.toStdString();
    EXPECT_TRUE(notesLine.contains("1,000,000.00")) << notesLine.toStdString();
    // The right-hand block of the sheet shares the rows of the left one.
    EXPECT_TRUE(lineWith(text, "货币资金").contains(cellDisplayText(wb, balance, cash, 5).trimmed()));
    // Every page under the header, numbered within the sheet.
    const int pages = pdf.pages.size();
    for (int page = 0; page < pages; ++page) {
        const QString t = withoutBlanks(pdf.pages[page]);
        EXPECT_TRUE(t.contains("纳税人名称：北方钢铁有限公司")) << page;
        EXPECT_TRUE(t.contains("纳税人编码：110105123456789")) << page;
        EXPECT_TRUE(t.contains("报表所属期：2009年1-12月")) << page;
        EXPECT_TRUE(t.contains(QString("第%1页共%2页").arg(page + 1).arg(pages))) << t.toStdString();
    }
    // The sheet continues on the next page: its last line is on the last page.
    EXPECT_TRUE(pdf.pages.last().contains(cellDisplayText(wb, balance, rowOf(balance, "资产总计"), 1).trimmed()));
}

TEST_F(ReportPdfTest, PagesTurnAsTheTemplateSaysAndTheChineseFontIsEmbedded)
{
    const int income = wb.findSheet("利润表");
    const PdfReadBack pdf = write({balance, income});
    ASSERT_GE(pdf.sizes.size(), 2u);
    for (size_t page = 0; page + 1 < pdf.sizes.size(); ++page)
        EXPECT_TRUE(pdf.landscape(page)) << page;
    EXPECT_FALSE(pdf.landscape(pdf.sizes.size() - 1));
    EXPECT_NEAR(std::max(pdf.sizes[0].width(), pdf.sizes[0].height()), 841.89, 1); // A4
    ASSERT_FALSE(pdf.fonts.empty());
    for (const PdfFont& f : pdf.fonts)
        EXPECT_TRUE(f.embedded) << f.name.toStdString();
    EXPECT_TRUE(std::any_of(pdf.fonts.begin(), pdf.fonts.end(),
                            [](const PdfFont& f) { return f.name.contains("WenQuanYi"); }));
}

TEST_F(ReportPdfTest, HiddenRowsHiddenColumnsAndControlCellsNeverPrint)
{
    Sheet& sh = wb.sheet(balance);
    const int hiddenRow = rowOf(balance, "应收票据");
    sh.hiddenRows.insert(hiddenRow);
    ASSERT_TRUE(sh.hiddenColumns.count(9)); // the first copy column of a ruled total
    wb.enter(balance, 5, 9, "隐藏列文字");
    wb.enter(balance, 5050, 2, "控制行文字");
    const QString directory = cellDisplayText(wb, balance, 5100, 1);
    ASSERT_FALSE(directory.isEmpty());

    const QString text = write({balance}).pages.join("\n");
    EXPECT_FALSE(text.contains("应收票据"));
    EXPECT_FALSE(text.contains("隐藏列文字"));
    EXPECT_FALSE(text.contains("控制行文字"));
    EXPECT_FALSE(text.contains(directory));
    EXPECT_TRUE(text.contains("货币资金"));
}

TEST_F(ReportPdfTest, ALongTaxpayerNameIsShortenedBeforeTheCodeAndThePeriod)
{
    PrintHeader header = kHeader;
    header.taxpayerName = QString("北方钢铁有限公司").repeated(20);
    const QString text = withoutBlanks(write({wb.findSheet("利润表")}, header).pages.value(0));
    EXPECT_TRUE(text.contains("纳税人名称：北方钢铁有限公司")) << text.toStdString();
    EXPECT_TRUE(text.contains("纳税人编码：110105123456789")) << text.toStdString();
    EXPECT_TRUE(text.contains("报表所属期：2009年1-12月")) << text.toStdString();
}

TEST_F(ReportPdfTest, ADropDownPrintsItsChosenItemInPlaceOfTheNumberBelow)
{
    const int basic = wb.findSheet("基本信息表");
    const int status = rowOf(basic, "营业状态");
    const int id = wb.createDropDown(basic, 2, status - 1, 3, 15);
    for (const char* item : {"正常营业", "停业"})
        wb.addDropDownItem(id, item);
    wb.setDropDownSelection(id, 1);
    wb.enter(basic, status, 3, "1"); // what a save stores under the box
    const QString line = lineWith(write({basic}).pages.join("\n"), "营业状态").trimmed();
    EXPECT_TRUE(line.endsWith("停业")) << line.toStdString();
}

TEST_F(ReportPdfTest, TheWholeSetGivesEachSheetItsOwnNumberedPages)
{
    std::vector<int> all;
    for (int s = 1; s <= wb.sheetCount(); ++s)
        all.push_back(s);
    const PdfReadBack pdf = write(all);
    int page = 0;
    for (int s : all) {
        const QString title = cellDisplayText(wb, s, 1, 1);
        ASSERT_LT(page, pdf.pages.size());
        EXPECT_TRUE(pdf.pages[page].contains(title)) << title.toStdString();
        EXPECT_EQ(pdf.landscape(page), wb.sheet(s).landscape) << title.toStdString();
        // A sheet's pages count from 1 again.
        const QRegularExpression number("第1页共(\\d+)页");
        const auto m = number.match(withoutBlanks(pdf.pages[page]));
        ASSERT_TRUE(m.hasMatch()) << pdf.pages[page].toStdString();
        const int pages = m.captured(1).toInt();
        for (int k = 1; k < pages; ++k)
            EXPECT_TRUE(withoutBlanks(pdf.pages[page + k]).contains(QString("第%1页共%2页").arg(k + 1).arg(pages)));
        page += pages;
    }
    EXPECT_EQ(page, pdf.pages.size());
}

TEST_F(ReportPdfTest, AFailedWriteSaysWhyAndLeavesNoFile)
{
    QFile blocker(dir.filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QDir(dir.path()).mkdir("taken.pdf");
    struct Case {
        QString path;
        QString reason;
    };
    const Case cases[] = {
        {dir.filePath("missing/out.pdf"), "不存在"},
        {dir.filePath("a-file/out.pdf"), "不是文件夹"},
        {dir.filePath("taken.pdf"), "已有同名的文件夹"},
    };
    const QStringList before = entries(dir.path());
    for (const Case& c : cases) {
        const QString error = ReportPrinter::writePdf(wb, {balance}, kHeader, c.path);
        EXPECT_TRUE(error.contains(c.reason)) << c.path.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(entries(dir.path()), before) << c.path.toStdString();
    }
}

TEST_F(ReportPdfTest, AFolderWithoutWritePermissionIsNamedAsTheReason)
{
    const QString locked = dir.filePath("locked");
    QDir(dir.path()).mkdir("locked");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(locked).isWritable())
        GTEST_SKIP() << "running with permission to write anywhere (root)";
    const QString error = ReportPrinter::writePdf(wb, {balance}, kHeader, locked + "/out.pdf");
    EXPECT_TRUE(error.contains("没有写入")) << error.toStdString();
    EXPECT_TRUE(entries(locked).isEmpty());
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(ReportPdfTest, AnExistingFileIsReplacedOnlyByACompletePdf)
{
    const QString path = dir.filePath("report.pdf");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older report");
    old.close();

    // Nothing to print: the write fails after it has begun, the older file stays.
    EXPECT_FALSE(ReportPrinter::writePdf(wb, {}, kHeader, path).isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older report"));
    old.close();
    EXPECT_EQ(entries(dir.path()), QStringList{"report.pdf"});

    EXPECT_TRUE(ReportPrinter::writePdf(wb, {balance}, kHeader, path).isEmpty());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().startsWith("%PDF"));
    EXPECT_EQ(entries(dir.path()), QStringList{"report.pdf"});
}
