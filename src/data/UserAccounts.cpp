#include "UserAccounts.h"

#include "BlankText.h"
#include "PasswordHash.h"
#include "Session.h"

#include <algorithm>

namespace orlimet::UserAccounts {

namespace {

QString hashOrThrow(const QString& password)
{
    const QString hash = hashPassword(password);
    if (hash.isEmpty())
        throw DataError(QStringLiteral("the password could not be stored"));
    return hash;
}

// A stored hash asking for more work than this program ever sets is damage (or an
// attack on the login): refused without running it.
void checkStoredHash(const QString& name, const QString& hash)
{
    if (!passwordHashCostAcceptable(hash))
        throw DataError(QStringLiteral("用户“%1”的账户记录已损坏（密码记录无效），无法登录").arg(name));
}

} // namespace

QStringList namesForLogin(Session& session)
{
    QStringList names;
    for (const QVariantMap& row : session.connection().run(QStringLiteral("SELECT user_name FROM t_user_info ORDER BY rowid")).rows) {
        const QString name = row.value(QStringLiteral("user_name")).toString();
        if (!isOnlySpaces(name))
            names << name;
    }
    return names;
}

std::optional<QString> checkLogin(Session& session, const QString& name, const QString& password)
{
    const DbResult r = session.connection().run(QStringLiteral("SELECT password, user_type FROM t_user_info WHERE user_name = ?"),
                           {name});
    for (const QVariantMap& row : r.rows) {
        const QString hash = row.value(QStringLiteral("password")).toString();
        checkStoredHash(name, hash);
        if (verifyPassword(hash, password))
            return row.value(QStringLiteral("user_type")).toString();
    }
    return std::nullopt;
}

bool exists(Session& session, const QString& name)
{
    return !session.connection().run(QStringLiteral("SELECT 1 AS found FROM t_user_info WHERE user_name = ? LIMIT 1"), {name})
                .empty();
}

bool mayHoldUsers(Session& session)
{
    const DbResult r = session.connection().exec(QStringLiteral("SELECT 1 AS found FROM t_user_info LIMIT 1"));
    return !r.ok || !r.empty();
}

void add(Session& session, const QString& name, const QString& password, const QString& userType)
{
    session.connection().run(QStringLiteral("INSERT INTO t_user_info (user_name, password, user_type) VALUES (?, ?, ?)"),
        {name, hashOrThrow(password), userType});
}

bool hasTaxpayer(Session& session, const QString& name)
{
    return !session.connection().run(QStringLiteral("SELECT 1 AS found FROM t_nsrxx WHERE username = ? LIMIT 1"), {name})
                .empty();
}

PasswordCheck checkPassword(Session& session, const QString& name, const QString& password)
{
    const DbResult r =
        session.connection().run(QStringLiteral("SELECT password FROM t_user_info WHERE user_name = ? LIMIT 1"), {name});
    if (r.empty())
        return PasswordCheck::NoUser;
    checkStoredHash(name, r.firstText(QStringLiteral("password")));
    return verifyPassword(r.firstText(QStringLiteral("password")), password) ? PasswordCheck::Matches
                                                                            : PasswordCheck::WrongPassword;
}

bool setPassword(Session& session, const QString& name, const QString& newPassword)
{
    const DbResult r =
        session.connection().run(QStringLiteral("SELECT rowid AS rid FROM t_user_info WHERE user_name = ? LIMIT 1"), {name});
    if (r.empty())
        return false;
    session.connection().run(QStringLiteral("UPDATE t_user_info SET password = ? WHERE rowid = ?"),
        {hashOrThrow(newPassword), r.rows.front().value(QStringLiteral("rid"))});
    return true;
}

} // namespace orlimet::UserAccounts
