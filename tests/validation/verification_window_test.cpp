// The verification window Form_Export end to end, headless: the real report entry
// window with small hand-made templates, a fresh data file and scripted message boxes.
#include "../workbook/TestPrinters.h"
#include "ScriptedUiServices.h"
#include "StoredPeriod.h"
#include "TestProgramFolder.h"

#include "app/ui/AppController.h"
#include "app/ui/InstalledWindows.h"
#include "data/ReportPeriod.h"
#include "data/Session.h"
#include "entry/ui/ReportEntryWindow.h"
#include "validation/ui/VerificationWindow.h"
#include "workbook/CellTransfer.h"
#include "workbook/NumberFormat.h"
#include "workbook/Workbook.h"
#include "workbook/grid/F1Book.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QColor>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include "validation/ValidationTexts.h"

using namespace orlimet;

namespace {

const QString kTemplate = QStringLiteral("report2007_1.xlsx");
const QString kFailLine =
    QStringLiteral(" 110 资产负债表中 10行C列的值：100=资产负债表中 20行C列的值：60+资产负债表中 30行C列的值：30\r\n");

// Sheet 1 carries one forced rule (C10 = C20 + C30 of the balance sheet); the balance
// sheet stores C10:D30.
bool readTemplate(const QString&, Workbook& wb, QString*)
{
    Workbook scratch;
    auto put = [&](int sheet, int row, int col, const QString& text) {
        scratch.sheet(sheet).cellAt(row, col).value = Value::text(text);
    };
    const int basic = scratch.addSheet(QStringLiteral("基本信息表"));
    put(basic, 5500, 1, "5501,1,5501,9");
    const QStringList rule = {"0:资产负债表:0:0:10:3", "1:1", "0:资产负债表:0:0:20:3", "1:6", "0:资产负债表:0:0:30:3"};
    for (int c = 0; c < rule.size(); ++c)
        put(basic, 5501, c + 1, rule[c]);
    const int balance = scratch.addSheet(QStringLiteral("资产负债表"));
    // Headings and one line's caption, as a statement has them.
    for (const auto& [col, heading] : {std::pair<int, const char*>{1, "资产"}, {2, "行次"}, {3, "期末余额"}, {4, "年初余额"}})
        put(balance, 9, col, QString::fromUtf8(heading));
    put(balance, 12, 1, "应收账款");
    scratch.sheet(balance).cellAt(12, 2).value = Value::number(4);
    put(balance, 5100, 1, "1000,1,1000,1");
    put(balance, 1000, 1, "10,3,30,4");
    scratch.addSheet(QStringLiteral("经营信息表"));
    scratch.setActiveSheet(1);
    wb.replaceContent(scratch);
    return true;
}

class VerificationWindowTest : public ::testing::Test {
protected:
    VerificationWindowTest() : session(folder.path())
    {
        session.currentUser = "alice";
        session.currentUserType = "1";
        QFile(folder.filePath(kTemplate)).open(QIODevice::WriteOnly);
        exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('110', '甲公司', 'alice', '1')");
        exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', '110', 1)");
        // Stored first: the full year of 2010 (passes), then its first season (fails, and
        // has a negative balance-sheet value).
        store("4", {{10, 3, "100"}, {20, 3, "60"}, {30, 3, "40"}});
        store("1", {{10, 3, "100"}, {20, 3, "60"}, {30, 3, "30"}, {12, 4, "-0.5"}});
        store("1", {{5, 3, "1"}}, "经营信息表");
        entry = std::make_unique<ReportEntryWindow>(session, ui);
        entry->controller().readTemplate = readTemplate;
        entry->load();
    }

    void exec(const QString& sql, const QVariantList& params = {})
    {
        const DbResult r = session.connection().exec(sql, params);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    }
    QString store(const QString& season, const std::vector<CellEntry>& cells,
                  const QString& sheet = QStringLiteral("资产负债表"))
    {
        return storeSheet(session, {"alice", "110", "2007", "2010", season}, sheet, cells);
    }
    std::unique_ptr<VerificationWindow> openWindow()
    {
        auto w = std::make_unique<VerificationWindow>(session, ui, *entry);
        w->load();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    template <typename T> static T* child(QWidget& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QString box(QWidget& w, const char* name)
    {
        return child<QPlainTextEdit>(w, name)->toPlainText().replace("\n", "\r\n");
    }
    static void choose(QWidget& w, int row) { child<QListWidget>(w, "date_list")->setCurrentRow(row); }
    static void doubleClick(QWidget& w, int row)
    {
        auto* list = child<QListWidget>(w, "date_list");
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    QString shown(int sheet, int row, int col) { return cellDisplayText(entry->workbook(), sheet, row, col); }

    TestProgramFolder folder;
    Session session;
    ScriptedUiServices ui;
    std::unique_ptr<ReportEntryWindow> entry;
};

TEST_F(VerificationWindowTest, ControlsCaptionsAndThePeriodList)
{
    entry->setYearText("2011"); // the window reads the taxpayer, not the period boxes
    auto w = openWindow();
    EXPECT_EQ(w->objectName(), "Form_Export");
    EXPECT_EQ(w->windowTitle(), "数据验证");
    EXPECT_TRUE(w->isWindow());
    const struct {
        const char* name;
        const char* text;
    } labels[] = {{"Label_his_nsr", "纳税人编码："}, {"nsrbm_value", "110"}, {"Label1", "选择所属期："},
                  {"Label3", "强制性(必须通过) 校验信息："}, {"Label2", "提示性(确认无误后可导出)校验信息："}};
    for (const auto& l : labels)
        EXPECT_EQ(child<QLabel>(*w, l.name)->text(), QString::fromUtf8(l.text));
    EXPECT_EQ(child<QPushButton>(*w, "Cmd_Export")->text(), "验证数据");
    EXPECT_EQ(child<QPushButton>(*w, "Command2")->text(), "导出校验信息");
    EXPECT_EQ(child<QPushButton>(*w, "Command1")->text(), "退出");
    auto* list = child<QListWidget>(*w, "date_list");
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    ASSERT_EQ(list->count(), 2); // one item per period, in period order (1-12 was stored first)
    EXPECT_EQ(list->item(0)->text(), "2010年1-3月");
    EXPECT_EQ(list->item(1)->text(), "2010年1-12月");
    EXPECT_EQ(box(*w, "text_wrong_mes"), "");
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(VerificationWindowTest, NoCurrentItemAsksForAPeriod)
{
    auto w = openWindow();
    QTest::mouseClick(child<QPushButton>(*w, "Cmd_Export"), Qt::LeftButton);
    EXPECT_EQ(ui.texts(), QStringList{"请选择所属期！"});
}

TEST_F(VerificationWindowTest, ButtonAndDoubleClickVerifyTheStoredPeriodInTheEntryWindow)
{
    auto w = openWindow();
    choose(*w, 1);
    QTest::mouseClick(child<QPushButton>(*w, "Cmd_Export"), Qt::LeftButton);
    EXPECT_EQ(ui.texts(), (QStringList{kTemplate, "强制性验证通过！"}));
    EXPECT_EQ(box(*w, "text_wrong_mes"), ValidationTexts::allPassed());
    EXPECT_EQ(box(*w, "text_warning_mes"), "");
    // The line saying all passed is not in the red of what must be put right.
    auto* forced = child<QPlainTextEdit>(*w, "text_wrong_mes");
    auto textColour = [&] {
        forced->ensurePolished();
        return forced->palette().color(QPalette::Text);
    };
    EXPECT_NE(textColour(), QColor(Qt::red));
    EXPECT_EQ(entry->yearText(), "2010");
    EXPECT_EQ(entry->periodText(), "1-12");
    EXPECT_EQ(entry->versionLabel(), "2007年版");
    EXPECT_EQ(shown(2, 30, 3), "40");

    ui.clearCalls();
    doubleClick(*w, 0);
    EXPECT_EQ(ui.texts(), (QStringList{kTemplate, "数据输入有误！请查看校验信息"}));
    EXPECT_EQ(box(*w, "text_wrong_mes"), kFailLine);
    EXPECT_EQ(textColour(), QColor(Qt::red));
    EXPECT_EQ(box(*w, "text_warning_mes"), " 110 资产负债表中 12行D列的值：-0.5<0\r\n");
    EXPECT_EQ(entry->periodText(), "1-3");
    EXPECT_EQ(shown(2, 30, 3), "30");

    ui.clearCalls();
    doubleClick(*w, 1);
    EXPECT_EQ(ui.texts(), (QStringList{kTemplate, "数据验证通过！"}));
    EXPECT_EQ(box(*w, "text_warning_mes"), "");
}

TEST_F(VerificationWindowTest, VerifiesTheTaxpayerItWasOpenedForAndTheEntryWindowFollowsIt)
{
    // A second taxpayer, of another industry and template, with nothing stored.
    QFile(folder.filePath("report2007_3.xlsx")).open(QIODevice::WriteOnly);
    exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('220', '乙商店', 'alice', '3')");
    exec("INSERT INTO t_baobiao_version (user_name, nsrbm, baobiao_id) VALUES ('alice', '220', 3)");
    QStringList templatesRead;
    entry = std::make_unique<ReportEntryWindow>(session, ui);
    entry->controller().readTemplate = [&](const QString& path, Workbook& wb, QString* error) {
        templatesRead << QFileInfo(path).fileName();
        return readTemplate(path, wb, error);
    };
    entry->load();
    auto w = openWindow();
    ASSERT_EQ(child<QLabel>(*w, "nsrbm_value")->text(), "110");

    ASSERT_TRUE(entry->selectTaxpayer("220"));
    ASSERT_EQ(entry->controller().industryCode(), "3");
    templatesRead.clear();
    ui.clearCalls();
    choose(*w, 0); // 2010年1-3月 of 110
    QTest::mouseClick(child<QPushButton>(*w, "Cmd_Export"), Qt::LeftButton);
    // The entry window is back on 110, with 110's template, figures and rules.
    EXPECT_EQ(entry->taxpayerCode(), "110");
    EXPECT_EQ(entry->taxpayerName(), "甲公司");
    EXPECT_EQ(entry->controller().industryCode(), "1");
    EXPECT_EQ(templatesRead.last(), kTemplate);
    EXPECT_EQ(entry->periodText(), "1-3");
    EXPECT_EQ(shown(2, 30, 3), "30");
    EXPECT_EQ(box(*w, "text_wrong_mes"), kFailLine);
    EXPECT_EQ(ui.texts().last(), "数据输入有误！请查看校验信息");
}

TEST_F(VerificationWindowTest, UnsavedEditsAreAskedAboutBeforeTheStoredPeriodReplacesThem)
{
    auto w = openWindow();
    choose(*w, 0);
    entry->workbook().enter(2, 30, 3, "55");
    ui.answer(UiServices::Answer::Cancel);
    QTest::mouseClick(child<QPushButton>(*w, "Cmd_Export"), Qt::LeftButton);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "question");
    EXPECT_EQ(ui.calls[0].buttons, UiServices::Buttons::SaveDiscardCancel);
    EXPECT_EQ(shown(2, 30, 3), "55");
    EXPECT_EQ(box(*w, "text_wrong_mes"), "");

    ui.clearCalls();
    ui.answer(UiServices::Answer::No); // 不保存
    QTest::mouseClick(child<QPushButton>(*w, "Cmd_Export"), Qt::LeftButton);
    EXPECT_EQ(ui.texts().mid(1), (QStringList{kTemplate, "数据输入有误！请查看校验信息"}));
    EXPECT_EQ(shown(2, 30, 3), "30");
    // The grid now shows the stored period: verifying again asks nothing.
    ui.clearCalls();
    QTest::mouseClick(child<QPushButton>(*w, "Cmd_Export"), Qt::LeftButton);
    EXPECT_EQ(ui.texts(), (QStringList{kTemplate, "数据输入有误！请查看校验信息"}));
}

TEST_F(VerificationWindowTest, NonNumericValueIsOneLineNamingItsCellWhereADoubleClickLands)
{
    store("3", {{12, 3, "十二"}, {20, 4, "abc"}});
    auto w = openWindow();
    choose(*w, 1);
    QTest::mouseClick(child<QPushButton>(*w, "Cmd_Export"), Qt::LeftButton);
    // No bare boxes of header id, row and column: the result once.
    EXPECT_EQ(ui.texts(), (QStringList{kTemplate, "数据输入有误！请查看校验信息"}));
    const QString first = " 110 资产负债表中 12行C列（应收账款，行次4，期末余额）的内容“十二”不是数值，数据输入有误！";
    const QString second = " 110 资产负债表中 20行D列（年初余额）的内容“abc”不是数值，数据输入有误！";
    EXPECT_EQ(box(*w, "text_wrong_mes"), ValidationTexts::nonNumeric() + "\r\n" + first + "\r\n" + second);
    EXPECT_EQ(box(*w, "text_warning_mes"), "");

    // A double-click on a line selects its cell.
    entry->workbook().setActiveSheet(1);
    auto* forced = child<QPlainTextEdit>(*w, "text_wrong_mes");
    const QRect line = forced->cursorRect(QTextCursor(forced->document()->findBlockByNumber(2)));
    QTest::mouseClick(forced->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(forced->viewport(), Qt::LeftButton, {}, line.center());
    const Workbook& wb = entry->workbook();
    EXPECT_EQ(wb.activeSheet(), 2);
    EXPECT_EQ(wb.sheet(2).currentRow, 20);
    EXPECT_EQ(wb.sheet(2).currentColumn, 4);
}

TEST_F(VerificationWindowTest, ExportWritesTheFourLinesInGbkWithCrLf)
{
    auto w = openWindow();
    doubleClick(*w, 0);
    auto* advisory = child<QPlainTextEdit>(*w, "text_warning_mes");
    advisory->moveCursor(QTextCursor::End);
    advisory->insertPlainText("已核对"); // typed text goes into the file too
    ui.clearCalls();
    QTest::mouseClick(child<QPushButton>(*w, "Command2"), Qt::LeftButton);
    // The message names the file written, after the words of the message.
    EXPECT_EQ(ui.texts(), QStringList{"成功导出校验信息\n" + QDir::toNativeSeparators(folder.filePath("110.txt"))});
    QFile f(folder.filePath("110.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString expected = "强制性验证信息：\r\n" + kFailLine + "\r\n提示性验证信息：\r\n"
        + " 110 资产负债表中 12行D列的值：-0.5<0\r\n已核对\r\n";
    QStringDecoder gbk("GBK");
    EXPECT_EQ(QString(gbk.decode(bytes)), expected);
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xc7\xbf\xd6\xc6\xd0\xd4", 6))); // 强制性 in GBK
    EXPECT_FALSE(bytes.contains("\xef\xbc")); // no UTF-8 full-width colon

    // A character GBK cannot hold is reported and the file stays as it was.
    advisory->insertPlainText(QString::fromUtf8("\xF0\x9F\x98\x80"));
    ui.clearCalls();
    QTest::mouseClick(child<QPushButton>(*w, "Command2"), Qt::LeftButton);
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].contains(QString::fromUtf8("\xF0\x9F\x98\x80"))) << ui.texts()[0].toStdString();
    EXPECT_TRUE(ui.texts()[0].contains("U+1F600"));
    f.seek(0);
    EXPECT_EQ(f.readAll(), bytes);
}

TEST_F(VerificationWindowTest, AFileThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("110.txt"));
    auto w = openWindow();
    QTest::mouseClick(child<QPushButton>(*w, "Command2"), Qt::LeftButton);
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].startsWith("无法写入校验信息文件")) << ui.texts()[0].toStdString();
}

TEST_F(VerificationWindowTest, DoubleClickingAMessageLineSelectsItsCell)
{
    auto w = openWindow();
    doubleClick(*w, 0);
    const Workbook& wb = entry->workbook();
    const struct {
        const char* line;
        int sheet, row, col; // sheet 0: the line names no cell of this period
    } cases[] = {
        {" 110 资产负债表中 12行D列的值：-0.5<0", 2, 12, 4},
        {" 110 上年度 资产负债表中 10行C列的值：1=资产负债表中 20行H列的值：1", 2, 20, 8},
        {" 110 上季度资产负债表中 10行C列的值：1<0", 0, 0, 0},
        {" 110 资产负债表中 13行E列的值：-2<0", 2, 13, 5}, // every column has its letter
        {" 110 资产负债表中 13行列的值：-2<0", 0, 0, 0},   // a line of an older program
        {" 110 利润表中 13行C列的值：-2<0", 0, 0, 0}, // no such sheet here
        {" 110 第5501行规则无法执行：无法读取“=”", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto cell = messageLineCell(QString::fromUtf8(c.line), wb);
        EXPECT_EQ(cell.has_value(), c.sheet != 0);
        if (cell) {
            EXPECT_EQ(cell->sheet, c.sheet);
            EXPECT_EQ(cell->row, c.row);
            EXPECT_EQ(cell->column, c.col);
        }
    }
    // Through the box: a double-click on the line in the advisory box.
    entry->workbook().setActiveSheet(1);
    auto* advisory = child<QPlainTextEdit>(*w, "text_warning_mes");
    w->show();
    const QRect line = advisory->cursorRect(QTextCursor(advisory->document()->firstBlock()));
    QTest::mouseClick(advisory->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(advisory->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(wb.activeSheet(), 2);
    EXPECT_EQ(wb.sheet(2).currentRow, 12);
    EXPECT_EQ(wb.sheet(2).currentColumn, 4);
}

TEST_F(VerificationWindowTest, TheVerificationOfShownFiguresNeedsNoWindow)
{
    entry->showStoredPeriod("110", ReportPeriod{"2010", "1"});
    const StoredPeriodVerification forcedOnly = verifyPeriodFigures(session, "110", "2010", "1", entry->workbook(),
                                                                    VerificationPasses::ForcedOnly);
    EXPECT_FALSE(forcedOnly.passed);
    EXPECT_EQ(forcedOnly.forcedText, kFailLine);
    EXPECT_EQ(forcedOnly.advisoryText, "");
    // The window shows what the service returns for the same figures.
    auto w = openWindow();
    choose(*w, 0);
    QTest::mouseClick(child<QPushButton>(*w, "Cmd_Export"), Qt::LeftButton);
    const StoredPeriodVerification both = verifyPeriodFigures(session, "110", "2010", "1", entry->workbook());
    EXPECT_EQ(box(*w, "text_wrong_mes"), both.forcedText);
    EXPECT_EQ(box(*w, "text_warning_mes"), both.advisoryText);
    EXPECT_EQ(both.forcedText, kFailLine);
}

TEST_F(VerificationWindowTest, TheVerifyButtonShowsAFreshTopLevelWindowInFront)
{
    AppController app(session, ui);
    installVerificationWindow(app);
    entry = std::make_unique<ReportEntryWindow>(session, ui, app.reportEntryOpeners());
    entry->controller().readTemplate = readTemplate;
    entry->load();
    entry->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(entry.get()));
    auto* verify = child<QPushButton>(*entry, "cmd_yanzheng");
    QTest::mouseClick(verify, Qt::LeftButton);
    auto* first = entry->findChild<VerificationWindow*>("Form_Export");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == first; }));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    EXPECT_EQ(QApplication::activeWindow(), first);
    EXPECT_EQ(QApplication::topLevelAt(first->geometry().center()), first);
    // A second click closes the open window and shows a fresh one.
    QPointer<VerificationWindow> old(first);
    QTest::mouseClick(verify, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    auto* second = entry->findChild<VerificationWindow*>("Form_Export");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == second; }));
    EXPECT_EQ(QApplication::activeWindow(), second);
    QTest::mouseClick(child<QPushButton>(*second, "Command1"), Qt::LeftButton);
    EXPECT_FALSE(second->isVisible());
}

} // namespace
