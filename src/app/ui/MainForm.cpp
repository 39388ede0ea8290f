#include "MainForm.h"

#include "app/DataFileKeying.h"

#include "AppController.h"
#include "LockKeys.h"
#include "PasswordWindow.h"
#include "common/UiServices.h"
#include "common/ui/WindowFront.h"
#include "app/ProgramVersion.h"
#include "data/Session.h"

#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QCloseEvent>
#include <QStatusBar>

namespace orlimet {

MainForm::MainForm(AppController& app, const Hooks& hooks)
    : app_(app), hooks_(hooks)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Orlimet"));
    setAttribute(Qt::WA_DeleteOnClose);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    // The report entry window stays maximized underneath; a window opened over it
    // must not take its maximized state (and be covered again when it takes it back).
    mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(mdi_);
    buildMenus();
    buildStatusBar();
    operator_->setText(QStringLiteral("当期操作人员：") + session().currentUser);
    qApp->installEventFilter(this);
}

MainForm::~MainForm()
{
    qApp->removeEventFilter(this);
}

Session& MainForm::session()
{
    return app_.session();
}

UiServices& MainForm::ui()
{
    return app_.ui();
}

void MainForm::buildMenus()
{
    QMenu* users = menuBar()->addMenu(QStringLiteral("用户管理(&U)"));
    users->setObjectName(QStringLiteral("menu_user"));
    users->addSeparator();
    addItem(users, QStringLiteral("修改密码"), QStringLiteral("状态： 修改密码"), nullptr, [this] { showPasswordWindow(); });
    users->addSeparator();
    addItem(users, QStringLiteral("切换用户"), QString(), nullptr, [this] { app_.switchUser(); });
    users->addSeparator();
    addItem(users, QStringLiteral("退出系统"), QString(), nullptr, [this] { app_.quit(); });

    QMenu* reports = menuBar()->addMenu(QStringLiteral("模板操作(&T)"));
    reports->setObjectName(QStringLiteral("menu_template"));
    addItem(reports, QStringLiteral("管理历史数据"), QStringLiteral("状态： 管理历史数据"), &Hooks::historyManagement);
    reports->addSeparator();
    addItem(reports, QStringLiteral("查看历史报表"), QString(), &Hooks::historyViewer);
    addItem(reports, QStringLiteral("批量校验与导出"), QStringLiteral("状态： 批量校验与导出"), &Hooks::batch);
    reports->addSeparator();
    addItem(reports, QStringLiteral("财务分析"), QStringLiteral("状态： 财务分析"), &Hooks::analysis);
    reports->addSeparator();
    QAction* version = reports->addAction(QStringLiteral("报表版本设置"));
    items_[version->text()] = version;
    connect(version, &QAction::triggered, this, [this] { versionSetting(); });
    reports->addSeparator();
    addItem(reports, QStringLiteral("显示主操作界面"), QString(), nullptr, [this] { showReportEntryWindow(); });
    reports->addSeparator();
    addItem(reports, QStringLiteral("添加纳税人"), QStringLiteral("状态： 添加新纳税人"), nullptr,
            [this] { app_.openTaxpayerEntry(); });

    QMenu* backup = menuBar()->addMenu(QStringLiteral("数据备份与恢复(&B)"));
    backup->setObjectName(QStringLiteral("menu_backup"));
    backup->addSeparator();
    addItem(backup, QStringLiteral("数据备份"), QString(), &Hooks::backup);
    backup->addSeparator();
    addItem(backup, QStringLiteral("数据恢复"), QString(), &Hooks::restore);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("menu_help"));
    help->addSeparator();
    addItem(help, QStringLiteral("操作帮助"), QString(), &Hooks::manualHelp,
            [this] { ui().showHelp(session().programFile(QStringLiteral("help.chm"))); });
    help->addSeparator();
    addItem(help, QStringLiteral("填报说明"), QString(), &Hooks::fillingHelp,
            [this] { ui().showHelp(session().programFile(QStringLiteral("help2.chm"))); });
    help->addSeparator();
    addItem(help, QStringLiteral("关于 Orlimet"), QString(), nullptr, [this] { showAbout(); });
}

void MainForm::showAbout()
{
    // The recovery key again, for the signed-in user who knows the password.
    if (recoveryKeyOf(session()).isEmpty()) {
        ui().message(aboutText(session()));
        return;
    }
    const QString text = aboutText(session()) + QStringLiteral("\n\n") + KeyTexts::offerRecoveryKey();
    if (ui().question(text, UiTexts::programTitle(), UiServices::Buttons::YesNo) != UiServices::Answer::Yes)
        return;
    const QString recovery = recoveryKeyAfterPassword(session(), ui());
    if (!recovery.isEmpty())
        app_.showRecoveryKey(recovery);
}

QAction* MainForm::addItem(QMenu* menu, const QString& text, const QString& statusText,
                           MenuAction Hooks::*hook, std::function<void()> builtIn)
{
    QAction* action = menu->addAction(text);
    items_[text] = action;
    connect(action, &QAction::triggered, this,
            [this, statusText, hook, builtIn] { runItem(statusText, hook, builtIn); });
    return action;
}

void MainForm::runItem(const QString& statusText, MenuAction Hooks::*hook, const std::function<void()>& builtIn)
{
    if (!statusText.isEmpty())
        setStatusText(statusText);
    // A copy: the action may replace the hooks while it runs.
    const MenuAction action = hook ? hooks_.*hook : MenuAction();
    if (action)
        action(*this);
    else if (builtIn)
        builtIn();
    else
        ui().information(UiTexts::notProvided());
}

void MainForm::versionSetting()
{
    setStatusText(QStringLiteral("状态： 用户模板设置"));
    reportEntryWindow(true);
    // Only ordinary taxpayers set versions; other user types get nothing here.
    if (session().currentUserType != QLatin1String("1"))
        return;
    if (const MenuAction action = hooks_.versionSetting)
        action(*this);
}

QAction* MainForm::menuItem(const QString& text) const
{
    const auto it = items_.find(text);
    return it == items_.end() ? nullptr : it->second;
}

void MainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    auto panel = [bar](const QString& name, int stretch) {
        auto* label = new QLabel;
        label->setObjectName(name);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        bar->addPermanentWidget(label, stretch);
        return label;
    };
    operator_ = panel(QStringLiteral("Panel1"), 2);
    activity_ = panel(QStringLiteral("Panel2"), 5);
    unsaved_ = panel(QStringLiteral("PanelUnsaved"), 0);
    unsaved_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    date_ = panel(QStringLiteral("Panel3"), 1);
    num_ = panel(QStringLiteral("Panel4"), 0);
    caps_ = panel(QStringLiteral("Panel5"), 0);
    // The program speaks Chinese, so its date does too, whatever the machine's locale.
    date_->setText(QLocale(QLocale::Chinese, QLocale::China).toString(QDate::currentDate(), QLocale::ShortFormat));
    num_->setText(QStringLiteral("NUM"));
    caps_->setText(QStringLiteral("CAPS"));
    const LockKeyState state = currentLockKeys();
    setLockIndicators(state.numLock, state.capsLock);
}

void MainForm::closeEvent(QCloseEvent* event)
{
    // The user's close box: typed figures are asked about first. The program's own
    // closing (switching user) has asked already.
    if (event->spontaneous() && !app_.mayLeaveReport()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainForm::setLockIndicators(bool numLock, bool capsLock)
{
    // Like the classic indicator panels: the text stays, greyed out while the lock is off.
    num_->setEnabled(numLock);
    caps_->setEnabled(capsLock);
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (const auto state = lockKeysOf(static_cast<QKeyEvent*>(event)))
            setLockIndicators(state->numLock, state->capsLock);
    }
    // "状态： 修改密码" and the like name a window the menu opened: once a window of the
    // program closes, the text no longer holds. Message boxes and other dialogs leave it.
    if (event->type() == QEvent::Close && watched->isWidgetType() && watched != this
        && activity_->text().startsWith(QStringLiteral("状态："))) {
        auto* widget = static_cast<QWidget*>(watched);
        const bool programWindow = qobject_cast<QMdiSubWindow*>(widget) || (widget->isWindow() && !qobject_cast<QDialog*>(widget));
        if (programWindow)
            setStatusText(QString());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::setStatusText(const QString& text)
{
    activity_->setText(text);
}

QString MainForm::statusText() const
{
    return activity_->text();
}

void MainForm::setUnsavedText(const QString& text)
{
    unsaved_->setText(text);
}

QString MainForm::unsavedText() const
{
    return unsaved_->text();
}

QString MainForm::operatorText() const
{
    return operator_->text();
}

QMdiSubWindow* MainForm::addChild(QWidget* window)
{
    QMdiSubWindow* frame = mdi_->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowTitle(window->windowTitle());
    return frame;
}

QMdiSubWindow* MainForm::addFixedChild(QWidget* window)
{
    QMdiSubWindow* frame = addChild(window);
    // What the user sees is the frame: fixed border, only a close box.
    frame->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint);
    frame->adjustSize();
    frame->setFixedSize(frame->sizeHint());
    // Where a person looks first: the middle of the main window's working area.
    const QRect area = mdi_->viewport()->rect();
    if (area.width() > frame->width() && area.height() > frame->height())
        frame->move(area.center() - frame->rect().center());
    return frame;
}

QMdiSubWindow* MainForm::showChild(QWidget* window)
{
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        frame = addChild(window);
    bringToFront(window);
    return frame;
}

QWidget* MainForm::reportEntryWindow(bool load)
{
    if (!reportEntry_ && load && hooks_.reportEntry) {
        const ReportEntry made = hooks_.reportEntry(*this);
        if (QWidget* window = made.window) {
            addChild(window);
            reportEntry_ = window;
            reportEntryContext_ = made.context;
            // Tied to the label, not to this window: it may go while this one is being
            // destroyed, when this is no longer a MainForm.
            connect(window, &QObject::destroyed, unsaved_, &QLabel::clear);
        }
    }
    return reportEntry_.data();
}

ReportEntryContext* MainForm::reportEntry(bool load)
{
    return reportEntryWindow(load) ? reportEntryContext_ : nullptr;
}

void MainForm::showReportEntryWindow()
{
    if (QWidget* window = reportEntryWindow(true)) {
        showChild(window);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
            frame->showMaximized();
    }
}

void MainForm::closeReportEntryWindow()
{
    if (!reportEntry_)
        return;
    QWidget* window = reportEntry_.data();
    reportEntry_.clear();
    reportEntryContext_ = nullptr;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        mdi_->removeSubWindow(frame);
        frame->close();
        frame->deleteLater();
    } else {
        window->close();
        window->deleteLater();
    }
}

PasswordWindow* MainForm::showPasswordWindow()
{
    if (!password_) {
        password_ = new PasswordWindow(session(), ui());
        addFixedChild(password_);
    }
    password_->setUserName(session().currentUser);
    showChild(password_);
    return password_;
}

} // namespace orlimet
