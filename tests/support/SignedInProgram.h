#pragma once
// The start most window tests share: user alice (password "secret") with the industrial
// taxpayer 110105123456789 北方钢铁有限公司 on the 2007 version, signed in through the
// real login window, so the report entry window shows that taxpayer's blank report.
#include <QString>

namespace orlimet {

class AppController;
class Session;

namespace signedin {
inline const QString kUser = QStringLiteral("alice");
inline const QString kPassword = QStringLiteral("secret");
inline const QString kTaxpayer = QStringLiteral("110105123456789");
} // namespace signedin

// The window tests' today: 2009-05-15, so a taxpayer with nothing stored starts at
// 2009 "1-3" and the year box offers 2009 and 2010, the years their periods use.
void setWindowTestToday(Session& session);
// Registers alice and her taxpayer (and sets the window tests' today); false (with a
// test failure) when the data file refuses.
bool addAliceWithTaxpayer(Session& session);
// Types the name and password into the login window and presses 登陆.
void signIn(AppController& app, const QString& user = signedin::kUser,
            const QString& password = signedin::kPassword);

} // namespace orlimet
