// Start-up: the application with its Chinese font and standard-button translation,
// the program folder the executable runs from, and the login window.
#include "app/ui/AppController.h"
#include "app/ui/ProgramIcon.h"
#include "app/ui/QtUiServices.h"
#include "data/Session.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlimet"));
    const QString font = QStringLiteral("WenQuanYi Micro Hei");
    if (QFontDatabase::families().contains(font))
        QApplication::setFont(QFont(font, 9));
    orlimet::installChineseTranslator(app);
    QApplication::setWindowIcon(orlimet::programIcon());

    orlimet::Session session(QCoreApplication::applicationDirPath());
    orlimet::QtUiServices ui;
    orlimet::AppController controller(session, ui);
    orlimet::installWindows(controller);
    controller.showLogin();
    return app.exec();
}
