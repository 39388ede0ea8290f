// The "打印" and "导出PDF" buttons of the report entry window, headless, every dialog
// scripted: the choice of sheets, the print dialog and the file name.
#include "PdfTools.h"
#include "ScriptedUiServices.h"
#include "SignedInProgram.h"
#include "TestProgramFolder.h"

#include "app/ui/AppController.h"
#include "app/ui/LoginWindow.h"
#include "app/ui/MainForm.h"
#include "data/Session.h"
#include "data/UserAccounts.h"
#include "entry/ui/ReportEntryWindow.h"
#include "workbook/Workbook.h"
#include "workbook/grid/F1Book.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageRanges>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class PrintButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.copyFromProgramDir("report2007_1.xlsx"));
        app.quitHandler = [] {};
        installWindows(app);
        ASSERT_TRUE(addAliceWithTaxpayer(session));
        signIn(app);
        ASSERT_NE(app.mainForm(), nullptr);
        ASSERT_NE(app.mainForm()->findChild<ReportEntryWindow*>("main_form"), nullptr);
        for (const auto& [name, text] : {std::pair{"CB_Year", "2009"}, std::pair{"CB_Season", "1-12"}}) {
            auto* box = entry().findChild<QComboBox*>(name);
            const int i = box->findText(text);
            ASSERT_GE(i, 0) << text;
            box->setCurrentIndex(i);
            emit box->activated(i);
        }
        balance = entry().workbook().findSheet("资产负债表");
        ASSERT_GT(balance, 0);
        ui.clearCalls();
    }
    void TearDown() override
    {
        app.mainForm()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void exec(const QString& sql)
    {
        const DbResult r = session.connection().exec(sql, {});
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    ReportEntryWindow& entry() { return *app.mainForm()->findChild<ReportEntryWindow*>("main_form"); }
    void click(const char* name)
    {
        auto* b = entry().findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    QStringList callKinds() const
    {
        QStringList kinds;
        for (const UiCall& c : ui.calls)
            kinds << c.kind;
        return kinds;
    }
    // Print dialogs accepted from here on print into a PDF file.
    void printInto(const QString& path)
    {
        ui.printerSetUp = [path](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
        };
    }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
    QTemporaryDir out;
    int balance = 0;
};

} // namespace

TEST_F(PrintButtonsTest, PreviewShowsThePagesAsTheyWillPrint)
{
    const QString path = out.filePath("preview.pdf");
    printInto(path); // what the preview paints lands in this file
    ui.itemToChoose(-1);
    click("cmd_preview");
    EXPECT_EQ(callKinds(), QStringList{"chooseItem"});

    ui.clearCalls();
    ui.itemToChoose(1);
    ui.printDialogAnswer(false); // looked at, not printed
    click("cmd_preview");
    EXPECT_EQ(callKinds(), (QStringList{"chooseItem", "printPreview"}));
    EXPECT_EQ(ui.calls.back().caption, "打印预览");
    const PdfReadBack shown = readPdf(path);
    ASSERT_TRUE(shown.error.isEmpty()) << shown.error.toStdString();
    EXPECT_GE(shown.pages.size(), entry().workbook().sheetCount());
    EXPECT_TRUE(shown.pages[0].contains("纳税人名称：北方钢铁有限公司"));
    // Before 打印, and in the menu with the other commands.
    const QList<QPushButton*> buttons = entry().findChildren<QPushButton*>();
    auto at = [&](const char* name) {
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i]->objectName() == QLatin1String(name))
                return i;
        return -1;
    };
    EXPECT_EQ(at("cmd_preview") + 1, at("cmd_print"));
}

TEST_F(PrintButtonsTest, PrintingWaitsForTheDialogAndPrintsTheChosenSheets)
{
    const QString path = out.filePath("printed.pdf");
    printInto(path);

    ui.itemToChoose(-1); // the choice of sheets cancelled
    click("cmd_print");
    EXPECT_EQ(callKinds(), QStringList{"chooseItem"});
    EXPECT_EQ(ui.lastItemsOffered, (QStringList{"当前报表", "全部报表"}));

    ui.clearCalls();
    ui.itemToChoose(1);
    ui.printDialogAnswer(false);
    click("cmd_print");
    EXPECT_EQ(callKinds(), (QStringList{"chooseItem", "setUpPrinter"}));
    EXPECT_FALSE(QFileInfo::exists(path));

    ui.clearCalls();
    ui.itemToChoose(1);
    ui.printDialogAnswer(true);
    click("cmd_print");
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join("\n").toStdString();
    PdfReadBack all = readPdf(path);
    ASSERT_TRUE(all.error.isEmpty()) << all.error.toStdString();
    EXPECT_GE(all.pages.size(), entry().workbook().sheetCount());
    EXPECT_TRUE(all.pages[0].contains("纳税人名称：北方钢铁有限公司"));
    EXPECT_TRUE(withoutBlanks(all.pages[0]).contains("报表所属期：2009年1-12月"));

    // The current sheet alone: the balance sheet on landscape pages.
    entry().grid().ActiveSheet(balance);
    ui.itemToChoose(0);
    ui.printDialogAnswer(true);
    click("cmd_print");
    const PdfReadBack one = readPdf(path);
    ASSERT_FALSE(one.pages.isEmpty());
    EXPECT_LT(one.pages.size(), all.pages.size());
    EXPECT_TRUE(one.pages[0].contains("货币资金"));
    for (size_t page = 0; page < one.sizes.size(); ++page)
        EXPECT_TRUE(one.landscape(page)) << page;
}

TEST_F(PrintButtonsTest, APageRangeChosenInTheDialogCountsThroughTheWholeSet)
{
    const QString path = out.filePath("range.pdf");
    ui.printerSetUp = [path](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QPageRanges ranges;
        ranges.addRange(2, 3); // the balance sheet's page and the income statement's, after the basic information's
        printer.setPageRanges(ranges);
    };
    ui.itemToChoose(1);
    ui.printDialogAnswer(true);
    click("cmd_print");
    const PdfReadBack pdf = readPdf(path);
    ASSERT_EQ(pdf.pages.size(), 2);
    // The balance sheet, a little long for one landscape page, is shrunk onto it.
    EXPECT_TRUE(pdf.landscape(0));
    EXPECT_FALSE(pdf.landscape(1));
    for (int page = 0; page < 2; ++page)
        EXPECT_TRUE(withoutBlanks(pdf.pages[page]).contains("第1页共1页")) << pdf.pages[page].toStdString();
    EXPECT_TRUE(pdf.pages[0].contains("货币资金"));
    EXPECT_TRUE(pdf.pages[0].contains("负债和所有者权益")) << "the whole sheet on its one page";
    EXPECT_TRUE(pdf.pages[1].contains("营业收入"));
}

TEST_F(PrintButtonsTest, APrinterThatCannotStartGivesAMessage)
{
    printInto(out.filePath("missing/printed.pdf"));
    ui.itemToChoose(0);
    ui.printDialogAnswer(true);
    click("cmd_print");
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].startsWith("打印失败：")) << ui.texts()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.filePath("missing")));
}

TEST_F(PrintButtonsTest, ExportPdfSuggestsANameAddsTheExtensionAndReportsFailures)
{
    entry().grid().ActiveSheet(balance);
    ui.itemToChoose(0);
    ui.fileToSave(out.filePath("资产负债表"));
    click("cmd_pdf");
    ASSERT_EQ(callKinds(), (QStringList{"chooseItem", "saveFile", "message"}));
    const QString suggested = ui.calls[1].text.section('|', 0, 0);
    EXPECT_EQ(QFileInfo(suggested).fileName(), "110105123456789_2009_1-12.pdf");
    EXPECT_TRUE(ui.calls[1].text.endsWith("*.pdf)"));
    const QString written = out.filePath("资产负债表.pdf");
    EXPECT_TRUE(ui.texts()[0].contains(QDir::toNativeSeparators(written))) << ui.texts()[0].toStdString();
    const PdfReadBack pdf = readPdf(written);
    ASSERT_FALSE(pdf.pages.isEmpty());
    EXPECT_TRUE(pdf.pages[0].contains("资产负债表"));
    EXPECT_TRUE(pdf.landscape(0));

    // The next export starts in the folder of the last one; a missing folder fails plainly.
    ui.clearCalls();
    ui.itemToChoose(1);
    ui.fileToSave(out.filePath("missing/全部.pdf"));
    click("cmd_pdf");
    EXPECT_EQ(QFileInfo(ui.calls[1].text.section('|', 0, 0)).absolutePath(), QFileInfo(written).absolutePath());
    ASSERT_EQ(ui.texts().size(), 1);
    const UiCall& failure = ui.calls.back();
    EXPECT_EQ(failure.icon, UiServices::Icon::Critical);
    EXPECT_TRUE(failure.text.contains("全部.pdf")) << failure.text.toStdString();
    EXPECT_TRUE(failure.text.contains("不存在")) << failure.text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out.filePath("missing")));

    // Cancelling the file name writes nothing.
    ui.clearCalls();
    ui.itemToChoose(1);
    ui.fileToSave(QString());
    click("cmd_pdf");
    EXPECT_EQ(callKinds(), (QStringList{"chooseItem", "saveFile"}));
}
