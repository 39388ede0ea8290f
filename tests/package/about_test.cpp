// 帮助 → 关于 Orlimet names the version and the folders the program actually uses.
#include "ScriptedUiServices.h"
#include "SignedInProgram.h"
#include "TestProgramFolder.h"
#include "app/ui/AppController.h"
#include "app/ui/MainForm.h"
#include "common/ui/QtUiServices.h"
#include "common/Version.h"
#include "data/DataFolders.h"
#include "data/Session.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include "common/UiServices.h"

using namespace orlimet;

TEST(About, NamesTheVersionAndTheFoldersInUse)
{
    TestProgramFolder resources;
    QTemporaryDir data;
    DataFolders folders;
    folders.resourceDir = resources.path();
    folders.dataDir = data.path();
    QFile::copy(resources.dataFilePath(), folders.dataFile());
    Session session(folders);
    ScriptedUiServices ui;
    AppController app(session, ui);
    app.quitHandler = [] {};
    installWindows(app);
    ASSERT_TRUE(addAliceWithTaxpayer(session));
    signIn(app);
    MainForm* main = app.mainForm();
    ASSERT_NE(main, nullptr);
    QAction* about = main->menuItem("关于 Orlimet");
    ASSERT_NE(about, nullptr);
    ui.calls.clear();
    ui.answer(UiServices::Answer::No); // not now the recovery key it offers
    about->trigger();
    ASSERT_EQ(ui.calls.size(), 1u);
    EXPECT_EQ(ui.calls[0].kind, "question");
    const QString text = ui.calls[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("版本 " ORLIMET_VERSION))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(data.path()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(resources.path()))) << text.toStdString();

    // A picture of the real box to look at (xvfb-run with QT_QPA_PLATFORM=xcb).
    const QString shots = qEnvironmentVariable("ORLIMET_WINDOWS_SHOTS");
    if (!shots.isEmpty()) {
        main->showMaximized();
        QTimer::singleShot(800, [&] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(shots).filePath("about.png"));
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        QtUiServices().message(text, UiTexts::programTitle(), UiServices::Icon::None);
    }
    main->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
