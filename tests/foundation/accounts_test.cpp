// Login, registration and password change: check order, messages, stored rows.
#include "ScriptedUiServices.h"
#include "TestProgramFolder.h"
#include "app/AccountFlows.h"
#include "data/PasswordHash.h"
#include "data/Session.h"
#include "data/UserAccounts.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace orlimet;
using Answer = UiServices::Answer;

class AccountsTest : public ::testing::Test {
protected:
    RegisterResult registerUser(const QString& name, const QString& pw, const QString& pw2,
                                Answer answer = Answer::Ok)
    {
        ui.answer(answer);
        const RegisterResult r = submitRegistration(session, ui, name, pw, pw2, true);
        if (!ui.answers.empty()) // the question was not asked
            ui.answers.clear();
        return r;
    }
    QVariantMap userRow(const QString& name)
    {
        const DbResult r = session.connection().exec("SELECT * FROM t_user_info WHERE user_name = ?", {name});
        return r.rows.empty() ? QVariantMap() : r.rows.front();
    }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
};

TEST_F(AccountsTest, RegistrationChecksInOrder)
{
    struct Case {
        QString name, pw, pw2;
        QString message;
        RegisterResult result;
    };
    const std::vector<Case> cases = {
        {"", "", "", "用户名不可为空！", RegisterResult::Refused},
        {"", "a", "a", "用户名不可为空！", RegisterResult::Refused},
        {"bob", "", "x", "密码不可为空！", RegisterResult::Refused},
        {"bob", "abc", "abC", "输入密码不一致！", RegisterResult::PasswordsDiffer},
        {"bob", "abc", "", "输入密码不一致！", RegisterResult::PasswordsDiffer},
    };
    for (const Case& c : cases) {
        ui.clearCalls();
        EXPECT_EQ(registerUser(c.name, c.pw, c.pw2), c.result) << c.message.toStdString();
        EXPECT_EQ(ui.texts(), QStringList(c.message));
        EXPECT_EQ(ui.calls.front().caption, "Orlimet");
    }
    EXPECT_TRUE(UserAccounts::namesForLogin(session).isEmpty());
}

TEST_F(AccountsTest, RegistrationStoresAHashedOrdinaryUser)
{
    EXPECT_EQ(registerUser("Zhang San", "p@ss'word", "p@ss'word"), RegisterResult::RegisteredGoToLogin);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "question");
    EXPECT_EQ(ui.calls[0].text, "注册成功，跳转至登陆界面");
    EXPECT_EQ(ui.calls[0].caption, "提示");
    EXPECT_EQ(ui.calls[0].buttons, UiServices::Buttons::OkCancel);

    const QVariantMap row = userRow("Zhang San");
    EXPECT_EQ(row.value("user_type").toString(), "1");
    const QString stored = row.value("password").toString();
    EXPECT_NE(stored, "p@ss'word");
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(verifyPassword(stored, "p@ss'word"));

    // Cancel keeps the new user stored.
    EXPECT_EQ(registerUser("li", "x", "x", Answer::Cancel), RegisterResult::RegisteredStay);
    EXPECT_EQ(UserAccounts::namesForLogin(session), QStringList({"Zhang San", "li"}));
}

TEST_F(AccountsTest, RegistrationRefusesANameTakenInAnyLetterCase)
{
    registerUser("Alice", "pw", "pw");
    ui.clearCalls();
    EXPECT_EQ(registerUser("aLICE", "other", "other"), RegisterResult::Refused);
    EXPECT_EQ(ui.texts(), QStringList("对不起，此用户名已存在！"));
    // A name of spaces is a name.
    ui.clearCalls();
    EXPECT_EQ(registerUser("   ", "pw", "pw"), RegisterResult::RegisteredGoToLogin);
    EXPECT_EQ(UserAccounts::namesForLogin(session), QStringList("Alice")); // blank names are not listed
    // Only spaces, half- or full-width, make a name blank.
    UserAccounts::add(session, QStringLiteral("\u3000 "), "pw", "1");
    UserAccounts::add(session, "\t", "pw", "1");
    EXPECT_EQ(UserAccounts::namesForLogin(session), QStringList({"Alice", "\t"}));
}

TEST_F(AccountsTest, LetterCaseFoldsByUnicodeRulesNotOnlyAtoZ)
{
    // Stored name, the same name in another case, a different name.
    const struct { const char* stored; const char* other; const char* different; } cases[] = {
        {"Ölaf", "ölaf", "Olaf"},
        {"Иван", "иВАН", "Иванн"},
        {"\uFF21\uFF22", "\uFF41\uFF42", "AB"}, // full-width Latin
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf8(c.stored), other = QString::fromUtf8(c.other);
        registerUser(stored, "pw", "pw");
        ui.clearCalls();
        EXPECT_EQ(registerUser(other, "pw", "pw"), RegisterResult::Refused) << c.other;
        EXPECT_EQ(submitLogin(session, ui, other, "pw"), LoginResult::ToTaxpayerEntry) << c.other;
        EXPECT_EQ(registerUser(QString::fromUtf8(c.different), "pw", "pw"), RegisterResult::RegisteredGoToLogin)
            << c.different;
    }
}

TEST_F(AccountsTest, Login)
{
    EXPECT_EQ(submitLogin(session, ui, "", ""), LoginResult::Rejected); // no users at all
    registerUser("Alice", "Secret'1", "Secret'1");
    ui.clearCalls();

    EXPECT_EQ(submitLogin(session, ui, "Alice", "secret'1"), LoginResult::Rejected); // exact password
    EXPECT_EQ(submitLogin(session, ui, "Bob", "Secret'1"), LoginResult::Rejected);
    EXPECT_EQ(submitLogin(session, ui, "Alice", ""), LoginResult::Rejected);
    EXPECT_EQ(ui.texts(), QStringList(3, "用户名或密码有误！"));
    EXPECT_TRUE(session.currentUser.isEmpty());

    ui.clearCalls();
    EXPECT_EQ(submitLogin(session, ui, "ALICE", "Secret'1"), LoginResult::ToTaxpayerEntry);
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ(session.currentUser, "ALICE"); // as typed
    EXPECT_EQ(session.currentUserType, "1");

    ASSERT_TRUE(session.connection()
                    .exec("INSERT INTO t_nsrxx (nsrbm, nsrmc, username, zchy) VALUES ('A12345678901', 'x', 'alice', '1')")
                    .ok);
    EXPECT_EQ(submitLogin(session, ui, "Alice", "Secret'1"), LoginResult::ToMainWindow);
}

// The cost of a hash is read from the hash itself: a hostile data file asking for more
// than the program's own cost is a damaged account, refused without running the hash.
TEST_F(AccountsTest, AStoredHashCostingMoreThanOursIsADamagedAccount)
{
    const QString made = hashPassword("pw"); // the tests' minimal cost
    EXPECT_TRUE(passwordHashCostAcceptable(made));
    EXPECT_TRUE(passwordHashCostAcceptable("$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaA"));
    for (const char* hostile : {"$argon2id$v=19$m=4194304,t=2,p=1$c2FsdA$aGFzaA", "$argon2id$v=19$m=65536,t=99,p=1$c2FsdA$aGFzaA",
                                "$argon2id$v=19$m=65536,t=2,p=8$c2FsdA$aGFzaA", "$argon2id$v=19$m=99999999999,t=2,p=1$c2FsdA$aGFzaA",
                                "pw", ""})
        EXPECT_FALSE(passwordHashCostAcceptable(hostile)) << hostile;

    ASSERT_TRUE(session.connection()
                    .exec("INSERT INTO t_user_info (user_name, password, user_type) VALUES "
                          "('mallory', '$argon2id$v=19$m=4194304,t=4000,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaA', '1')")
                    .ok);
    EXPECT_EQ(submitLogin(session, ui, "mallory", "pw"), LoginResult::Failed);
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].contains("用户“mallory”的账户记录已损坏")) << ui.texts()[0].toStdString();
    EXPECT_TRUE(session.currentUser.isEmpty());
}

TEST_F(AccountsTest, LoginReadsTheStoredUserType)
{
    UserAccounts::add(session, "officer", "pw", "0");
    EXPECT_EQ(submitLogin(session, ui, "officer", "pw"), LoginResult::ToTaxpayerEntry);
    EXPECT_EQ(session.currentUserType, "0");
}

TEST_F(AccountsTest, PasswordChange)
{
    UserAccounts::add(session, "Alice", "Old'pw", "1");
    session.currentUser = "alice";
    struct Case {
        QString old, fresh, second;
        PasswordChangeResult result;
        QString message, caption;
        UiServices::Icon icon;
    };
    const std::vector<Case> refused = {
        {"old'pw", "n", "n", PasswordChangeResult::WrongOld, "原密码错误！", "warning", UiServices::Icon::Warning},
        {"Old'pw", "a", "b", PasswordChangeResult::Mismatch, "密码输入不同！", "warning", UiServices::Icon::Warning},
        {"Old'pw", "", "", PasswordChangeResult::Empty, "请输入密码!", "WARNING", UiServices::Icon::Warning},
        // Old password is checked before the new ones.
        {"", "", "x", PasswordChangeResult::WrongOld, "原密码错误！", "warning", UiServices::Icon::Warning},
    };
    for (const Case& c : refused) {
        ui.clearCalls();
        EXPECT_EQ(submitPasswordChange(session, ui, c.old, c.fresh, c.second), c.result) << c.message.toStdString();
        ASSERT_EQ(ui.calls.size(), 1u);
        EXPECT_EQ(ui.calls[0].text, c.message);
        EXPECT_EQ(ui.calls[0].caption, c.caption);
        EXPECT_EQ(ui.calls[0].icon, c.icon);
    }
    EXPECT_EQ(UserAccounts::checkPassword(session, "Alice", "Old'pw"), UserAccounts::PasswordCheck::Matches);

    ui.clearCalls();
    EXPECT_EQ(submitPasswordChange(session, ui, "Old'pw", "New\"pw", "New\"pw"), PasswordChangeResult::Changed);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].text, "密码修改成功！");
    EXPECT_EQ(ui.calls[0].caption, "SURE");
    EXPECT_EQ(submitLogin(session, ui, "Alice", "Old'pw"), LoginResult::Rejected);
    EXPECT_EQ(submitLogin(session, ui, "Alice", "New\"pw"), LoginResult::ToTaxpayerEntry);
    EXPECT_FALSE(userRow("Alice").value("password").toString().contains("New"));

    // A current user without a row: nothing said, nothing stored.
    session.currentUser = "ghost";
    ui.clearCalls();
    EXPECT_EQ(submitPasswordChange(session, ui, "x", "y", "y"), PasswordChangeResult::NoUser);
    EXPECT_TRUE(ui.calls.empty());
}

TEST_F(AccountsTest, DataErrorsAreReportedWithTheEnginesText)
{
    session.connection().close();
    QFile::remove(folder.dataFilePath());
    EXPECT_EQ(submitLogin(session, ui, "a", "b"), LoginResult::Failed);
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].icon, UiServices::Icon::Critical);
    EXPECT_FALSE(ui.calls[0].text.isEmpty());
}
