#pragma once
// Alice signed in on a 1024x768 screen with a 14 pt desktop font, every window installed.
#include "ScriptedUiServices.h"
#include "SignedInProgram.h"
#include "TestProgramFolder.h"
#include "WidgetLookup.h"

#include "app/ui/AppController.h"
#include "app/ui/MainForm.h"
#include "data/Session.h"
#include "entry/ui/ReportEntryWindow.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace orlimet {

class WindowsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pictures for a person to look at may be taken on a screen of another size.
        if (qEnvironmentVariableIsEmpty("ORLIMET_WINDOWS_SHOTS")) {
            ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1024, 768));
        }
        for (const char* f : {"report2007_1.xlsx", "report2005_1.xlsx"})
            ASSERT_TRUE(folder.copyFromProgramDir(QString::fromLatin1(f))) << f;
        normalFont_ = QApplication::font();
        QFont large = normalFont_;
        large.setPointSize(14);
        QApplication::setFont(large);
        app.quitHandler = [] {};
        installWindows(app);
        ASSERT_TRUE(addAliceWithTaxpayer(session));
        signIn(app);
        main = app.mainForm();
        ASSERT_NE(main, nullptr);
        QCoreApplication::processEvents();
        ASSERT_NE(entry(), nullptr);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main)
                w->close();
        if (main) {
            main->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setFont(normalFont_);
    }

    ReportEntryWindow* entry() const
    {
        return main ? main->findChild<ReportEntryWindow*>(QStringLiteral("main_form")) : nullptr;
    }
    static QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static QRect onScreen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

    TestProgramFolder folder;
    Session session{folder.path()};
    ScriptedUiServices ui;
    AppController app{session, ui};
    QPointer<MainForm> main;

private:
    QFont normalFont_;
};

} // namespace orlimet
