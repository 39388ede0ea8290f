// Start-up: the application with its Chinese font and standard-button translation,
// the program and data folders, and the login window.
#include "app/ProgramVersion.h"
#include "app/StartArguments.h"
#include "app/ui/AppController.h"
#include "common/ui/ProgramIcon.h"
#include "common/ui/QtUiServices.h"
#include "common/Version.h"
#include "data/DataFolders.h"
#include "data/Session.h"

#include <QApplication>
#include <QFont>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include "common/UiServices.h"

namespace {

// Runs what can wait once the named window has painted itself: the next turn of the
// event loop, before anything else the paint set off.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(const QString& windowName, std::function<void()> then)
        : name_(windowName), then_(std::move(then))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == name_) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, then_);
            deleteLater();
        }
        return false;
    }

private:
    QString name_;
    std::function<void()> then_;
};

void afterFirstPaint(const QString& windowName, std::function<void()> then)
{
    qApp->installEventFilter(new AfterFirstPaint(windowName, std::move(then)));
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before any window system is needed (a terminal without a display).
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", qPrintable(orlimet::versionLine(QStringLiteral("orlimet"))));
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", qPrintable(orlimet::startUsage()));
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlimet"));
    QApplication::setApplicationVersion(QStringLiteral(ORLIMET_VERSION));
    const orlimet::StartArguments args = orlimet::parseStartArguments(QCoreApplication::arguments().mid(1));
    if (!args.error.isEmpty()) {
        std::fprintf(stderr, "orlimet: %s\n%s", qPrintable(args.error), qPrintable(orlimet::startUsage()));
        return 2;
    }
    // Without the family installed Qt falls back to another face; asking for the list of
    // families first would read every font of the system before the first window.
    QApplication::setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 9));
    orlimet::installChineseTranslator(app);

    orlimet::QtUiServices ui;
    const orlimet::DataFolders folders = orlimet::resolveDataFolders(
        {QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
         args.dataFolder});
    QString error;
    if (!orlimet::prepareDataFolder(folders, &error)) {
        ui.message(error, orlimet::UiTexts::programTitle(), orlimet::UiServices::Icon::Critical);
        return 1;
    }
    orlimet::Session session(folders);
    orlimet::AppController controller(session, ui);
    orlimet::installWindows(controller);
    controller.showFirstLogin();
    // Drawing the icon in seven sizes can wait until the person sees the window.
    afterFirstPaint(QStringLiteral("login_form"), [] { QApplication::setWindowIcon(orlimet::programIcon()); });
    // For timing the start (scripts/startup-time.sh): leave once the login window is
    // painted, before what waits for that (the filter put last sees the paint first).
    if (qEnvironmentVariableIsSet("ORLIMET_QUIT_AFTER_FIRST_PAINT"))
        afterFirstPaint(QStringLiteral("login_form"), [] { std::_Exit(0); });
    return app.exec();
}
