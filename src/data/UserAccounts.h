#pragma once
// The users of the client in t_user_info. Names match without letter case (the
// column's collation); passwords match exactly through their hash.
// Failing statements throw DataError.
#include <QString>
#include <QStringList>

#include <optional>

namespace orlimet {

class Session;

namespace UserAccounts {

// Stored names, in the order the rows come, skipping names made only of spaces.
QStringList namesForLogin(Session& session);
// The user_type of the first row with this name whose password matches; none when no row does.
std::optional<QString> checkLogin(Session& session, const QString& name, const QString& password);
bool exists(Session& session, const QString& name);
// Whether the file holds any user; true as well when that cannot be read (in doubt, the
// file is treated as holding data). Never throws.
bool mayHoldUsers(Session& session);
void add(Session& session, const QString& name, const QString& password, const QString& userType);
// Whether the user has entered any taxpayer.
bool hasTaxpayer(Session& session, const QString& name);

enum class PasswordCheck { NoUser, WrongPassword, Matches };
// Checks a password against the first row of the name.
PasswordCheck checkPassword(Session& session, const QString& name, const QString& password);
// Stores a new password in the first row of the name; false when there is no row.
bool setPassword(Session& session, const QString& name, const QString& newPassword);

} // namespace UserAccounts
} // namespace orlimet
