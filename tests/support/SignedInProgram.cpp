#include "SignedInProgram.h"

#include "app/ui/AppController.h"
#include "app/ui/LoginWindow.h"
#include "data/Session.h"
#include "data/UserAccounts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace orlimet {

void setWindowTestToday(Session& session)
{
    session.clock = [] { return QDate(2009, 5, 15); };
}

bool addAliceWithTaxpayer(Session& session)
{
    setWindowTestToday(session);
    UserAccounts::add(session, signedin::kUser, signedin::kPassword, "1");
    for (const QString& sql :
         {QStringLiteral("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES (?, '北方钢铁有限公司', ?, '1')"),
          QStringLiteral("INSERT INTO t_baobiao_version (nsrbm, user_name, baobiao_id) VALUES (?, ?, 1)")}) {
        const DbResult r = session.connection().exec(sql, {signedin::kTaxpayer, signedin::kUser});
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        if (!r.ok)
            return false;
    }
    return true;
}

void signIn(AppController& app, const QString& user, const QString& password)
{
    app.showLogin();
    app.loginWindow()->findChild<QComboBox*>("Combo1")->setEditText(user);
    app.loginWindow()->findChild<QLineEdit*>("text_password")->setText(password);
    app.loginWindow()->findChild<QPushButton*>("b_login")->click();
}

} // namespace orlimet
