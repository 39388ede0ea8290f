// Opening the window, taxpayer and period selection, template loading and restore.
#include "EntryFixture.h"

#include "entry/BasicInfoDropDowns.h"
#include "entry/SaveChecks.h"
#include "entry/EntryTexts.h"

using namespace orlimet;
using namespace orlimet::testing;

namespace {
const QString kBasicInfoSheet = QStringLiteral("基本信息表");
const QString kBalanceSheet = QStringLiteral("资产负债表");
}

TEST_F(EntryTest, UserWithoutTaxpayersGetsNothingLoadedAndCommandsSaySo)
{
    entry_->open();
    EXPECT_TRUE(entry_->fields().taxpayerCodes.isEmpty());
    EXPECT_EQ(entry_->fields().versionLabel, QString());
    EXPECT_EQ(wb_.sheetCount(), 0);
    entry_->clear();
    entry_->loadPrevious();
    entry_->save();
    EXPECT_EQ(ui_.texts(), QStringList({EntryTexts::noTaxpayer(), EntryTexts::noTaxpayer(), EntryTexts::noTaxpayer()}));
}

TEST_F(EntryTest, FirstTaxpayerWithoutStoredPeriodShowsBlankAssignedTemplate)
{
    addTaxpayer("   ", "blank code", "1", "1"); // not listed
    addTaxpayer("T100", "钢铁厂", "1", "1");
    addTaxpayer("T200", "商店", "3", "6");
    session_.clock = [] { return QDate(2026, 12, 15); };
    entry_->open();
    const EntryFields& f = entry_->fields();
    EXPECT_EQ(f.taxpayerCodes, QStringList({"T100", "T200"}));
    EXPECT_EQ(f.taxpayerName, "钢铁厂");
    // Nothing stored: the period that has just ended (today is 2026-12-15).
    EXPECT_EQ(f.yearText, "2026");
    EXPECT_EQ(f.periodText, "1-9");
    EXPECT_EQ(f.versionLabel, "2007年版");
    EXPECT_EQ(cell(1, 1, 1), "report2007_1.xlsx");
    EXPECT_EQ(wb_.activeSheet(), 1);
    for (int s = 1; s <= wb_.sheetCount(); ++s)
        EXPECT_EQ(wb_.sheet(s).zoomPercent, 70);

    // Industry 1: three drop-downs over C3, C9, C10; products in id order.
    ASSERT_EQ(wb_.sheet(1).dropDowns.size(), 3u);
    const DropDownObject* product = wb_.dropDown(basicInfoDropDowns(wb_).product);
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->items.value(0), "钢材");
    EXPECT_EQ(product->items.value(1), "水泥");
    EXPECT_EQ(product->y1, 2);
    EXPECT_EQ(wb_.dropDown(basicInfoDropDowns(wb_).status)->items.size(), 5);
    EXPECT_EQ(wb_.dropDown(basicInfoDropDowns(wb_).collector)->y1, 9);

    // Industry 3: two drop-downs only, and the other version's template.
    entry_->chooseTaxpayer("T200");
    EXPECT_EQ(entry_->industryCode(), "3");
    EXPECT_EQ(entry_->fields().versionLabel, "2005年版");
    EXPECT_EQ(cell(1, 1, 1), "report2005_3.xlsx");
    EXPECT_EQ(wb_.sheet(1).dropDowns.size(), 2u);
    EXPECT_TRUE(ui_.texts().isEmpty());
}

TEST_F(EntryTest, TaxpayerSelectionRestoresLatestPeriodWithItsChoices)
{
    addTaxpayer("T100", "钢铁厂", "1", "1");
    storePeriod("T100", "2009", "4", "2007", kBalanceSheet, {{5, 3, "1"}});
    storePeriod("T100", "2010", "1", "2007", kBasicInfoSheet, {{3, 3, "2"}, {9, 3, "1"}, {10, 3, "3"}, {4, 3, "44"}});
    storePeriod("T100", "2010", "1", "2007", kBalanceSheet,
                {{5, 3, "100"}, {5, 4, "999"}, {6, 3, ""}, {7, 3, "7"}});
    storePeriod("T100", "2010", "1", "2007", QStringLiteral("旧报表"), {{1, 1, "gone"}});
    entry_->open();
    EXPECT_EQ(entry_->fields().yearText, "2010");
    EXPECT_EQ(entry_->fields().periodText, "1-3");
    EXPECT_EQ(cell(2, 5, 3), "100");
    EXPECT_EQ(cell(2, 5, 4), "x"); // template text wins over the stored value
    EXPECT_EQ(cell(2, 6, 3), "");
    EXPECT_EQ(cell(1, 4, 3), "44");
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).product), 2);
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).status), 1);
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).collector), 3);
    EXPECT_EQ(wb_.activeSheet(), 1);
}

TEST_F(EntryTest, DropDownsOfLatestPeriodAreRestoredAllOrNothing)
{
    addTaxpayer("T100", "钢铁厂", "1", "1");
    storePeriod("T100", "2010", "2", "2007", kBasicInfoSheet, {{3, 3, "abc"}, {9, 3, "1"}, {10, 3, "3"}});
    entry_->open();
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).status), -1);
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).collector), -1);

    // The period selection restores cell by cell instead.
    entry_->choosePeriod();
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).product), -1);
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).status), 1);
    EXPECT_EQ(wb_.dropDownSelection(basicInfoDropDowns(wb_).collector), 3);
}

TEST_F(EntryTest, PeriodsStoredUnderAnotherVersion)
{
    addTaxpayer("T100", "钢铁厂", "1", "1");
    storePeriod("T100", "2009", "4", "2007", kBalanceSheet, {{5, 3, "1"}});
    storePeriod("T100", "2010", "1", "2005", kBalanceSheet, {{5, 3, "205"}});
    entry_->open();
    // Latest period belongs to 2005: blank 2007 template, boxes keep their earlier text.
    EXPECT_EQ(entry_->fields().versionLabel, "2007年版");
    EXPECT_EQ(cell(1, 1, 1), "report2007_1.xlsx");
    EXPECT_EQ(cell(2, 5, 3), "");
    EXPECT_EQ(entry_->fields().yearText, QString());

    // Choosing it shows it in its own version.
    entry_->fields().yearText = "2010";
    entry_->fields().periodText = "1-3";
    entry_->choosePeriod();
    EXPECT_EQ(entry_->fields().versionLabel, "2005年版");
    EXPECT_EQ(cell(1, 1, 1), "report2005_1.xlsx");
    EXPECT_EQ(cell(2, 5, 3), "205");

    // A period never saved: the assigned version's blank template.
    entry_->fields().periodText = "1-6";
    entry_->choosePeriod();
    EXPECT_EQ(entry_->fields().versionLabel, "2007年版");
    EXPECT_EQ(cell(2, 5, 3), "");

    // The stored version has no template for the taxpayer's present industry: refuse,
    // rather than restore into the workbook on screen.
    exec("DELETE FROM t_baobiao WHERE version_id = '2005' AND baobiao_zl = '1'");
    entry_->fields().periodText = "1-3";
    entry_->choosePeriod();
    EXPECT_EQ(ui_.texts().size(), 1);
    EXPECT_EQ(cell(2, 5, 3), "");
}

TEST_F(EntryTest, MissingTemplatesAndAssignments)
{
    addTaxpayer("T100", "钢铁厂", "1", "");
    entry_->open();
    EXPECT_EQ(entry_->fields().versionLabel, QString());
    EXPECT_EQ(wb_.sheetCount(), 0);
    entry_->save();
    EXPECT_EQ(ui_.texts().last(), EntryTexts::noVersion());

    exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', 'T100', 99)");
    entry_->chooseTaxpayer("T100");
    EXPECT_EQ(ui_.texts().last(), QStringLiteral("数据不存在！"));

    exec("UPDATE t_baobiao_version SET baobiao_id = 1");
    QFile::remove(folder_.filePath("report2007_1.xlsx"));
    entry_->chooseTaxpayer("T100");
    EXPECT_EQ(ui_.texts().last(), QStringLiteral("报表不存在！"));
    EXPECT_EQ(entry_->fields().versionLabel, "2007年版");
}

TEST(EntryPeriods, YearsRunToNextYearAndTheStartIsThePeriodJustEnded)
{
    const QStringList years = entryYearItems(QDate(2026, 12, 15));
    EXPECT_EQ(years.first(), "2009");
    EXPECT_EQ(years.last(), "2027");
    EXPECT_EQ(years.size(), 19);
    EXPECT_EQ(entryYearItems(QDate(2031, 1, 1)).last(), "2032"); // no fixed end
    EXPECT_EQ(entryYearItems(QDate(2005, 6, 1)), QStringList({"2009"}));

    struct Case { QDate day; const char* year; const char* period; };
    const Case cases[] = {
        {QDate(2026, 12, 15), "2026", "1-9"}, {QDate(2026, 10, 1), "2026", "1-9"},
        {QDate(2026, 9, 30), "2026", "1-6"},  {QDate(2026, 4, 1), "2026", "1-3"},
        {QDate(2027, 3, 31), "2026", "1-12"}, {QDate(2027, 1, 1), "2026", "1-12"},
    };
    for (const Case& c : cases) {
        const EntryPeriodText p = periodJustEnded(c.day);
        EXPECT_EQ(p.year, c.year) << c.day.toString().toStdString();
        EXPECT_EQ(p.period, c.period) << c.day.toString().toStdString();
    }
}
