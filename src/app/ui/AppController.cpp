#include "AppController.h"

#include "entry/ReportEntryContext.h"

#include "LoginWindow.h"
#include "RecoveryKeyWindow.h"
#include "app/AccountFlows.h"
#include "common/ui/WindowFront.h"
#include "common/UiServices.h"
#include "taxpayers/ui/TaxpayerEntryWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

namespace orlimet {

AppController::AppController(Session& session, UiServices& ui)
    : quitHandler([] { QCoreApplication::exit(0); }), session_(session), ui_(ui)
{
}

AppController::~AppController()
{
    delete recovery_.data();
    delete taxpayer_.data();
    delete main_.data();
    delete login_.data();
}

LoginWindow* AppController::loginWindow() const
{
    return login_.data();
}

TaxpayerEntryWindow* AppController::taxpayerEntryWindow() const
{
    return taxpayer_.data();
}

void AppController::closeLogin()
{
    if (login_) {
        LoginWindow* old = login_.data();
        login_.clear();
        old->close();
    }
}

void AppController::showLogin(const QString& userName)
{
    // Show the new window before closing the old one, so the program never runs out of windows.
    LoginWindow* previous = login_.data();
    login_ = new LoginWindow(*this);
    login_->load();
    if (!userName.isNull())
        login_->setUserName(userName);
    login_->show();
    // A recovery key shown while the login window loaded stays in front of it.
    if (recovery_)
        bringToFront(recovery_);
    if (previous)
        previous->close();
}

void AppController::showRecoveryKey(const QString& recoveryText)
{
    if (recovery_)
        recovery_->close();
    recovery_ = new RecoveryKeyWindow(session_, ui_, recoveryText);
    recovery_->show();
    bringToFront(recovery_);
}

void AppController::showFirstLogin()
{
    login_ = new LoginWindow(*this);
    login_->loadAfterFirstPaint();
    login_->show();
}

void AppController::loginAccepted(bool needsTaxpayer)
{
    if (const std::optional<QString> other = inUse_.claim(session_.connection().path()))
        ui_.message(AccountTexts::dataFileInUse(*other), UiTexts::programTitle(), UiServices::Icon::Information);
    if (needsTaxpayer)
        openTaxpayerEntry();
    else
        openMainWindow();
    closeLogin();
}

void AppController::openMainWindow()
{
    if (!main_) {
        main_ = new MainForm(*this, hooks_);
        // Without a window manager "maximized" means nothing: start at the screen's size as well.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            main_->setGeometry(screen->availableGeometry());
        main_->showMaximized();
    } else {
        main_->show();
        main_->activateWindow();
    }
    main_->showReportEntryWindow();
}

void AppController::openTaxpayerEntry()
{
    // An open window is only brought forward, with its entries and industry choice.
    if (taxpayer_) {
        taxpayer_->show();
        taxpayer_->raise();
        taxpayer_->activateWindow();
        return;
    }
    taxpayer_ = new TaxpayerEntryWindow(session_, ui_);
    TaxpayerEntryWindow* window = taxpayer_.data();
    window->onSaved = [this] { taxpayerSaved(); };
    // Opened from the menu it belongs to the main window and stays above it.
    if (main_)
        keepAboveOwner(window, main_);
    window->show();
}

void AppController::taxpayerSaved()
{
    if (main_)
        main_->closeReportEntryWindow();
    openMainWindow();
    if (taxpayer_)
        taxpayer_->close();
}

void AppController::switchUser()
{
    if (ui_.question(QStringLiteral("你确定要退出,更换其他账号登陆吗?"), UiTexts::programTitle(),
                     UiServices::Buttons::OkCancel)
        != UiServices::Answer::Ok)
        return;
    if (!mayLeaveReport())
        return;
    showLogin();
    if (taxpayer_)
        taxpayer_->close();
    if (main_) {
        MainForm* old = main_.data();
        main_.clear();
        old->close();
    }
}

bool AppController::mayLeaveReport()
{
    ReportEntryContext* entry = main_ ? main_->reportEntry(false) : nullptr;
    return !entry || entry->confirmLeavingEdits();
}

void AppController::quit()
{
    if (!mayLeaveReport())
        return;
    if (quitHandler)
        quitHandler();
}

} // namespace orlimet
