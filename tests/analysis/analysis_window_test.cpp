// The window 财务分析 headless: the table with its flags, reasons on hover, the formula
// of the current row, the clipboard text, the PDF and .xls written; opened from the main
// menu and from the report entry window, visible, active and in front.
#include "AnalysisFixture.h"

#include "ScriptedUiServices.h"
#include "SignedInProgram.h"

#include "analysis/ui/AnalysisWindow.h"
#include "app/ui/AppController.h"
#include "app/ui/MainForm.h"
#include "entry/ui/ReportEntryWindow.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRectF>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace orlimet;
using namespace orlimet::testing;

namespace {

class AnalysisWindowTest : public AnalysisTest {
protected:
    void SetUp() override
    {
        AnalysisTest::SetUp();
        store("2007", 2008, 4,
              {{"营业收入", 1000}, {"营业成本", 600}, {"净利润", 100}, {"资产总计", 1000}, {"负债合计", 400}});
        store("2007", 2009, 1, {{"营业收入", 300}, {"营业成本", 200}});
        store("2007", 2009, 2, {{"营业收入", 700}, {"营业成本", 420}});
        store("2007", 2009, 4,
              {{"营业收入", 1200}, {"营业成本", 900}, {"净利润", 80}, {"资产总计", 1000}, {"负债合计", 1100}});
    }
    template <typename T>
    T* child(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    int rowOf(QTableWidget* t, const QString& name)
    {
        for (int r = 0; r < t->rowCount(); ++r)
            if (t->item(r, 0) && t->item(r, 0)->text() == name)
                return r;
        return -1;
    }

    ScriptedUiServices ui;
    QTemporaryDir out;
};

TEST_F(AnalysisWindowTest, ShowsTheTableFlagsReasonsAndFormulas)
{
    AnalysisWindow w(session, ui);
    ASSERT_TRUE(w.showTaxpayer(kCode));
    auto* table = child<QTableWidget>(&w, "table_analysis");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->horizontalHeaderItem(4)->text(), "2009年1-12月");
    const int revenue = rowOf(table, "营业收入（单季）");
    ASSERT_GE(revenue, 0);
    EXPECT_EQ(table->item(revenue, 3)->text(), "400.00");
    // 2009 1-9 is not stored: the year's fourth quarter has no amount of its own.
    EXPECT_EQ(table->item(revenue, 4)->text(), "—");
    EXPECT_TRUE(table->item(revenue, 4)->toolTip().contains("未保存2009年1-9月")) << table->item(revenue, 4)->toolTip().toStdString();
    // A screen reader hears the same reason, not only a mouse pointer.
    EXPECT_EQ(table->item(revenue, 4)->data(Qt::AccessibleDescriptionRole).toString(), table->item(revenue, 4)->toolTip());
    const int debt = rowOf(table, "资产负债率");
    EXPECT_EQ(table->item(debt, 4)->text(), "110.00%");
    EXPECT_EQ(table->item(debt, 4)->background().color(), QColor(0xFF, 0xC7, 0xCE));
    EXPECT_EQ(table->item(debt, 1)->background().style(), Qt::NoBrush);
    EXPECT_TRUE(table->item(debt, 4)->toolTip().contains("负债超过资产"));
    auto* flags = child<QListWidget>(&w, "list_flags");
    ASSERT_GE(flags->count(), 1);
    QStringList flagTexts;
    for (int i = 0; i < flags->count(); ++i)
        flagTexts << flags->item(i)->text();
    EXPECT_TRUE(flagTexts.join('\n').contains("2009年1-12月 负债超过资产")) << flagTexts.join('\n').toStdString();

    table->setCurrentCell(rowOf(table, "毛利率"), 1);
    EXPECT_EQ(child<QLabel>(&w, "Label_Formula")->text(),
              "毛利率 = （营业收入 − 营业成本）÷ 营业收入 × 100%。每百元营业收入扣除营业成本后剩下的毛利");

    EXPECT_TRUE(child<QLabel>(&w, "Label_Problem")->isHidden());

    // A narrower range computes again without reading the data file.
    w.setRange("2009年1-3月", "2009年1-6月");
    EXPECT_EQ(table->columnCount(), 3);
    EXPECT_NE(child<QChartView>(&w, "chart_trend")->chart(), nullptr);
    EXPECT_NE(child<QChartView>(&w, "chart_composition")->chart(), nullptr);
}

TEST_F(AnalysisWindowTest, SaysWhichKeyFigureFileIsMissing)
{
    ASSERT_TRUE(QFile::remove(folder.filePath("report2007_1.keys")));
    AnalysisWindow w(session, ui);
    ASSERT_TRUE(w.showTaxpayer(kCode));
    auto* problem = child<QLabel>(&w, "Label_Problem");
    EXPECT_FALSE(problem->isHidden());
    EXPECT_TRUE(problem->text().startsWith("找不到关键项目定义文件“report2007_1.keys”")) << problem->text().toStdString();
    if (const QString shots = qEnvironmentVariable("ORLIMET_WINDOWS_SHOTS"); !shots.isEmpty())
        w.grab().save(QDir(shots).filePath("analysis_form-missing-keys.png"));
}

TEST_F(AnalysisWindowTest, CopiesTheTableAndWritesPdfAndXls)
{
    AnalysisWindow w(session, ui);
    ASSERT_TRUE(w.showTaxpayer(kCode));
    child<QPushButton>(&w, "cmd_copy")->click();
    const QStringList lines = ui.clipboard.split("\r\n");
    EXPECT_EQ(lines.front(), "项目\t2008年1-12月\t2009年1-3月\t2009年1-6月\t2009年1-12月");
    EXPECT_TRUE(lines.contains("营业收入\t1,000.00\t300.00\t700.00\t1,200.00"));
    EXPECT_TRUE(ui.clipboard.endsWith("\r\n"));
    EXPECT_FALSE(ui.clipboard.contains(QRegularExpression("[^\r]\n")));

    const QString pdf = QDir(out.path()).filePath("analysis.pdf");
    ui.fileToSave(pdf);
    child<QPushButton>(&w, "cmd_pdf")->click();
    EXPECT_EQ(ui.texts().back(), "导出成功！\n" + QDir::toNativeSeparators(pdf));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdfFile.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 10000);
    EXPECT_GE(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 1);
    // The table is read at 9 pt, each figure beside its label (more pages rather than
    // smaller print): the word boxes pdftotext finds.
    QProcess words;
    words.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(words.waitForFinished(30000));
    const QString boxes = QString::fromUtf8(words.readAllStandardOutput());
    auto box = [&](const QString& word) {
        const QRegularExpression re(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re")
                                    + QRegularExpression::escape(word) + QStringLiteral("</word>"));
        const QRegularExpressionMatch m = re.match(boxes);
        return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                            : QRectF();
    };
    const QRectF label = box(QStringLiteral("营业收入"));
    const QRectF value = box(QStringLiteral("1,000.00"));
    ASSERT_FALSE(label.isNull()) << boxes.left(2000).toStdString();
    ASSERT_FALSE(value.isNull());
    EXPECT_GE(label.height(), 9 * 0.9) << "table text below 9 pt";
    EXPECT_LT(std::abs(label.center().y() - value.center().y()), 2.0);
    // The names' column is as wide as its longest name, the periods follow closely
    // instead of spreading over the landscape page (842 pt wide).
    EXPECT_LT(value.left() - label.right(), 200) << "the figure stands far from its label";
    const QRectF last = box(QStringLiteral("1,200.00")); // the fourth period of the line
    ASSERT_FALSE(last.isNull());
    EXPECT_LT(last.right(), 842 * 0.7);
    // ORLIMET_PRINT_PDF_DIR keeps the PDF to look at, as the print tests do.
    if (const QString keep = qEnvironmentVariable("ORLIMET_PRINT_PDF_DIR"); !keep.isEmpty())
        QFile::copy(pdf, QDir(keep).filePath("analysis.pdf"));

    const QString xls = QDir(out.path()).filePath("analysis.xls");
    ui.fileToSave(xls);
    child<QPushButton>(&w, "cmd_xls")->click();
    EXPECT_EQ(ui.texts().back(), "导出成功！\n" + QDir::toNativeSeparators(xls));
    QFile xlsFile(xls);
    ASSERT_TRUE(xlsFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xlsFile.read(4) == QByteArray::fromHex("d0cf11e0"));

    // A refused file is said so; nothing claims success.
    ui.clearCalls();
    ui.fileToSave(QDir(out.path()).filePath("no/such/folder/a.pdf"));
    child<QPushButton>(&w, "cmd_pdf")->click();
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts().front().startsWith("导出失败：")) << ui.texts().front().toStdString();
}

class AnalysisProgramTest : public AnalysisWindowTest {
protected:
    void SetUp() override
    {
        AnalysisWindowTest::SetUp();
        ASSERT_TRUE(folder.copyFromProgramDir("report2007_1.xlsx"));
        app.quitHandler = [] {};
        installWindows(app);
        signIn(app);
        main = app.mainForm();
        ASSERT_NE(main, nullptr);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main)
                w->close();
        if (main)
            main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void expectInFront(QWidget* w)
    {
        ASSERT_NE(w, nullptr);
        QTest::qWait(50);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isActiveWindow());
        EXPECT_EQ(QApplication::activeWindow(), w);
        EXPECT_EQ(w->windowType(), Qt::Dialog); // owned: stays above the main window
        auto* combo = child<QComboBox>(w, "Combo_Nsrbm");
        EXPECT_EQ(combo->currentData().toString(), kCode);
        EXPECT_EQ(child<QTableWidget>(w, "table_analysis")->columnCount(), 5);
    }

    AppController app{session, ui};
    QPointer<MainForm> main;
};

TEST_F(AnalysisProgramTest, OpensFromTheMenuAndFromTheEntryWindowInFront)
{
    main->showMaximized();
    main->menuItem("财务分析")->trigger();
    QCoreApplication::processEvents();
    QWidget* fromMenu = main->findChild<QWidget*>("analysis_form");
    expectInFront(fromMenu);
    fromMenu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* entry = main->findChild<ReportEntryWindow*>("main_form");
    ASSERT_NE(entry, nullptr);
    entry->findChild<QPushButton*>("cmd_analysis")->click();
    QCoreApplication::processEvents();
    expectInFront(entry->openedWindow("cmd_analysis"));

    // Set ORLIMET_WINDOWS_SHOTS to keep a picture of the screen with the window open.
    const QString shots = qEnvironmentVariable("ORLIMET_WINDOWS_SHOTS");
    if (!shots.isEmpty()) {
        QTest::qWait(300);
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QDir(shots).filePath(QStringLiteral("analysis_form-%1x%2.png").arg(screen.width()).arg(screen.height())));
    }
}

} // namespace
