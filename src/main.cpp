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
#include <QFontDatabase>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include "common/UiServices.h"

namespace {

// Quits the program once the named window has painted itself.
class QuitAfterPaint : public QObject {
public:
    explicit QuitAfterPaint(const QString& windowName) : name_(windowName) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == name_)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }

private:
    QString name_;
};

void quitAfterFirstPaint(const QString& windowName)
{
    qApp->installEventFilter(new QuitAfterPaint(windowName));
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
    const QString font = QStringLiteral("WenQuanYi Micro Hei");
    if (QFontDatabase::families().contains(font))
        QApplication::setFont(QFont(font, 9));
    orlimet::installChineseTranslator(app);
    QApplication::setWindowIcon(orlimet::programIcon());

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
    // For timing the start (scripts/startup-time.sh): leave once the login window is painted.
    if (qEnvironmentVariableIsSet("ORLIMET_QUIT_AFTER_FIRST_PAINT"))
        quitAfterFirstPaint(QStringLiteral("login_form"));
    return app.exec();
}
