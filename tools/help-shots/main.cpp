// help-shots: opens each window of the program over a throw-away program folder (a fresh
// data file, one user, one taxpayer) and saves what it shows as PNG files, so the
// pictures in 操作帮助 always match the windows as built.
//
// usage: help-shots PROGRAM_DIR OUT_DIR   (PROGRAM_DIR gives the report templates)
#include "app/ui/AppController.h"
#include "app/ui/RecoveryKeyWindow.h"
#include "data/DataFileKey.h"
#include "app/ui/LoginWindow.h"
#include "common/UiServices.h"
#include "data/DataConnection.h"
#include "data/DataFileBuilder.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "data/UserAccounts.h"
#include "entry/BasicInfoDropDowns.h"
#include "entry/ReportEntryContext.h"
#include "data/StoredReports.h"
#include "workbook/Workbook.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace orlimet;

// Answers every question with its first button and never opens a dialog.
class SilentUi : public UiServices {
public:
    void message(const QString& text, const QString&, Icon) override { note(text); }
    Answer question(const QString& text, const QString&, Buttons buttons, Icon) override
    {
        note(text);
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::Ok;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString pickFolder(const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    int chooseItem(const QString&, const QString&, const QStringList&) override { return -1; }
    QString askText(const QString&, const QString&, bool) override { return {}; }
    bool setUpPrinter(QPrinter&, const QString&) override { return false; }
    bool previewPrint(QPrinter&, const QString&, const std::function<void(QPrinter&)>&) override { return false; }
    QString clipboardText() override { return {}; }
    void setClipboardText(const QString&) override {}
    void showHelp(const QString&) override {}

private:
    static void note(const QString& text)
    {
        if (qEnvironmentVariableIsSet("HELP_SHOTS_VERBOSE"))
            std::fprintf(stderr, "help-shots: message: %s\n", qPrintable(text));
    }
};

QWidget* findShown(const QString& objectName)
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

class Shooter {
public:
    explicit Shooter(const QString& outDir) : out_(outDir) {}

    // Saves the window (with its frame inside the main window) as NAME.png.
    void shoot(const QString& name, QWidget* window)
    {
        QApplication::processEvents();
        if (!window) {
            std::fprintf(stderr, "help-shots: no window for %s\n", qPrintable(name));
            ++failures;
            return;
        }
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        QWidget* shown = frame ? frame : window;
        const QString path = out_.filePath(name + QStringLiteral(".png"));
        if (!shown->grab().save(path)) {
            std::fprintf(stderr, "help-shots: cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    void shoot(const QString& name, const QString& objectName) { shoot(name, findShown(objectName)); }

    int failures = 0;

private:
    QDir out_;
};

void click(QWidget* window, const QString& buttonName)
{
    if (auto* b = window ? window->findChild<QAbstractButton*>(buttonName) : nullptr)
        b->click();
    QApplication::processEvents();
}

// A first quarter as a user would type it: the basic information complete and a
// balance sheet that balances with a loss carried forward, so that the windows after
// saving have a period to list and verification has something to say.
void enterExample(QWidget* entry)
{
    auto* context = dynamic_cast<ReportEntryContext*>(entry);
    if (!context)
        return;
    Workbook& wb = context->workbook();
    const BasicInfoDropDowns dropDowns = basicInfoDropDowns(wb);
    wb.setDropDownSelection(dropDowns.product, 0);
    wb.setDropDownSelection(dropDowns.status, 1);
    wb.setDropDownSelection(dropDowns.collector, 0);
    const std::pair<int, const char*> basic[] = {{4, "173"}, {5, "3412"}, {6, "120"}, {7, "500"},
                                                 {8, "1998"}, {11, "04711234567"}, {12, "010010"},
                                                 {13, "20090415"}};
    for (const auto& [row, text] : basic)
        wb.enter(1, row, 3, QString::fromLatin1(text));
    // 资产负债表: 货币资金 (C5), 实收资本 (G29), 未分配利润 (G33).
    wb.enter(2, 5, 3, QStringLiteral("100000"));
    wb.enter(2, 29, 7, QStringLiteral("105000"));
    wb.enter(2, 33, 7, QStringLiteral("-5000"));
    click(entry, QStringLiteral("Cmd_Save"));
}

void selectFirst(const QString& windowName, const QString& listName)
{
    if (QWidget* w = findShown(windowName))
        if (auto* list = w->findChild<QListWidget*>(listName); list && list->count() > 0) {
            list->setCurrentRow(0);
            emit list->itemClicked(list->item(0));
        }
    QApplication::processEvents();
}

void closeWindow(const QString& objectName)
{
    if (QWidget* w = findShown(objectName)) {
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        (frame ? static_cast<QWidget*>(frame) : w)->close();
    }
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform warns about every raise and size hint; the build log needs
    // only what went wrong.
    if (!qEnvironmentVariableIsSet("HELP_SHOTS_VERBOSE"))
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "help-shots: %s\n", qPrintable(text));
        });
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: help-shots PROGRAM_DIR OUT_DIR\n");
        return 2;
    }
    const QString font = QStringLiteral("WenQuanYi Micro Hei");
    if (QFontDatabase::families().contains(font))
        QApplication::setFont(QFont(font, 9));
    else
        std::fprintf(stderr, "help-shots: font %s is missing, the pictures show no Chinese\n", qPrintable(font));

    const QDir programDir(args[0]);
    if (!QDir().mkpath(args[1])) {
        std::fprintf(stderr, "help-shots: cannot make %s\n", qPrintable(args[1]));
        return 1;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "help-shots: cannot make a temporary folder\n");
        return 1;
    }
    Settings settings(folder.path());
    settings.writeDefaultsIfMissing();
    const QDir scripts(QStringLiteral(ORLIMET_DATAFILE_SCRIPTS_DIR));
    QString error;
    // The pictures' program keeps its keys in the throw-away folder, never in the keyring.
    qputenv("ORLIMET_KEYRING", "off");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    if (!createDataFile(folder.filePath(DataConnection::fileName()), Settings::defaultDatabasePassword(),
                        {scripts.filePath(QStringLiteral("schema.sql")), scripts.filePath(QStringLiteral("reference.sql"))},
                        &error)) {
        std::fprintf(stderr, "help-shots: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString& t : programDir.entryList({QStringLiteral("report*.xlsx")}, QDir::Files))
        QFile::copy(programDir.filePath(t), folder.filePath(t));

    Session session(folder.path());
    SilentUi ui;
    AppController controller(session, ui);
    controller.quitHandler = [] {};
    installWindows(controller);
    Shooter shots(args[1]);
    const QString user = QStringLiteral("张三");
    const QString code = QStringLiteral("150102000000001");

    try {
        controller.showLogin();
        // The first start gave the fresh data file its own key and shows it; pictured below.
        if (QWidget* recovery = controller.recoveryKeyWindow())
            recovery->close();
        UserAccounts::add(session, user, QStringLiteral("123456"), QStringLiteral("1"));
        controller.showLogin(user);
        LoginWindow* login = controller.loginWindow();
        shots.shoot(QStringLiteral("login"), login);
        login->openRegistration();
        shots.shoot(QStringLiteral("register"), login->registerWindow());
        login->backFromRegistration();
        {
            // A throw-away key: the picture shows what the window looks like, not a key in use.
            RecoveryKeyWindow recovery(session, ui, DataFileKey::recoveryText(DataFileKey::generate()));
            recovery.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
            recovery.show();
            shots.shoot(QStringLiteral("recovery_key"), &recovery);
        }

        session.currentUser = user;
        session.currentUserType = QStringLiteral("1");
        controller.loginAccepted(true);
        QWidget* taxpayer = findShown(QStringLiteral("imponsrxx_form"));
        if (taxpayer) {
            if (auto* e = taxpayer->findChild<QLineEdit*>(QStringLiteral("NSR_BM")))
                e->setText(code);
            if (auto* e = taxpayer->findChild<QLineEdit*>(QStringLiteral("NSR_MC")))
                e->setText(QStringLiteral("示例机械制造有限公司"));
            if (auto* c = taxpayer->findChild<QComboBox*>(QStringLiteral("combo_hy")))
                c->setCurrentIndex(c->findText(QStringLiteral("工业企业")));
            if (auto* c = taxpayer->findChild<QComboBox*>(QStringLiteral("Combo_Version1")))
                c->setCurrentIndex(c->findText(QStringLiteral("2007年版")));
        }
        shots.shoot(QStringLiteral("taxpayer"), taxpayer);
        StoredReports(session).addTaxpayer(code, QStringLiteral("示例机械制造有限公司"), QStringLiteral("1"),
                                           QStringLiteral("1"));
        controller.taxpayerSaved();

        MainForm* main = controller.mainForm();
        if (!main) {
            std::fprintf(stderr, "help-shots: the main window did not open\n");
            return 1;
        }
        // Maximized means the offscreen screen's size; a picture of a common window size reads better.
        main->showNormal();
        main->setGeometry(0, 0, 1024, 700);
        QApplication::processEvents();
        QWidget* entry = main->reportEntryWindow(false);
        enterExample(entry);
        shots.shoot(QStringLiteral("main"), main);
        if (auto* context = dynamic_cast<ReportEntryContext*>(entry))
            context->workbook().setActiveSheet(2);
        shots.shoot(QStringLiteral("entry"), entry);
        if (auto* context = dynamic_cast<ReportEntryContext*>(entry))
            context->workbook().setActiveSheet(1);

        main->showPasswordWindow();
        shots.shoot(QStringLiteral("password"), QStringLiteral("change_psw_form"));
        closeWindow(QStringLiteral("change_psw_form"));

        main->menuItem(QStringLiteral("报表版本设置"))->trigger();
        shots.shoot(QStringLiteral("version"), QStringLiteral("version_choose_form"));
        closeWindow(QStringLiteral("version_choose_form"));

        click(entry, QStringLiteral("cmd_yanzheng"));
        selectFirst(QStringLiteral("Form_Export"), QStringLiteral("date_list"));
        click(findShown(QStringLiteral("Form_Export")), QStringLiteral("Cmd_Export"));
        shots.shoot(QStringLiteral("verify"), QStringLiteral("Form_Export"));
        closeWindow(QStringLiteral("Form_Export"));
        click(entry, QStringLiteral("cmd_export"));
        shots.shoot(QStringLiteral("export"), QStringLiteral("Form_Excel"));
        closeWindow(QStringLiteral("Form_Excel"));
        click(entry, QStringLiteral("save_as"));
        shots.shoot(QStringLiteral("saveas"), QStringLiteral("save_as_form"));
        closeWindow(QStringLiteral("save_as_form"));
        click(entry, QStringLiteral("Cmd_Batch"));
        click(findShown(QStringLiteral("Form_Batch")), QStringLiteral("Cmd_VerifyAll"));
        for (int turn = 0; turn < 100; ++turn) // the run goes one taxpayer per turn of the event loop
            QApplication::processEvents();
        shots.shoot(QStringLiteral("batch"), QStringLiteral("Form_Batch"));
        closeWindow(QStringLiteral("Form_Batch"));

        main->menuItem(QStringLiteral("查看历史报表"))->trigger();
        selectFirst(QStringLiteral("historyBaobiao_form"), QStringLiteral("date_list"));
        shots.shoot(QStringLiteral("history-view"), QStringLiteral("historyBaobiao_form"));
        closeWindow(QStringLiteral("historyBaobiao_form"));
        main->menuItem(QStringLiteral("管理历史数据"))->trigger();
        click(findShown(QStringLiteral("Del_history_form")), QStringLiteral("c_x"));
        shots.shoot(QStringLiteral("history-manage"), QStringLiteral("Del_history_form"));
        closeWindow(QStringLiteral("Del_history_form"));
        main->menuItem(QStringLiteral("数据恢复"))->trigger();
        shots.shoot(QStringLiteral("restore"), QStringLiteral("impnsrxx_form"));
        closeWindow(QStringLiteral("impnsrxx_form"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "help-shots: %s\n", e.what());
        return 1;
    }
    return shots.failures == 0 ? 0 : 1;
}
