#pragma once
// Which top-level window shows when: login, registration, the taxpayer entry window
// and the main window, and the moves between them. Holds the hooks through which the
// windows of other folders plug into the main window and into the report entry window.
#include "app/DataFileInUse.h"
#include "MainForm.h"
#include "entry/ui/ReportEntryOpeners.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace orlimet {

class LoginWindow;
class Session;
class TaxpayerEntryWindow;
class UiServices;

class AppController {
public:
    AppController(Session& session, UiServices& ui);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    Session& session() { return session_; }
    UiServices& ui() { return ui_; }
    MainForm::Hooks& mainFormHooks() { return hooks_; }
    // What the buttons of each report entry window made from now on open.
    ReportEntryOpeners& reportEntryOpeners() { return openers_; }

    // Shows a freshly loaded login window (closing any earlier one), optionally with a name.
    void showLogin(const QString& userName = QString());
    // The program's first window: shown at once, its data file opened once it is painted.
    void showFirstLogin();
    // After a successful login: the taxpayer entry window alone, or the main window.
    void loginAccepted(bool needsTaxpayer);
    // Shows the main window with the report entry window inside it.
    void openMainWindow();
    // Shows the taxpayer entry window: a fresh one, or the open one as it is.
    void openTaxpayerEntry();
    // After a taxpayer was stored: the main window with a freshly loaded report entry window.
    void taxpayerSaved();
    // Closes the main window with all its children and shows the login window afresh,
    // after the user confirmed.
    void switchUser();
    void quit();
    // Shows the recovery key of the data file in its own window, over the others.
    void showRecoveryKey(const QString& recoveryText);
    QWidget* recoveryKeyWindow() const { return recovery_.data(); }

    LoginWindow* loginWindow() const;
    MainForm* mainForm() const { return main_.data(); }
    TaxpayerEntryWindow* taxpayerEntryWindow() const;

    // How the program ends; tests replace it.
    std::function<void()> quitHandler;
    // With unsaved edits in the report entry window, asks whether to save them; false
    // when the user chose to stay.
    bool mayLeaveReport();

private:
    void closeLogin();

    Session& session_;
    UiServices& ui_;
    MainForm::Hooks hooks_;
    ReportEntryOpeners openers_;
    QPointer<LoginWindow> login_;
    QPointer<MainForm> main_;
    QPointer<TaxpayerEntryWindow> taxpayer_;
    QPointer<QWidget> recovery_;
    DataFileInUse inUse_;
};

// Plugs the windows of the other folders into the controller's hooks; the single
// installers are in InstalledWindows.h.
void installWindows(AppController& app);

} // namespace orlimet
