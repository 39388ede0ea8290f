#include "LoginWindow.h"

#include <QTimer>

#include "app/AccountFlows.h"
#include "app/DataFileKeying.h"
#include "AppController.h"
#include "common/UiServices.h"
#include "data/DataErrors.h"
#include "data/DataFileProblems.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UserAccounts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace orlimet {

namespace {

QLabel* heading(const QString& text, int pointSize)
{
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setPointSize(pointSize);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: #1f4fbf;"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}


} // namespace

LoginWindow::LoginWindow(AppController& app)
    : app_(app)
{
    setObjectName(QStringLiteral("login_form"));
    setWindowTitle(QStringLiteral("Orlimet------Pashvey省税务局"));
    setAttribute(Qt::WA_DeleteOnClose);
    paintBackground(this);

    names_ = new QComboBox;
    names_->setObjectName(QStringLiteral("Combo1"));
    names_->setEditable(true);
    names_->setInsertPolicy(QComboBox::NoInsert);
    // The name stays as typed: no completion from the list, and without a completer Enter
    // matches listed names case-sensitively, so it never swaps in another letter case.
    names_->setCompleter(nullptr);
    names_->setMinimumWidth(200);
    password_ = makePasswordBox(QStringLiteral("text_password"));

    auto* fields = new QGridLayout;
    addLabelledRow(fields, 0, QStringLiteral("用户名："), names_);
    addLabelledRow(fields, 1, QStringLiteral("密   码："), password_);

    auto* loginButton = makeButton(QStringLiteral("b_login"), QStringLiteral("登陆"), this);
    auto* registerButton = makeButton(QStringLiteral("b_register"), QStringLiteral("新用户注册"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(loginButton);
    buttons->addWidget(registerButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(18);
    layout->addWidget(heading(QStringLiteral("Pashvey重点税源监控Orlimet"), 20));
    layout->addLayout(fields);
    layout->addLayout(buttons);

    setDefaultButton(loginButton);
    connect(loginButton, &QPushButton::clicked, this, [this] { login(); });
    connect(registerButton, &QPushButton::clicked, this, [this] { openRegistration(); });
    fixFrameAndCenter(this);
}

LoginWindow::~LoginWindow()
{
    if (register_)
        register_->deleteLater();
}

void LoginWindow::closeEvent(QCloseEvent* event)
{
    // The registration window belongs to this login window and goes with it.
    if (register_)
        register_->close();
    FormWindow::closeEvent(event);
}

void LoginWindow::showEvent(QShowEvent* event)
{
    FormWindow::showEvent(event);
    // Where a person starts typing: the name when there is none, else the password.
    if (names_->currentText().trimmed().isEmpty())
        names_->setFocus();
    else
        password_->setFocus();
}

void LoginWindow::load()
{
    password_->clear();
    names_->clear();
    Session& session = app_.session();
    QString error;
    // A data file of an older release is upgraded while it opens, which takes a minute on a
    // large one: a progress window says so instead of a screen that does not answer.
    std::unique_ptr<QProgressDialog> upgrading;
    session.connection().setUpgradeProgress([&](const QString& step, qint64 done, qint64 total) {
        if (!upgrading) {
            upgrading = std::make_unique<QProgressDialog>(this);
            upgrading->setWindowTitle(UiTexts::programTitle());
            upgrading->setCancelButton(nullptr);
            upgrading->setWindowModality(Qt::WindowModal);
            upgrading->setMinimumDuration(0);
            upgrading->setMinimumWidth(360);
            upgrading->show();
        }
        upgrading->setLabelText(QStringLiteral("数据文件由旧版本建立，正在升级，请稍候……\n%1").arg(step));
        upgrading->setRange(0, total > 0 ? 1000 : 0);
        if (total > 0)
            upgrading->setValue(int(done * 1000 / total));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // At start-up a failure is most often the setting, a wrong file or damage: say which.
    // A data file whose key this installation does not know is asked its recovery key.
    const bool opened = openDataFile(session, app_.ui(), &error);
    session.connection().setUpgradeProgress({});
    upgrading.reset();
    if (!opened) {
        app_.ui().critical(explainDataFileError(error, session.connection().path()));
        return;
    }
    // The first start: the fresh data file gets a key of its own, shown once.
    const QString recovery = giveOwnKey(session, app_.ui(), false);
    if (!recovery.isEmpty())
        app_.showRecoveryKey(recovery);
    try {
        names_->addItems(UserAccounts::namesForLogin(session));
    } catch (const DataError& e) {
        app_.ui().critical(explainDataFileError(e.message(), session.connection().path()));
    }
    if (names_->count() > 0)
        names_->setCurrentIndex(0);
    else
        names_->setEditText(QString());
}

void LoginWindow::paintEvent(QPaintEvent* event)
{
    FormWindow::paintEvent(event);
    if (!loadAfterPaint_)
        return;
    loadAfterPaint_ = false;
    // After this paint reaches the screen, not within it.
    QTimer::singleShot(0, this, [this] {
        load();
        if (!names_->currentText().trimmed().isEmpty() && names_->hasFocus())
            password_->setFocus();
    });
}

void LoginWindow::setUserName(const QString& name)
{
    names_->setEditText(name);
}

void LoginWindow::login()
{
    const LoginResult result = submitLogin(app_.session(), app_.ui(), names_->currentText(), password_->text());
    if (result == LoginResult::ToMainWindow || result == LoginResult::ToTaxpayerEntry) {
        // A data file of an older version gets its own key at the first login.
        AppController& app = app_;
        const QString recovery = giveOwnKey(app.session(), app.ui(), true);
        app.loginAccepted(result == LoginResult::ToTaxpayerEntry);
        if (!recovery.isEmpty())
            app.showRecoveryKey(recovery);
    }
}

void LoginWindow::openRegistration()
{
    if (!register_)
        register_ = new RegisterWindow(app_, *this);
    register_->clearBoxes();
    register_->show();
    hide();
    register_->findChild<QLineEdit*>(QStringLiteral("text_username"))->setFocus();
}

void LoginWindow::backFromRegistration()
{
    password_->clear();
    if (register_)
        register_->hide();
    show();
}

RegisterWindow::RegisterWindow(AppController& app, LoginWindow& login)
    : app_(app), login_(login)
{
    setObjectName(QStringLiteral("register_form"));
    setWindowTitle(QStringLiteral("用户注册窗口"));
    paintBackground(this);

    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("text_username"));
    name_->setMinimumWidth(200);
    password_ = makePasswordBox(QStringLiteral("text_password"));
    confirmation_ = makePasswordBox(QStringLiteral("text_password_two"));

    // The user type is kept but not offered: every new user is an ordinary taxpayer.
    auto* userType = new QWidget;
    userType->setObjectName(QStringLiteral("user_type"));
    ordinary_ = new QRadioButton(QStringLiteral("普通纳税人"), userType);
    officer_ = new QRadioButton(QStringLiteral("税管员"), userType);
    auto* typeLayout = new QHBoxLayout(userType);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(ordinary_);
    typeLayout->addWidget(officer_);
    auto* group = new QButtonGroup(userType);
    group->addButton(ordinary_);
    group->addButton(officer_);

    auto* fields = new QGridLayout;
    addLabelledRow(fields, 0, QStringLiteral("用户名："), name_);
    addLabelledRow(fields, 1, QStringLiteral("密   码："), password_);
    addLabelledRow(fields, 2, QStringLiteral("确认密码："), confirmation_);
    QLabel* typeLabel = addLabelledRow(fields, 3, QStringLiteral("用户类型："), userType);
    typeLabel->hide();
    userType->hide();

    auto* clearButton = makeButton(QStringLiteral("b_clear"), QStringLiteral("清空"), this);
    auto* registerButton = makeButton(QStringLiteral("b_register"), QStringLiteral("注册"), this);
    auto* backButton = makeButton(QStringLiteral("b_back"), QStringLiteral("返回"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(clearButton);
    buttons->addWidget(registerButton);
    buttons->addWidget(backButton);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(18);
    layout->addWidget(heading(QStringLiteral("新用户注册"), 18));
    layout->addLayout(fields);
    layout->addLayout(buttons);

    setDefaultButton(registerButton);
    connect(clearButton, &QPushButton::clicked, this, [this] { clearBoxes(); });
    connect(registerButton, &QPushButton::clicked, this, [this] { submit(); });
    connect(backButton, &QPushButton::clicked, this, [this] { login_.backFromRegistration(); });
    fixFrameAndCenter(this);
    load();
}

void RegisterWindow::load()
{
    clearBoxes();
    ordinary_->setChecked(true);
}

void RegisterWindow::clearBoxes()
{
    name_->clear();
    password_->clear();
    confirmation_->clear();
}

void RegisterWindow::submit()
{
    const QString name = name_->text();
    switch (submitRegistration(app_.session(), app_.ui(), name, password_->text(), confirmation_->text(),
                               ordinary_->isChecked())) {
    case RegisterResult::PasswordsDiffer:
        confirmation_->setFocus();
        break;
    case RegisterResult::RegisteredGoToLogin:
        app_.showLogin(name);
        break;
    case RegisterResult::Refused:
    case RegisterResult::Failed:
    case RegisterResult::RegisteredStay:
        break;
    }
}

} // namespace orlimet
