// Whole flows through the windows, headless: registration, login, the first taxpayer,
// the main window with its menus and status bar, password change, user switch.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"
#include "app/ui/AppController.h"
#include "app/ui/LoginWindow.h"
#include "app/ui/MainForm.h"
#include "app/ui/PasswordWindow.h"
#include "data/DataFileProblems.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/StoredReports.h"
#include "data/Settings.h"
#include "data/UserAccounts.h"
#include "taxpayers/ui/TaxpayerEntryWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace orlimet;
using Answer = UiServices::Answer;

namespace {

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* w = parent ? parent->findChild<T*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class AppFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.quitHandler = [this] { ++quitCalls; };
        // The report entry window of the other folder stands in as a plain widget here.
        app.mainFormHooks().reportEntry = [this](MainForm&) {
            ++entryWindowsMade;
            auto* w = new QLabel(QStringLiteral("report entry"));
            w->setObjectName(QStringLiteral("main_form"));
            return MainForm::ReportEntry{w, nullptr};
        };
    }
    void TearDown() override { flushDeletes(); }

    LoginWindow* login() { return app.loginWindow(); }
    void typeLogin(const QString& name, const QString& password)
    {
        child<QComboBox>(login(), "Combo1")->setEditText(name);
        child<QLineEdit>(login(), "text_password")->setText(password);
    }
    QStringList comboItems(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    void addUserWithTaxpayer(const QString& name, const QString& password)
    {
        UserAccounts::add(session, name, password, "1");
        ASSERT_TRUE(session.connection()
                        .exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('123456789012', 'x', ?, '1')",
                              {name})
                        .ok);
    }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
    int quitCalls = 0;
    int entryWindowsMade = 0;
};

TEST_F(AppFlowTest, NewUserRegistersLogsInEntersATaxpayerAndReachesTheMainWindow)
{
    app.showLogin();
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isVisible());
    EXPECT_EQ(login()->windowTitle(), "Orlimet------Pashvey省税务局");
    auto* names = child<QComboBox>(login(), "Combo1");
    EXPECT_EQ(names->count(), 0);
    EXPECT_TRUE(names->currentText().isEmpty());

    // Login with nothing stored.
    child<QPushButton>(login(), "b_login")->click();
    EXPECT_EQ(ui.texts(), QStringList("用户名或密码有误！"));

    // Registration window, with its back button.
    child<QPushButton>(login(), "b_register")->click();
    RegisterWindow* reg = login()->registerWindow();
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->isVisible());
    EXPECT_FALSE(login()->isVisible());
    EXPECT_EQ(reg->windowTitle(), "用户注册窗口");
    child<QLineEdit>(reg, "text_username")->setText("王五");
    child<QLineEdit>(reg, "text_password")->setText("pw");
    child<QLineEdit>(reg, "text_password_two")->setText("pw");
    child<QPushButton>(reg, "b_clear")->click();
    EXPECT_TRUE(child<QLineEdit>(reg, "text_username")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(reg, "text_password_two")->text().isEmpty());
    child<QPushButton>(reg, "b_back")->click();
    EXPECT_TRUE(login()->isVisible());
    EXPECT_FALSE(reg->isVisible());

    // Register: mismatch first (cursor to the confirmation box), then OK.
    child<QPushButton>(login(), "b_register")->click();
    reg = login()->registerWindow();
    child<QLineEdit>(reg, "text_username")->setText("王五");
    child<QLineEdit>(reg, "text_password")->setText("pw'1");
    child<QLineEdit>(reg, "text_password_two")->setText("pw'2");
    ui.clearCalls();
    QTest::keyClick(child<QLineEdit>(reg, "text_password_two"), Qt::Key_Return); // default button
    EXPECT_EQ(ui.texts(), QStringList("输入密码不一致！"));
    child<QLineEdit>(reg, "text_password_two")->setText("pw'1");
    ui.answer(Answer::Ok);
    LoginWindow* oldLogin = login();
    child<QPushButton>(reg, "b_register")->click();
    EXPECT_EQ(ui.texts(), QStringList({"输入密码不一致！", "注册成功，跳转至登陆界面"}));
    ASSERT_NE(login(), oldLogin);
    EXPECT_FALSE(oldLogin->isVisible());
    EXPECT_FALSE(reg->isVisible());
    EXPECT_TRUE(login()->isVisible());
    EXPECT_EQ(child<QComboBox>(login(), "Combo1")->currentText(), "王五");
    EXPECT_EQ(comboItems(child<QComboBox>(login(), "Combo1")), QStringList("王五"));
    flushDeletes();

    // Log in with Enter: no taxpayer yet, so the taxpayer entry window alone.
    child<QLineEdit>(login(), "text_password")->setText("pw'1");
    ui.clearCalls();
    QTest::keyClick(child<QLineEdit>(login(), "text_password"), Qt::Key_Return);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(session.currentUser, "王五");
    EXPECT_EQ(login(), nullptr);
    EXPECT_EQ(app.mainForm(), nullptr);
    TaxpayerEntryWindow* entry = app.taxpayerEntryWindow();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());

    // The first taxpayer leads to the main window with the report entry window inside.
    child<QLineEdit>(entry, "NSR_BM")->setText("110101199001011234");
    child<QLineEdit>(entry, "NSR_MC")->setText("某某有限公司");
    child<QComboBox>(entry, "Combo_Version1")->setCurrentIndex(0);
    child<QPushButton>(entry, "daoru")->click();
    EXPECT_EQ(ui.texts(), QStringList("录入成功！"));
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(entry->isVisible());
    EXPECT_EQ(main->windowTitle(), "Orlimet");
    EXPECT_EQ(main->operatorText(), "当期操作人员：王五");
    EXPECT_EQ(main->statusBar()->objectName(), "StatusBar1");
    ASSERT_NE(main->reportEntryWindow(false), nullptr);
    EXPECT_TRUE(main->reportEntryWindow(false)->isVisible());
    EXPECT_EQ(entryWindowsMade, 1);
}

TEST_F(AppFlowTest, LoginWithTaxpayersOpensTheMainWindowAndTheNameAsTyped)
{
    addUserWithTaxpayer("Alice", "pw");
    UserAccounts::add(session, "   ", "pw", "1");
    app.showLogin();
    EXPECT_EQ(comboItems(child<QComboBox>(login(), "Combo1")), QStringList("Alice"));
    EXPECT_EQ(child<QComboBox>(login(), "Combo1")->currentText(), "Alice");
    typeLogin("aLiCe", "pw");
    QTest::keyClick(child<QComboBox>(login(), "Combo1"), Qt::Key_Return); // Enter in the name box logs in too
    ASSERT_NE(app.mainForm(), nullptr);
    EXPECT_EQ(app.taxpayerEntryWindow(), nullptr);
    EXPECT_EQ(app.mainForm()->operatorText(), "当期操作人员：aLiCe");
    EXPECT_EQ(session.currentUser, "aLiCe");
    EXPECT_EQ(entryWindowsMade, 1);
}

TEST_F(AppFlowTest, LoginStartsWhereAPersonTypesAndIsADialogToAScreenReader)
{
    app.showLogin(); // nobody registered yet: the name first
    EXPECT_EQ(login()->focusWidget(), child<QComboBox>(login(), "Combo1"));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(login());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Dialog);

    addUserWithTaxpayer("Alice", "pw");
    app.showLogin(); // a name is there: the password
    EXPECT_EQ(login()->focusWidget(), child<QLineEdit>(login(), "text_password"));
}

TEST_F(AppFlowTest, TheFirstLoginWindowIsShownBeforeTheDataFileIsOpened)
{
    addUserWithTaxpayer("Alice", "pw");
    session.connection().close();
    app.showFirstLogin();
    ASSERT_NE(login(), nullptr);
    auto* names = child<QComboBox>(login(), "Combo1");
    // Shown at once; the data file (key derivation, schema check) waits for the first paint.
    EXPECT_TRUE(login()->isVisible());
    EXPECT_EQ(names->count(), 0);
    EXPECT_FALSE(session.connection().isOpen());
    ASSERT_TRUE(QTest::qWaitFor([&] { return names->count() > 0; }, 5000));
    EXPECT_TRUE(session.connection().isOpen());
    EXPECT_EQ(names->currentText(), "Alice");
    EXPECT_EQ(login()->focusWidget(), child<QLineEdit>(login(), "text_password"));
}

TEST_F(AppFlowTest, ATypedNameIsNotCompletedFromTheList)
{
    addUserWithTaxpayer("Alice", "a");
    addUserWithTaxpayer("Al", "b");
    app.showLogin();
    QApplication::setActiveWindow(login());
    auto* names = child<QComboBox>(login(), "Combo1");
    names->setFocus();
    names->lineEdit()->clear();
    QTest::keyClicks(names->lineEdit(), "Al");
    EXPECT_EQ(names->currentText(), "Al");
    child<QLineEdit>(login(), "text_password")->setText("b");
    QTest::keyClick(names->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(session.currentUser, "Al");
}

TEST_F(AppFlowTest, MenusStatusBarAndHelp)
{
    addUserWithTaxpayer("Alice", "pw");
    app.showLogin();
    typeLogin("Alice", "pw");
    child<QPushButton>(login(), "b_login")->click();
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);

    QStringList menus;
    for (QAction* menuAction : main->menuBar()->actions()) {
        QStringList items;
        for (QAction* a : menuAction->menu()->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        menus << menuAction->text() + ":" + items.join('|');
    }
    EXPECT_EQ(menus, QStringList({
                         "用户管理(&U):-|修改密码|-|切换用户|-|退出系统",
                         "模板操作(&T):管理历史数据|-|查看历史报表|批量校验与导出|-|财务分析|-|报表版本设置|-|显示主操作界面|-|添加纳税人",
                         "数据备份与恢复(&B):-|数据备份|-|数据恢复",
                         "帮助(&H):-|操作帮助|-|填报说明|-|关于 Orlimet",
                     }));

    const QList<QLabel*> panels = main->statusBar()->findChildren<QLabel*>(QRegularExpression("^Panel\\d$"));
    ASSERT_EQ(panels.size(), 5);
    EXPECT_EQ(main->findChild<QLabel*>("Panel4")->text(), "NUM");
    EXPECT_EQ(main->findChild<QLabel*>("Panel5")->text(), "CAPS");
    EXPECT_FALSE(main->findChild<QLabel*>("Panel3")->text().isEmpty());

    main->menuItem("操作帮助")->trigger();
    main->menuItem("填报说明")->trigger();
    EXPECT_EQ(ui.helpShown, QStringList({folder.filePath("help.chm"), folder.filePath("help2.chm")}));

    // Items of windows that are not plugged in say so, after their status text.
    for (const char* item : {"管理历史数据", "查看历史报表", "数据备份", "数据恢复"}) {
        ui.clearCalls();
        main->menuItem(item)->trigger();
        EXPECT_EQ(ui.texts(), QStringList({"此功能尚未提供"})) << item;
    }
    EXPECT_EQ(main->statusText(), "状态： 管理历史数据");
    int historyRuns = 0;
    main->hooks().historyManagement = [&](MainForm& m) {
        ++historyRuns;
        EXPECT_EQ(m.statusText(), "状态： 管理历史数据");
    };
    main->setStatusText("");
    main->menuItem("管理历史数据")->trigger();
    EXPECT_EQ(historyRuns, 1);

    main->menuItem("退出系统")->trigger();
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(AppFlowTest, VersionSettingLoadsTheEntryWindowAndIsForOrdinaryTaxpayersOnly)
{
    addUserWithTaxpayer("Alice", "pw");
    int versionRuns = 0;
    app.mainFormHooks().versionSetting = [&](MainForm& m) {
        ++versionRuns;
        EXPECT_NE(m.reportEntryWindow(false), nullptr);
    };
    app.showLogin();
    typeLogin("Alice", "pw");
    child<QPushButton>(login(), "b_login")->click();
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);

    main->closeReportEntryWindow();
    flushDeletes();
    EXPECT_EQ(main->reportEntryWindow(false), nullptr);
    main->menuItem("报表版本设置")->trigger();
    EXPECT_EQ(main->statusText(), "状态： 用户模板设置");
    EXPECT_EQ(versionRuns, 1);
    ASSERT_NE(main->reportEntryWindow(false), nullptr);
    EXPECT_FALSE(main->reportEntryWindow(false)->isVisible()); // loaded, not shown
    main->menuItem("显示主操作界面")->trigger();
    EXPECT_TRUE(main->reportEntryWindow(false)->isVisible());
    EXPECT_EQ(entryWindowsMade, 2);

    session.currentUserType = "0";
    main->menuItem("报表版本设置")->trigger();
    EXPECT_EQ(versionRuns, 1);
}

TEST_F(AppFlowTest, PasswordWindowInsideTheMainWindow)
{
    addUserWithTaxpayer("Alice", "old");
    app.showLogin();
    typeLogin("ALICE", "old");
    child<QPushButton>(login(), "b_login")->click();
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);

    main->menuItem("修改密码")->trigger();
    EXPECT_EQ(main->statusText(), "状态： 修改密码");
    auto* pw = main->findChild<PasswordWindow*>("change_psw_form");
    ASSERT_NE(pw, nullptr);
    EXPECT_TRUE(pw->isVisible());
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(pw->parentWidget()), nullptr);
    EXPECT_EQ(child<QLabel>(pw, "lab_name")->text(), "ALICE");
    // A screen reader reads the value label by its value and says what it is.
    QAccessibleInterface* nameLabel = QAccessible::queryAccessibleInterface(child<QLabel>(pw, "lab_name"));
    ASSERT_NE(nameLabel, nullptr);
    EXPECT_EQ(nameLabel->text(QAccessible::Name), "ALICE");
    EXPECT_EQ(nameLabel->text(QAccessible::Description), "用户名"); // the spaces that line captions up are not read

    auto* oldBox = child<QLineEdit>(pw, "txtold");
    auto* newBox = child<QLineEdit>(pw, "txtnew");
    auto* secBox = child<QLineEdit>(pw, "txtsec");
    EXPECT_EQ(oldBox->echoMode(), QLineEdit::Password);

    // Wrong old password in another letter case: all boxes emptied.
    oldBox->setText("OLD");
    newBox->setText("n1");
    secBox->setText("n1");
    ui.clearCalls();
    QTest::keyClick(secBox, Qt::Key_Return);
    EXPECT_EQ(ui.texts(), QStringList("原密码错误！"));
    EXPECT_TRUE(oldBox->text().isEmpty() && newBox->text().isEmpty() && secBox->text().isEmpty());

    // Different new passwords: the old one stays.
    oldBox->setText("old");
    newBox->setText("n1");
    secBox->setText("n2");
    child<QPushButton>(pw, "b_ok")->click();
    EXPECT_EQ(oldBox->text(), "old");
    EXPECT_TRUE(newBox->text().isEmpty() && secBox->text().isEmpty());

    // Both empty: every box kept as it is.
    child<QPushButton>(pw, "b_ok")->click();
    EXPECT_EQ(oldBox->text(), "old");

    newBox->setText("new'pw");
    secBox->setText("new'pw");
    child<QPushButton>(pw, "b_ok")->click();
    EXPECT_EQ(ui.texts(), QStringList({"原密码错误！", "密码输入不同！", "请输入密码!", "密码修改成功！"}));
    EXPECT_TRUE(oldBox->text().isEmpty() && newBox->text().isEmpty() && secBox->text().isEmpty());
    EXPECT_EQ(UserAccounts::checkPassword(session, "Alice", "new'pw"), UserAccounts::PasswordCheck::Matches);

    // Esc presses 退出, which closes the window and its frame.
    QTest::keyClick(oldBox, Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(main->findChild<PasswordWindow*>("change_psw_form"), nullptr);
}

TEST_F(AppFlowTest, SwitchUser)
{
    addUserWithTaxpayer("Alice", "a");
    addUserWithTaxpayer("Bob", "b");
    app.showLogin();
    typeLogin("Alice", "a");
    child<QPushButton>(login(), "b_login")->click();
    MainForm* first = app.mainForm();
    ASSERT_NE(first, nullptr);
    first->menuItem("修改密码")->trigger();

    ui.clearCalls();
    ui.answer(Answer::Cancel);
    first->menuItem("切换用户")->trigger();
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text, "你确定要退出,更换其他账号登陆吗?");
    EXPECT_EQ(ui.calls[0].buttons, UiServices::Buttons::OkCancel);
    EXPECT_EQ(app.mainForm(), first);
    EXPECT_EQ(login(), nullptr);

    ui.answer(Answer::Ok);
    first->menuItem("切换用户")->trigger();
    EXPECT_EQ(app.mainForm(), nullptr);
    EXPECT_FALSE(first->isVisible());
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isVisible());
    EXPECT_TRUE(child<QLineEdit>(login(), "text_password")->text().isEmpty());
    flushDeletes();

    typeLogin("Bob", "b");
    child<QPushButton>(login(), "b_login")->click();
    MainForm* second = app.mainForm();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->operatorText(), "当期操作人员：Bob");
    EXPECT_EQ(session.currentUser, "Bob");
    // Only the fresh report entry window is inside; nothing of Alice's remains.
    EXPECT_EQ(second->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(second->findChild<QWidget*>("change_psw_form"), nullptr);
}

TEST_F(AppFlowTest, AddingATaxpayerFromTheMenuRestartsTheReportEntryWindow)
{
    addUserWithTaxpayer("Alice", "a");
    app.showLogin();
    typeLogin("Alice", "a");
    child<QPushButton>(login(), "b_login")->click();
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);
    QWidget* firstEntry = main->reportEntryWindow(false);

    main->menuItem("添加纳税人")->trigger();
    EXPECT_EQ(main->statusText(), "状态： 添加新纳税人");
    TaxpayerEntryWindow* entry = app.taxpayerEntryWindow();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(main->isVisible());
    child<QComboBox>(entry, "combo_hy")->setCurrentIndex(1);
    child<QLineEdit>(entry, "NSR_BM")->setText("ABCDEFGHIJKLMN");
    // The item again only brings the open window forward, entries and industry kept.
    main->menuItem("添加纳税人")->trigger();
    EXPECT_EQ(app.taxpayerEntryWindow(), entry);
    EXPECT_EQ(child<QLineEdit>(entry, "NSR_BM")->text(), "ABCDEFGHIJKLMN");
    EXPECT_EQ(child<QComboBox>(entry, "combo_hy")->currentText(), "房地产企业");
    // The window's choice is its own: it reaches the store only when a taxpayer is added.
    EXPECT_FALSE(StoredReports(session).taxpayer("ABCDEFGHIJKLMN"));
    child<QLineEdit>(entry, "NSR_MC")->setText("新公司");
    child<QComboBox>(entry, "Combo_Version1")->setCurrentIndex(0);
    child<QPushButton>(entry, "daoru")->click();
    EXPECT_EQ(app.mainForm(), main);
    EXPECT_EQ(entryWindowsMade, 2);
    EXPECT_NE(main->reportEntryWindow(false), firstEntry);
    EXPECT_TRUE(main->reportEntryWindow(false)->isVisible());
    flushDeletes();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

// A data file the program cannot use at start-up: the login window says what it means
// and what to do in Chinese, followed by the engine's own text.
TEST(StartUpDataFile, ProblemsAreExplainedBeforeTheEnginesText)
{
    struct Case {
        const char* name;
        std::function<void(TestProgramFolder&)> spoil;
        const char* explanation;
        const char* engine;
    };
    const auto setPassword = [](const QString& password) {
        return [password](TestProgramFolder& f) {
            QSettings s(f.filePath(Settings::fileName()), QSettings::IniFormat);
            s.setValue("database/password", password);
        };
    };
    const Case cases[] = {
        {"wrong password", setPassword("not-the-key"), "无法打开数据文件", "file is encrypted or is not a database"},
        {"no data file of ours",
         [](TestProgramFolder& f) {
             QFile::remove(f.dataFilePath());
             Database db;
             ASSERT_TRUE(db.create(f.dataFilePath(), Settings::defaultDatabasePassword()));
             ASSERT_TRUE(db.exec("CREATE TABLE other (x)").ok);
         },
         "不是本程序的数据文件", "no such table: t_user_info"},
        {"missing file", [](TestProgramFolder& f) { QFile::remove(f.dataFilePath()); }, "无法读写数据文件",
         "unable to open database file"},
        {"a newer program's file",
         [](TestProgramFolder& f) {
             Database db;
             ASSERT_TRUE(db.open(f.dataFilePath(), TestProgramFolder::dataFileKey()));
             ASSERT_TRUE(db.exec("PRAGMA user_version = 99").ok);
         },
         "由较新版本的 Orlimet 建立", "(file 99, program 2)"},
    };
    for (const Case& c : cases) {
        TestProgramFolder folder;
        c.spoil(folder);
        Session session(folder.path());
        ScriptedUiServices ui;
        AppController app(session, ui);
        app.showLogin();
        ASSERT_EQ(ui.calls.size(), 1u) << c.name;
        const QString text = ui.calls[0].text;
        EXPECT_EQ(ui.calls[0].icon, UiServices::Icon::Critical) << c.name;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.explanation))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder.dataFilePath()))) << c.name;
        EXPECT_TRUE(text.endsWith(QLatin1String(c.engine))) << c.name << ": " << text.toStdString();
        EXPECT_FALSE(text.contains("not an error")) << c.name;
        EXPECT_FALSE(text.contains(Settings::defaultDatabasePassword())) << c.name;
        flushDeletes();
    }
}

TEST(StartUpDataFile, EngineTextsAreSortedIntoWhatTheyMean)
{
    const std::pair<const char*, DataFileProblem> cases[] = {
        {"file is encrypted or is not a database", DataFileProblem::WrongPassword},
        {"no such table: t_user_info", DataFileProblem::ForeignFile},
        {"database disk image is malformed", DataFileProblem::Damaged},
        {"attempt to write a readonly database", DataFileProblem::NotWritable},
        {"database or disk is full", DataFileProblem::NotWritable},
        {"unable to open database file", DataFileProblem::NotWritable},
        {"something new", DataFileProblem::Other},
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(classifyDataFileError(QString::fromUtf8(text)), kind) << text;
    const QString damaged = explainDataFileError("database disk image is malformed", "/p/financialForm.mdb");
    EXPECT_TRUE(damaged.startsWith(QStringLiteral("数据文件“/p/financialForm.mdb”已损坏。请用“备份”"))) << damaged.toStdString();
    EXPECT_TRUE(damaged.endsWith("\ndatabase disk image is malformed"));
}
