#include "app/AccountFlows.h"

#include "data/DataErrors.h"
#include "common/UiServices.h"
#include "data/Session.h"
#include "data/UserAccounts.h"

namespace orlimet {

LoginResult submitLogin(Session& session, UiServices& ui, const QString& name, const QString& password)
{
    LoginResult result = LoginResult::Failed;
    runCommand(ui.errorReport(), [&] {
        const std::optional<QString> userType = UserAccounts::checkLogin(session, name, password);
        if (!userType) {
            ui.message(AccountTexts::wrongLogin());
            result = LoginResult::Rejected;
            return;
        }
        session.currentUser = name;
        session.currentUserType = *userType;
        result = UserAccounts::hasTaxpayer(session, name) ? LoginResult::ToMainWindow
                                                          : LoginResult::ToTaxpayerEntry;
    });
    return result;
}

RegisterResult submitRegistration(Session& session, UiServices& ui, const QString& name, const QString& password,
                                  const QString& confirmation, bool ordinaryTaxpayer)
{
    // Compared as typed: a name of spaces passes.
    if (name.isEmpty()) {
        ui.message(AccountTexts::emptyName());
        return RegisterResult::Refused;
    }
    if (password.isEmpty()) {
        ui.message(AccountTexts::emptyPassword());
        return RegisterResult::Refused;
    }
    if (password != confirmation) {
        ui.message(AccountTexts::passwordsDiffer());
        return RegisterResult::PasswordsDiffer;
    }
    RegisterResult result = RegisterResult::Failed;
    runCommand(ui.errorReport(), [&] {
        if (UserAccounts::exists(session, name)) {
            ui.message(AccountTexts::nameTaken());
            result = RegisterResult::Refused;
            return;
        }
        UserAccounts::add(session, name, password, ordinaryTaxpayer ? QStringLiteral("1") : QStringLiteral("0"));
        const auto answer = ui.question(AccountTexts::registered(), AccountTexts::registeredCaption(),
                                        UiServices::Buttons::OkCancel);
        result = answer == UiServices::Answer::Ok ? RegisterResult::RegisteredGoToLogin
                                                  : RegisterResult::RegisteredStay;
    });
    return result;
}

PasswordChangeResult submitPasswordChange(Session& session, UiServices& ui, const QString& oldPassword,
                                          const QString& newPassword, const QString& confirmation)
{
    PasswordChangeResult result = PasswordChangeResult::Failed;
    runCommand(ui.errorReport(), [&] {
        switch (UserAccounts::checkPassword(session, session.currentUser, oldPassword)) {
        case UserAccounts::PasswordCheck::NoUser:
            result = PasswordChangeResult::NoUser;
            return;
        case UserAccounts::PasswordCheck::WrongPassword:
            ui.message(AccountTexts::wrongOldPassword(), QStringLiteral("warning"), UiServices::Icon::Warning);
            result = PasswordChangeResult::WrongOld;
            return;
        case UserAccounts::PasswordCheck::Matches:
            break;
        }
        if (newPassword != confirmation) {
            ui.message(AccountTexts::newPasswordsDiffer(), QStringLiteral("warning"), UiServices::Icon::Warning);
            result = PasswordChangeResult::Mismatch;
            return;
        }
        if (newPassword.isEmpty() || confirmation.isEmpty()) {
            ui.message(AccountTexts::enterPassword(), QStringLiteral("WARNING"), UiServices::Icon::Warning);
            result = PasswordChangeResult::Empty;
            return;
        }
        if (!UserAccounts::setPassword(session, session.currentUser, newPassword)) {
            result = PasswordChangeResult::NoUser;
            return;
        }
        ui.message(AccountTexts::passwordChanged(), QStringLiteral("SURE"));
        result = PasswordChangeResult::Changed;
    });
    return result;
}

} // namespace orlimet
