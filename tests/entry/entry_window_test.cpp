// The report entry and version windows on the delivered templates, headless: log in,
// type, save, switch periods, load the previous period, paste, sum, clear, change the
// version. Set ORLIMET_ENTRY_SCREENSHOT to a .png path to keep a picture of the window.
#include "ScriptedUiServices.h"
#include "entry/BasicInfoDropDowns.h"
#include "SignedInProgram.h"
#include "TestProgramFolder.h"
#include "WidgetLookup.h"

#include "app/ui/AppController.h"
#include "app/ui/LoginWindow.h"
#include "app/ui/MainForm.h"
#include "data/Session.h"
#include "app/ui/InstalledWindows.h"
#include "entry/ui/ReportEntryWindow.h"
#include "taxpayers/ui/TaxpayerEntryWindow.h"
#include "taxpayers/ui/VersionWindow.h"
#include "workbook/CellTransfer.h"
#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include "entry/EntryTexts.h"

using namespace orlimet;

namespace {

class EntryWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* f : {"report2007_1.xlsx", "report2007_3.xlsx", "report2005_1.xlsx", "report2005_3.xlsx"})
            ASSERT_TRUE(folder.copyFromProgramDir(QString::fromLatin1(f))) << f;
        app.quitHandler = [] {};
        setWindowTestToday(session);
        installReportEntry(app);
        installVersionWindow(app);
        ASSERT_TRUE(addAliceWithTaxpayer(session));
        exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('110105987654321', '南城商店', 'alice', '3')");
        exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', '110105987654321', 3)");
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session.connection().exec(sql, params);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    QString text(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session.connection().exec(sql, params);
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        return r.rows.empty() ? QString() : r.rows.front().first().toString();
    }
    ReportEntryWindow* entry()
    {
        return app.mainForm() ? app.mainForm()->findChild<ReportEntryWindow*>("main_form") : nullptr;
    }
    QString value(int sheet, int row, int col)
    {
        const Cell* c = entry()->grid().workbook().sheet(sheet).cell(row, col);
        return c ? cellValueText(c->value) : QString();
    }
    void click(const char* button) { child<QPushButton>(entry(), button)->click(); }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
};

} // namespace

TEST_F(EntryWindowTest, WholeDayOfReporting)
{
    signIn(app);
    ASSERT_NE(entry(), nullptr);
    ReportEntryWindow& w = *entry();
    F1Book& grid = w.grid();

    // The first taxpayer, nothing stored yet: the blank 2007 industrial template.
    EXPECT_EQ(w.taxpayerCode(), "110105123456789");
    EXPECT_EQ(child<QLabel>(&w, "Label_Nsrmc_Value")->text(), "北方钢铁有限公司");
    EXPECT_EQ(w.yearText(), "2009");
    EXPECT_EQ(w.periodText(), "1-3");
    EXPECT_EQ(w.versionLabel(), "2007年版");
    ASSERT_EQ(grid.SheetCount(), 5);
    EXPECT_EQ(grid.SheetName(2), "资产负债表");
    EXPECT_EQ(grid.ActiveSheet(), 1);
    EXPECT_EQ(grid.ZoomPercent(), 70);
    EXPECT_EQ(child<QComboBox>(&w, "CB_Year")->count(), 2); // 2009 to the year after today (2009-05-15)

    // The window stays maximized in the main window: restoring or minimising bounces back.
    auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    frame->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMaximized());
    frame->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isMaximized());

    // Saving needs the basic information first.
    click("Cmd_Save");
    EXPECT_EQ(ui.texts(), QStringList({"主营产品必须选择"}));
    for (int id : basicInfoDropDowns(grid.workbook()).all())
        grid.DropDownSelection(id, 1);
    for (int row : {4, 5, 6, 7, 8, 11, 12, 13})
        grid.SheetCellEntry(1, row, 3, QString::number(100 + row));
    grid.SheetCellEntry(2, 5, 3, "1000");   // 货币资金, 期末
    grid.SheetCellEntry(2, 6, 3, "250.5");
    grid.SheetCellEntry(3, 4, 3, "8000");   // 营业收入, 本期
    ui.clearCalls();
    click("Cmd_Save");
    EXPECT_EQ(ui.texts(), QStringList({"保存成功！"}));
    EXPECT_EQ(text("SELECT count(*) FROM t_baobiao_content WHERE date_year = '2009' AND date_season = '1' "
                   "AND version = '2007'"),
              "5");
    auto stored = [&](const QString& sheet, int row, int col) {
        return text("SELECT v.value FROM t_baobiao_value v JOIN t_baobiao_content c ON v.bb_content_id = c.id "
                    "WHERE c.baobiao_name = ? AND c.date_year = '2009' AND c.date_season = '1' "
                    "AND v.row_num = ? AND v.col_num = ?",
                    {sheet, row, col});
    };
    EXPECT_EQ(stored("资产负债表", 5, 3), "1000");
    EXPECT_EQ(stored("资产负债表", 16, 3), "1250.5"); // the total a rule reads is stored too
    EXPECT_EQ(stored("基本信息表", 9, 3), "1");

    // Typing into the year box and pressing Enter chooses nothing and adds no item.
    auto* yearBox = child<QComboBox>(&w, "CB_Year");
    for (const char* typed : {"2010", "2031"}) {
        yearBox->lineEdit()->clear();
        QTest::keyClicks(yearBox->lineEdit(), typed);
        QTest::keyClick(yearBox->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(w.yearText(), typed);
        EXPECT_EQ(value(2, 5, 3), "1000") << typed; // no period selection ran
    }
    EXPECT_EQ(yearBox->count(), 2);
    choose(yearBox, "2009");

    // Another period shows the blank template; coming back restores values and choices.
    choose(child<QComboBox>(&w, "CB_Season"), "1-6");
    EXPECT_EQ(value(2, 5, 3), "");
    EXPECT_EQ(grid.DropDownSelection(basicInfoDropDowns(grid.workbook()).status), -1);
    choose(child<QComboBox>(&w, "CB_Season"), "1-3");
    EXPECT_EQ(value(2, 5, 3), "1000");
    EXPECT_EQ(value(2, 16, 3), "1250.5");
    EXPECT_EQ(grid.DropDownSelection(basicInfoDropDowns(grid.workbook()).product), 1);
    EXPECT_EQ(grid.DropDownSelection(basicInfoDropDowns(grid.workbook()).collector), 1);

    // 2010 "1-3" from the stored 2009 "1-3": the income statement takes it as 上期金额.
    choose(child<QComboBox>(&w, "CB_Year"), "2010");
    ui.clearCalls();
    click("Cmd_init_data");
    EXPECT_EQ(ui.texts(), QStringList({"经营信息表不能跨年加载！", "上期数据加载完毕！"}));
    EXPECT_EQ(value(3, 4, 4), "8000");
    EXPECT_EQ(value(3, 4, 3), "");
    EXPECT_EQ(value(2, 5, 4), ""); // the balance sheet wants the 2009 full year

    // Paste a block at C5 of the balance sheet, sum it, clear it.
    grid.ActiveSheet(2);
    grid.SetCurrentCell(5, 3);
    ui.clipboard = QStringLiteral("10\t20\r\n30\t40\r\n");
    click("Command1");
    EXPECT_EQ(value(2, 5, 3), "10");
    EXPECT_EQ(value(2, 6, 4), "40");
    EXPECT_EQ(value(2, 16, 3), "40"); // the template's total follows
    grid.SetCurrentCell(16, 3);
    emit grid.MouseAction(1, 0, 0, 0);
    EXPECT_EQ(app.mainForm()->statusText(), "求和=40");
    int ctrlC = 'C';
    emit grid.KeyDown(ctrlC, 2); // copy goes through the seam
    EXPECT_EQ(ui.clipboard, "40.00\r\n"); // as shown
    ui.clipboard = QStringLiteral("1\t2\r\n");
    grid.SetCurrentCell(1, 300); // beyond the sheet: nothing written, nothing fails
    click("Command1");
    click("Cmd_Clear");
    EXPECT_EQ(value(2, 5, 3), "");
    EXPECT_EQ(grid.ActiveSheet(), 1);

    if (const QByteArray shot = qgetenv("ORLIMET_ENTRY_SCREENSHOT"); !shot.isEmpty()) {
        choose(child<QComboBox>(&w, "CB_Year"), "2009");
        grid.ActiveSheet(2);
        const double amounts[] = {1000, 0, 1200, 35000, 800, 0, 0, 450, 27000, 0, 0};
        for (int i = 0; i < 11; ++i) {
            grid.SheetCellEntry(2, 5 + i, 3, QString::number(amounts[i] * 1.1));
            grid.SheetCellEntry(2, 5 + i, 4, QString::number(amounts[i]));
        }
        grid.SheetCellEntry(2, 7, 4, "12元"); // text left in an amount cell is marked
        grid.SetCurrentCell(7, 4);
        app.mainForm()->resize(1280, 800);
        app.mainForm()->show();
        QTest::qWait(200);
        app.mainForm()->grab().save(QString::fromLocal8Bit(shot));
        app.mainForm()->resize(1024, 768);
        QTest::qWait(200);
        app.mainForm()->grab().save(QString::fromLocal8Bit(shot) + "-1024.png");
    }

    // Version 2005 for this taxpayer: asked, saved, the entry window starts afresh.
    ui.clearCalls();
    ui.answer(UiServices::Answer::No); // the cleared grid is not saved
    ui.answer(UiServices::Answer::Ok);
    app.mainForm()->menuItem("报表版本设置")->trigger();
    auto* version = app.mainForm()->findChild<VersionWindow*>("version_choose_form");
    ASSERT_NE(version, nullptr);
    // Fixed border, no minimise or maximise button on its frame in the main window.
    QPointer<QMdiSubWindow> versionFrame = qobject_cast<QMdiSubWindow*>(version->parentWidget());
    ASSERT_NE(versionFrame, nullptr);
    EXPECT_FALSE(versionFrame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(versionFrame->minimumSize(), versionFrame->maximumSize());
    EXPECT_EQ(child<QLabel>(version, "Label_Nsrbm")->text(), "110105123456789");
    EXPECT_EQ(child<QLabel>(version, "Label_Nsrmc")->text(), "北方钢铁有限公司");
    // It opens on what the taxpayer has now.
    EXPECT_EQ(child<QComboBox>(version, "Combo_hy")->currentText(), "工业企业");
    EXPECT_EQ(child<QComboBox>(version, "Combo_Version")->currentText(), "2007年版");
    child<QComboBox>(version, "Combo_Version")->setCurrentIndex(-1);
    child<QPushButton>(version, "Cmd_Version_Save")->click();
    EXPECT_EQ(ui.texts(), QStringList({"报表版本和行业必须选择"}));
    child<QComboBox>(version, "Combo_Version")->setCurrentText("2005年版");
    const ReportEntryWindow* before = entry();
    child<QPushButton>(version, "Cmd_Version_Save")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui.texts(), QStringList({"报表版本和行业必须选择", EntryTexts::unsavedEditsQuestion(),
                                       "报表版本已被设置！是否更新", "保存成功！"}));
    ASSERT_EQ(ui.calls.size(), 4u);
    EXPECT_EQ(ui.calls[2].buttons, UiServices::Buttons::OkCancel);
    EXPECT_EQ(ui.calls[2].caption, "Orlimet");
    EXPECT_EQ(text("SELECT group_concat(baobiao_id || '/' || qybj) FROM t_baobiao_version WHERE nsrbm = '110105123456789'"),
              "4/1");
    ASSERT_NE(entry(), nullptr);
    EXPECT_NE(entry(), before);
    EXPECT_TRUE(versionFrame.isNull()); // no empty frame left in the main window
    // The latest stored period is a 2007 one: the new window shows the blank 2005 template.
    EXPECT_EQ(entry()->versionLabel(), "2005年版");
    EXPECT_EQ(entry()->taxpayerCode(), "110105123456789");
    EXPECT_EQ(value(2, 5, 3), "");
    // The new window goes on at the year and period of the old one (2010 "1-3", not
    // stored: the blank template of the new version); choosing the stored period shows
    // it in the version it was saved in.
    EXPECT_EQ(entry()->yearText(), "2010");
    EXPECT_EQ(entry()->periodText(), "1-3");
    choose(child<QComboBox>(entry(), "CB_Year"), "2009");
    choose(child<QComboBox>(entry(), "CB_Season"), "1-3");
    EXPECT_EQ(entry()->versionLabel(), "2007年版");
    EXPECT_EQ(value(2, 5, 3), "1000");

    // 退出 takes the window and its frame away, storing nothing.
    app.mainForm()->menuItem("报表版本设置")->trigger();
    version = app.mainForm()->findChild<VersionWindow*>("version_choose_form");
    ASSERT_NE(version, nullptr);
    versionFrame = qobject_cast<QMdiSubWindow*>(version->parentWidget());
    child<QPushButton>(version, "Cmd_Quit")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(versionFrame.isNull());
    EXPECT_EQ(text("SELECT group_concat(baobiao_id || '/' || qybj) FROM t_baobiao_version WHERE nsrbm = '110105123456789'"),
              "4/1");
}

namespace {

// A child window as a person sees it: shown, the active one, and no other shown window
// of the main window lies over any part of it.
void expectInFront(MainForm* main, QWidget* window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), frame);
    const QList<QMdiSubWindow*> stack = main->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = stack.indexOf(frame) + 1; i < stack.size(); ++i)
        EXPECT_FALSE(stack[i]->isVisible() && stack[i]->geometry().intersects(frame->geometry()))
            << stack[i]->widget()->objectName().toStdString() << " covers "
            << window->objectName().toStdString();
}

} // namespace

TEST_F(EntryWindowTest, ChildWindowsOpenInFrontOfTheMaximizedEntryWindow)
{
    signIn(app);
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(entry(), nullptr);
    main->resize(1280, 800);
    QCoreApplication::processEvents();
    auto* entryFrame = qobject_cast<QMdiSubWindow*>(entry()->parentWidget());

    main->menuItem("修改密码")->trigger();
    QCoreApplication::processEvents(); // the entry window's own re-maximizing is queued
    auto* password = main->findChild<QWidget*>("change_psw_form");
    ASSERT_NE(password, nullptr);
    expectInFront(main, password);
    EXPECT_TRUE(entryFrame->isMaximized());
    // Opened in the middle of the working area, where a person looks.
    const QPoint offCentre = password->parentWidget()->geometry().center() - main->mdiArea()->viewport()->rect().center();
    EXPECT_LE(offCentre.manhattanLength(), 2);

    ui.clearCalls();
    main->menuItem("报表版本设置")->trigger();
    QCoreApplication::processEvents();
    auto* version = main->findChild<VersionWindow*>("version_choose_form");
    ASSERT_NE(version, nullptr);
    expectInFront(main, version);

    // Back to the entry window, then the menu again: the open version window comes forward.
    main->mdiArea()->setActiveSubWindow(entryFrame);
    QCoreApplication::processEvents();
    main->menuItem("报表版本设置")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(main->findChildren<VersionWindow*>("version_choose_form").size(), 1);
    expectInFront(main, version);
    EXPECT_TRUE(entryFrame->isMaximized());
}

TEST_F(EntryWindowTest, OpeningAndClosingTheTaxpayerWindowsKeepsTheIndustryOfTheTaxpayerInHand)
{
    signIn(app);
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(entry(), nullptr);
    choose(child<QComboBox>(entry(), "Combo_Nsrbm"), "110105987654321"); // 南城商店, industry 3
    ASSERT_EQ(entry()->controller().industryCode(), "3");

    main->menuItem("添加纳税人")->trigger();
    TaxpayerEntryWindow* adding = app.taxpayerEntryWindow();
    ASSERT_NE(adding, nullptr);
    child<QComboBox>(adding, "combo_hy")->setCurrentIndex(1); // looked at, nothing added
    adding->close();
    main->menuItem("报表版本设置")->trigger();
    QCoreApplication::processEvents();
    auto* version = main->findChild<VersionWindow*>("version_choose_form");
    ASSERT_NE(version, nullptr);
    child<QComboBox>(version, "Combo_hy")->setCurrentIndex(0);
    child<QPushButton>(version, "Cmd_Quit")->click(); // 退出
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(entry()->controller().industryCode(), "3");
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->taxpayerCode(), "110105987654321");

    // 清空 loads the industry-3 template (two drop-downs, no main product); 保存 does
    // not ask for a main product the taxpayer has none of.
    ui.clearCalls();
    click("Cmd_Clear");
    F1Book& grid = entry()->grid();
    EXPECT_EQ(grid.workbook().sheet(1).dropDowns.size(), 2u);
    click("Cmd_Save");
    EXPECT_FALSE(ui.texts().contains("主营产品必须选择")) << ui.texts().join('|').toStdString();
}

TEST_F(EntryWindowTest, UnbuiltWindowsAndLockedCellsAnswerInWords)
{
    signIn(app);
    ASSERT_NE(entry(), nullptr);
    F1Book& grid = entry()->grid();

    // A label cell of the protected balance sheet refuses typing, in the status bar only.
    grid.ActiveSheet(2);
    grid.SetCurrentCell(5, 1);
    ui.clearCalls();
    QTest::keyClicks(grid.view(), "12");
    EXPECT_EQ(value(2, 5, 1), "货币资金");
    EXPECT_EQ(app.mainForm()->statusText(), "该单元格受保护，不能修改");
    EXPECT_TRUE(ui.calls.empty());
    // An input cell takes the typing as before.
    grid.SetCurrentCell(5, 3);
    QTest::keyClick(grid.view(), Qt::Key_7);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(value(2, 5, 3), "7");
}

TEST_F(EntryWindowTest, AStoredPeriodShowsEverySheetFromTheTopAtItsFirstInputCell)
{
    signIn(app);
    ASSERT_NE(entry(), nullptr);
    app.mainForm()->resize(1280, 800);
    app.mainForm()->show();
    QCoreApplication::processEvents();
    F1Book& grid = entry()->grid();
    auto cursorOf = [&](int sheet) {
        grid.ActiveSheet(sheet);
        const QModelIndex i = grid.view()->currentIndex();
        return QPoint(i.column() + 1, i.row() + 1);
    };
    std::vector<QPoint> home;
    for (int s = 1; s <= grid.SheetCount(); ++s)
        home.push_back(cursorOf(s));

    for (int id : basicInfoDropDowns(grid.workbook()).all())
        grid.DropDownSelection(id, 1);
    for (int row : {4, 5, 6, 7, 8, 11, 12, 13})
        grid.SheetCellEntry(1, row, 3, QString::number(100 + row));
    grid.SheetCellEntry(2, 35, 8, "500"); // far down and right on the balance sheet
    grid.ActiveSheet(3);
    click("Cmd_Save");
    EXPECT_EQ(grid.ActiveSheet(), 3); // the sheet in view stays in view after 保存
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d  \\d\\d:\\d\\d:\\d\\d$")
                    .match(text("SELECT create_time FROM t_baobiao_content LIMIT 1"))
                    .hasMatch())
        << text("SELECT create_time FROM t_baobiao_content LIMIT 1").toStdString();

    choose(child<QComboBox>(entry(), "CB_Season"), "1-6");
    choose(child<QComboBox>(entry(), "CB_Season"), "1-3");
    ASSERT_EQ(value(2, 35, 8), "500");
    EXPECT_EQ(grid.ActiveSheet(), 1);
    for (int s = 1; s <= grid.SheetCount(); ++s) {
        EXPECT_EQ(cursorOf(s), home[size_t(s - 1)]) << "sheet " << s;
        EXPECT_EQ(grid.view()->rowAt(0), 0) << "sheet " << s;
        EXPECT_EQ(grid.view()->columnAt(0), 0) << "sheet " << s;
    }
}

TEST_F(EntryWindowTest, ButtonsFitTheirCaptionsAtLargeDesktopFonts)
{
    const QFont normal = QApplication::font();
    for (int points : {9, 14, 18}) {
        QFont f = normal;
        f.setPointSize(points);
        QApplication::setFont(f);
        signIn(app);
        ASSERT_NE(entry(), nullptr);
        app.mainForm()->resize(1024, 768);
        app.mainForm()->show();
        QCoreApplication::processEvents();
        const QRect shown = entry()->rect();
        for (QPushButton* b : entry()->findChildren<QPushButton*>()) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')) + 8)
                << b->text().toStdString() << " at " << points << " pt";
            EXPECT_TRUE(shown.contains(QRect(b->mapTo(entry(), QPoint(0, 0)), b->size())))
                << b->text().toStdString() << " cut off at " << points << " pt";
        }
        if (points == 14) { // the picture a person would see, when asked for
            if (const QByteArray shot = qgetenv("ORLIMET_BUTTONS_SCREENSHOT"); !shot.isEmpty())
                app.mainForm()->grab().save(QString::fromLocal8Bit(shot));
        }
        ui.answer(UiServices::Answer::Ok);
        app.switchUser();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QApplication::setFont(normal);
}
