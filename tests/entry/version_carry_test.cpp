// "加载上期数据" in the year of a version switch, on the delivered templates: last year's
// figures land on the lines of the same meaning, several lines merged into one by a later
// format add up, a loss entered with the other sign changes its sign, and the figures
// that find no line are named.
#include "EntryFixture.h"
#include "TemplateLines.h"

#include "entry/EntryTexts.h"
#include "workbook/xlsx/XlsxReader.h"

#include <QFile>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class VersionCarryTest : public EntryTest {
protected:
    VersionCarryTest()
    {
        for (const char* file : {"report2007_1.xlsx", "report2005_1.xlsx", "report2019_1.xlsx", "report2013_1.xlsx",
                                 "line_meanings.txt"}) {
            QFile::remove(folder_.filePath(file));
            EXPECT_TRUE(folder_.copyFromProgramDir(file)) << file;
        }
        entry_->readTemplate = readXlsx;
    }
    // The row of a line in a delivered template's sheet.
    int row(const char* file, const QString& sheet, int line)
    {
        Workbook wb;
        EXPECT_TRUE(readXlsx(folder_.filePath(file), wb, nullptr));
        const int r = lineRow(wb, wb.findSheet(sheet), line);
        EXPECT_GT(r, 0) << file << " line " << line;
        return r;
    }
    QString at(const QString& sheet, int line, int column)
    {
        return cell(wb_.findSheet(sheet), lineRow(wb_, wb_.findSheet(sheet), line), column);
    }
    void loadInto(const QString& year, const QString& period)
    {
        entry_->open();
        ui_.clearCalls();
        entry_->fields().yearText = year;
        entry_->fields().periodText = period;
        entry_->loadPrevious();
    }
    const QString bs = QStringLiteral("资产负债表");
    const QString is = QStringLiteral("利润表");
};

TEST_F(VersionCarryTest, A2007YearCarriesIntoA2019YearByMeaning)
{
    addTaxpayer("T100", "钢铁厂", "1", "7"); // 2019年版, 工业企业
    const char* v2007 = "report2007_1.xlsx";
    storePeriod("T100", "2009", "4", "2007", bs,
                {{row(v2007, bs, 1), 3, "500"},    // 货币资金
                 {row(v2007, bs, 6), 3, "1"},      // 应收利息 ┐
                 {row(v2007, bs, 7), 3, "2"},      // 应收股利 ├ 其他应收款 of 2019
                 {row(v2007, bs, 8), 3, "30"},     // 其他应收款 ┘
                 {row(v2007, bs, 13), 3, "70"},    // 可供出售金融资产: no line of that meaning
                 {row(v2007, bs, 18), 3, "900"},   // 固定资产 ┐ 固定资产 of 2019
                 {row(v2007, bs, 21), 3, "-4"},    // 固定资产清理 ┘
                 {row(v2007, bs, 12), 3, "603"},   // 流动资产合计: a total, computed anew
                 {row(v2007, bs, 58), 7, "88.5"},  // 未分配利润, right block
                 {row(v2007, bs, 58), 8, "12"}});  // its opening balance is no source
    storePeriod("T100", "2009", "2", "2007", is,
                {{row(v2007, is, 1), 3, "1000"},   // 营业收入
                 {row(v2007, is, 7), 3, "30"},     // 资产减值损失, an expense in 2007
                 {row(v2007, is, 14), 3, "5"}});   // 其中：非流动资产处置损失, a part of line 13
    loadInto("2010", "1-6");

    EXPECT_EQ(at(bs, 1, 4), "500");
    EXPECT_EQ(at(bs, 8, 4), "33");
    EXPECT_EQ(at(bs, 23, 4), "896");
    EXPECT_EQ(at(bs, 73, 8), "88.5");
    EXPECT_EQ(at(bs, 73, 7), "");
    EXPECT_EQ(at(bs, 15, 4), "533"); // 2019's own total of what was carried
    EXPECT_EQ(at(is, 1, 4), "1000");
    EXPECT_EQ(at(is, 17, 4), "-30"); // a loss is negative in 2019
    ASSERT_EQ(ui_.texts().size(), 1);
    const QString said = ui_.texts().front();
    EXPECT_TRUE(said.startsWith(EntryTexts::previousLoaded())) << said.toStdString();
    EXPECT_TRUE(said.contains("2009年1-12月（2007年版）")) << said.toStdString();
    EXPECT_TRUE(said.contains("资产负债表：以下项目在本版本中没有对应的行，未加载：13行 可供出售金融资产"))
        << said.toStdString();
    EXPECT_FALSE(said.contains("12行")) << "a total is no figure left behind";
    EXPECT_FALSE(said.contains("利润表：")) << "a 其中 line is part of another";
}

TEST_F(VersionCarryTest, A2005YearCarriesIntoTheSmallEnterpriseFormat)
{
    addTaxpayer("T200", "小企业", "1", "10"); // 小企业会计准则, 工业企业
    const char* v2005 = "report2005_1.xlsx";
    // The 2005 balance sheet keeps 期末数 in D and H.
    storePeriod("T200", "2009", "4", "2005", bs,
                {{row(v2005, bs, 1), 4, "500"},    // 货币资金
                 {row(v2005, bs, 39), 4, "1000"},  // 固定资产原价
                 {row(v2005, bs, 40), 4, "200"},   // 减：累计折旧
                 {row(v2005, bs, 9), 4, "7"},      // 应收补贴款: no such line
                 {row(v2005, bs, 75), 8, "10"},    // 应交税金 ┐ 应交税费
                 {row(v2005, bs, 80), 8, "2"},     // 其他应交款 ┘
                 {row(v2005, bs, 1), 3, "444"}});  // 年初数 is no source
    storePeriod("T200", "2009", "4", "2005", is, {{row(v2005, is, 1), 4, "800"}});
    loadInto("2010", "1-6");

    EXPECT_EQ(at(bs, 1, 4), "500");
    EXPECT_EQ(at(bs, 18, 4), "1000");
    EXPECT_EQ(at(bs, 19, 4), "200");
    EXPECT_EQ(at(bs, 20, 4), "800"); // 固定资产账面价值 computes itself
    EXPECT_EQ(at(bs, 36, 8), "12");
    EXPECT_EQ(at(bs, 1, 3), "");
    EXPECT_EQ(at(is, 1, 4), ""); // the small format's income statement has no column of last year
    ASSERT_EQ(ui_.texts().size(), 1);
    const QString said = ui_.texts().front();
    EXPECT_TRUE(said.contains("2009年1-12月（2005年版）")) << said.toStdString();
    EXPECT_TRUE(said.contains("“小企业会计准则”")) << said.toStdString();
    EXPECT_TRUE(said.contains("9行 应收补贴款")) << said.toStdString();
}

TEST_F(VersionCarryTest, WithoutTheTableNoStatementIsCopiedCellForCell)
{
    QFile::remove(folder_.filePath("line_meanings.txt"));
    addTaxpayer("T100", "钢铁厂", "1", "7");
    storePeriod("T100", "2009", "4", "2007", bs, {{row("report2007_1.xlsx", bs, 1), 3, "500"}});
    loadInto("2010", "1-6");
    EXPECT_EQ(at(bs, 1, 4), "");
    ASSERT_EQ(ui_.texts().size(), 1);
    EXPECT_TRUE(ui_.texts().front().contains("找不到项目对应表")) << ui_.texts().front().toStdString();
}

} // namespace
