// Each data file's own key: made at the first start (or the first login to an older
// file, after a safety copy), kept in an owner-only key file outside the data folder when
// no keyring answers, shown once as a recovery key; the public password then no longer
// opens the file. Run under a temporary home with the installation's key store.
#include "ScriptedUiServices.h"
#include "SignedInProgram.h"
#include "TestKeys.h"
#include "TestProgramFolder.h"

#include "app/DataFileKeying.h"
#include "app/ui/AppController.h"
#include "app/ui/MainForm.h"
#include "app/ui/RecoveryKeyWindow.h"
#include "data/DataFileBuilder.h"
#include "data/DataFileCheck.h"
#include "data/DataFileKey.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/Settings.h"
#include "data/UserAccounts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orlimet;

namespace {

int modeOf(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

bool opensWith(const QString& path, const QString& key)
{
    Database db;
    return db.open(path, key);
}

class DataFileKeysTest : public ::testing::Test {
protected:
    DataFileKeysTest()
    {
        // A delivered data file: the public password of older versions.
        QString error;
        EXPECT_TRUE(createDataFile(dataFile(), Settings::defaultDatabasePassword(), TestProgramFolder::dataFileScripts(), &error))
            << error.toStdString();
    }
    QString dataFile() const { return QDir(data.path()).filePath(DataConnection::fileName()); }
    // The one key file of the temporary home.
    QString keyFile() const
    {
        const QStringList files = QDir(keys.keyFolder()).entryList({"*.key"}, QDir::Files);
        return files.size() == 1 ? QDir(keys.keyFolder()).filePath(files.front()) : QString();
    }
    QByteArray storedKey() const
    {
        QFile f(keyFile());
        return f.open(QIODevice::ReadOnly) ? *DataFileKey::fromHex(f.readAll()) : QByteArray();
    }
    QString shownRecoveryKey(AppController& app) const
    {
        QWidget* w = app.recoveryKeyWindow();
        return w ? w->findChild<QLabel*>("Label_RecoveryKey")->text().replace('\n', '-') : QString();
    }

    testkeys::InstallationKeysUnderTemporaryHome keys;
    QTemporaryDir data;
    ScriptedUiServices ui;
};

TEST_F(DataFileKeysTest, TheFirstStartGivesTheFileAKeyOfItsOwnAndShowsItOnce)
{
    {
        Session session(data.path());
        AppController app(session, ui);
        app.quitHandler = [] {};
        installWindows(app);
        app.showLogin();
        EXPECT_TRUE(ui.calls.empty()) << ui.texts().join('|').toStdString();

        // The key file: outside the data folder, 0600 in a 0700 folder, 64 hex digits.
        ASSERT_FALSE(keyFile().isEmpty());
        EXPECT_EQ(modeOf(keyFile()), 0600);
        EXPECT_EQ(modeOf(keys.keyFolder()), 0700);
        EXPECT_FALSE(keyFile().startsWith(data.path()));
        QFile f(keyFile());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}\n$").match(QString::fromLatin1(f.readAll())).hasMatch());
        EXPECT_TRUE(QDir(data.path()).entryList({"*.key"}).isEmpty());

        // The public password no longer opens the file; its own key does.
        EXPECT_FALSE(opensWith(dataFile(), Settings::defaultDatabasePassword()));
        EXPECT_TRUE(opensWith(dataFile(), DataFileKey::engineText(storedKey())));
        EXPECT_EQ(modeOf(dataFile()), 0600);

        // Shown once as the recovery key, in groups.
        EXPECT_EQ(shownRecoveryKey(app), DataFileKey::recoveryText(storedKey()));
        EXPECT_EQ(*DataFileKey::fromRecoveryText(shownRecoveryKey(app).toLower().replace('-', ' ')), storedKey());

        // Registration and login work on the new key.
        UserAccounts::add(session, "alice", "pw", "1");
    }
    // The next start knows the key and shows nothing.
    const QByteArray key = storedKey();
    Session session(data.path());
    AppController app(session, ui);
    app.quitHandler = [] {};
    installWindows(app);
    app.showLogin();
    EXPECT_EQ(app.recoveryKeyWindow(), nullptr);
    EXPECT_TRUE(UserAccounts::exists(session, "alice"));
    EXPECT_EQ(storedKey(), key);
}

// An older file holding users is re-keyed at the first login, after a safety copy in
// 备份 (keyed like the file from then on).
TEST_F(DataFileKeysTest, AnOlderFileIsRekeyedAtTheFirstLoginAfterASafetyCopy)
{
    Session session(data.path());
    ASSERT_TRUE(addAliceWithTaxpayer(session));
    session.connection().close();
    AppController app(session, ui);
    app.quitHandler = [] {};
    installWindows(app);
    app.showLogin();
    EXPECT_TRUE(keyFile().isEmpty()); // not before the login
    EXPECT_TRUE(opensWith(dataFile(), Settings::defaultDatabasePassword()));

    signIn(app);
    ASSERT_NE(app.mainForm(), nullptr);
    ASSERT_FALSE(keyFile().isEmpty());
    const QString ownKey = DataFileKey::engineText(storedKey());
    EXPECT_FALSE(opensWith(dataFile(), Settings::defaultDatabasePassword()));
    EXPECT_TRUE(opensWith(dataFile(), ownKey));
    EXPECT_EQ(shownRecoveryKey(app), DataFileKey::recoveryText(storedKey()));

    const QDir backups(QDir(data.path()).filePath("备份"));
    const QStringList copies = backups.entryList({KeyTexts::safetyCopyPrefix() + "*.mdb"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = backups.filePath(copies.front());
    EXPECT_EQ(modeOf(copy), 0600);
    EXPECT_EQ(modeOf(backups.path()), 0700);
    EXPECT_EQ(dataFileProblem(copy, ownKey), ""); // a whole data file under the new key
    Database db;
    ASSERT_TRUE(db.open(copy, ownKey));
    EXPECT_EQ(db.exec("SELECT nsrmc FROM t_nsrxx").firstText("nsrmc"), "北方钢铁有限公司");

    // 关于 Orlimet shows it again after the user's password, not after a wrong one.
    QAction* about = app.mainForm()->menuItem("关于 Orlimet");
    ASSERT_NE(about, nullptr);
    app.recoveryKeyWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui.clearCalls();
    ui.answer(UiServices::Answer::Yes);
    ui.textToType("wrong");
    about->trigger();
    EXPECT_EQ(ui.texts().back(), KeyTexts::wrongPassword());
    EXPECT_EQ(app.recoveryKeyWindow(), nullptr);
    ui.answer(UiServices::Answer::Yes);
    ui.textToType(signedin::kPassword);
    about->trigger();
    EXPECT_EQ(ui.calls.back().kind, "askText");
    EXPECT_EQ(shownRecoveryKey(app), DataFileKey::recoveryText(storedKey()));
    app.mainForm()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A data file this installation has no key for (moved from another machine) opens
// with its recovery key, which is then kept.
TEST_F(DataFileKeysTest, AFileWithAnUnknownKeyAsksItsRecoveryKey)
{
    const QByteArray foreignKey = DataFileKey::generate();
    {
        Database db;
        ASSERT_TRUE(db.open(dataFile(), Settings::defaultDatabasePassword()));
        ASSERT_TRUE(db.rekey(DataFileKey::engineText(foreignKey)));
    }
    Session session(data.path());
    ui.textToType("1234");                                                  // not a key
    ui.textToType(DataFileKey::recoveryText(DataFileKey::generate()));      // another file's
    ui.textToType(DataFileKey::recoveryText(foreignKey).toLower());         // this one's
    QString error;
    ASSERT_TRUE(openDataFile(session, ui, &error)) << error.toStdString();
    EXPECT_EQ(ui.texts(), QStringList({KeyTexts::badRecoveryKey(), KeyTexts::wrongRecoveryKey()}));
    EXPECT_EQ(storedKey(), foreignKey);
    // Cancelled: the file stays shut and nothing is kept.
    QFile::remove(keyFile());
    Session again(data.path());
    ui.textToType(QString());
    EXPECT_FALSE(openDataFile(again, ui, &error));
    EXPECT_TRUE(Database::isWrongKeyError(error));
    EXPECT_TRUE(keyFile().isEmpty());
}

// A keyring that cannot be reached neither holds the program up nor loses the key: the
// key goes to the key file, where the next start finds it.
TEST_F(DataFileKeysTest, WithoutAnAnsweringKeyringTheKeyGoesToTheKeyFile)
{
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(data.filePath("no-bus")));
    InstallationKeyStore store(std::make_unique<KeyringStore>(2000), std::make_unique<KeyFileStore>(keys.keyFolder()));
    const QByteArray key = DataFileKey::generate();
    QString error;
    EXPECT_TRUE(store.store(dataFile(), key, &error)) << error.toStdString();
    EXPECT_EQ(storedKey(), key);
    EXPECT_EQ(store.load(dataFile()), key);
    if (savedBus.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus);
}

// "保存到文件…" writes a file only its owner can read; "打印…" prints the key.
TEST_F(DataFileKeysTest, TheRecoveryKeyIsSavedOwnerOnlyAndPrinted)
{
    Session session(data.path());
    const QString recovery = DataFileKey::recoveryText(DataFileKey::generate());
    RecoveryKeyWindow w(session, ui, recovery);
    w.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here
    ::umask(022);
    const QString saved = data.filePath("密钥.txt");
    ui.fileToSave(saved);
    ASSERT_TRUE(w.saveToFile());
    EXPECT_EQ(modeOf(saved), 0600);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(recovery)) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(dataFile())));
    // A link under the chosen name is refused like every file the program writes.
    ASSERT_TRUE(QFile::link(dataFile(), data.filePath("link.txt")));
    ui.fileToSave(data.filePath("link.txt"));
    EXPECT_FALSE(w.saveToFile());
    EXPECT_TRUE(opensWith(dataFile(), Settings::defaultDatabasePassword()));

    const QString pdf = data.filePath("key.pdf");
    ui.printerSetUp = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    ui.printDialogAnswer(true);
    ASSERT_TRUE(w.print());
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    if (!qEnvironmentVariable("ORLIMET_WINDOWS_SHOTS").isEmpty()) // to look at
        QFile::copy(pdf, QDir(qEnvironmentVariable("ORLIMET_WINDOWS_SHOTS")).filePath("recovery_key.pdf"));
    ui.printDialogAnswer(false);
    EXPECT_FALSE(w.print());
}

// A picture of the window to look at (xvfb-run with QT_QPA_PLATFORM=xcb, 1024x768).
TEST_F(DataFileKeysTest, RecoveryKeyWindowPicture)
{
    Session session(data.path());
    RecoveryKeyWindow w(session, ui, DataFileKey::recoveryText(DataFileKey::generate()));
    w.setAttribute(Qt::WA_DeleteOnClose, false); // on the stack here; quitting closes windows
    w.show();
    EXPECT_LE(w.frameGeometry().width(), 1024);
    EXPECT_LE(w.frameGeometry().height(), 768);
    const QString shots = qEnvironmentVariable("ORLIMET_WINDOWS_SHOTS");
    if (!shots.isEmpty()) {
        QTimer::singleShot(500, [&] { QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath("recovery_key.png")); });
        QTimer::singleShot(700, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
    }
}

} // namespace
