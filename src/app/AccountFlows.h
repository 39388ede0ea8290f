#pragma once
// Login, registration and password change without their windows: the checks in
// their order, the messages, and what is stored. The windows act on the results.
#include <QString>

namespace orlimet {

class Session;
class UiServices;

namespace AccountTexts {
inline QString wrongLogin() { return QStringLiteral("用户名或密码有误！"); }
inline QString emptyName() { return QStringLiteral("用户名不可为空！"); }
inline QString emptyPassword() { return QStringLiteral("密码不可为空！"); }
inline QString passwordsDiffer() { return QStringLiteral("输入密码不一致！"); }
inline QString nameTaken() { return QStringLiteral("对不起，此用户名已存在！"); }
inline QString dataFileInUse(const QString& who)
{
    return QStringLiteral("数据文件正在被另一个 Orlimet 程序使用（%1）。\n\n可以继续使用。两个程序保存同一期报表时，"
                          "后保存的一方会得到提示，可以重新载入或覆盖，不会在不知情时丢失数据。")
        .arg(who);
}
inline QString registered() { return QStringLiteral("注册成功，跳转至登陆界面"); }
inline QString registeredCaption() { return QStringLiteral("提示"); }
inline QString wrongOldPassword() { return QStringLiteral("原密码错误！"); }
inline QString newPasswordsDiffer() { return QStringLiteral("密码输入不同！"); }
inline QString enterPassword() { return QStringLiteral("请输入密码!"); }
inline QString passwordChanged() { return QStringLiteral("密码修改成功！"); }
} // namespace AccountTexts

enum class LoginResult {
    Rejected,         // wrong name or password; told
    Failed,           // data error; told
    ToTaxpayerEntry,  // accepted, the user has no taxpayer yet
    ToMainWindow,     // accepted
};
// On acceptance sets currentUser (as typed) and currentUserType.
LoginResult submitLogin(Session& session, UiServices& ui, const QString& name, const QString& password);

enum class RegisterResult {
    Refused,          // a check failed; told
    PasswordsDiffer,  // told; the cursor belongs in the confirmation box
    Failed,           // data error; told
    RegisteredGoToLogin,
    RegisteredStay,   // stored, the user answered Cancel
};
RegisterResult submitRegistration(Session& session, UiServices& ui, const QString& name, const QString& password,
                                  const QString& confirmation, bool ordinaryTaxpayer);

enum class PasswordChangeResult {
    NoUser,       // the current user has no row: nothing said, nothing changed
    WrongOld,     // told; empty the old, new and confirmation boxes
    Mismatch,     // told; empty the new and confirmation boxes
    Empty,        // told; keep all boxes
    Changed,      // told; empty all boxes
    Failed,       // data error; told
};
PasswordChangeResult submitPasswordChange(Session& session, UiServices& ui, const QString& oldPassword,
                                          const QString& newPassword, const QString& confirmation);

} // namespace orlimet
