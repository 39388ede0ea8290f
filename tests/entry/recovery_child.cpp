// The program side of the recovery kill test: signs alice in over the program folder
// given, types figures into the report grid, waits until the recovery record holds
// them, says "recorded" and waits to be killed.
#include "ScriptedUiServices.h"
#include "entry/BasicInfoDropDowns.h"
#include "SignedInProgram.h"

#include "app/ui/AppController.h"
#include "app/ui/MainForm.h"
#include "data/Session.h"
#include "app/ui/InstalledWindows.h"
#include "entry/ui/ReportEntryWindow.h"
#include "workbook/grid/F1Book.h"
#include "workbook/grid/GridView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

using namespace orlimet;

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    if (argc != 2)
        return 2;
    Session session(QString::fromLocal8Bit(argv[1]));
    ScriptedUiServices ui;
    AppController app(session, ui);
    installReportEntry(app);
    signIn(app);
    auto* entry = app.mainForm() ? app.mainForm()->findChild<ReportEntryWindow*>("main_form") : nullptr;
    if (!entry)
        return 3;
    entry->controller().setRecoveryDelay(200);
    F1Book& grid = entry->grid();
    grid.ActiveSheet(2);
    QAbstractItemModel* m = grid.view()->model();
    m->setData(m->index(4, 2), QStringLiteral("1234.5"), Qt::EditRole); // C5
    m->setData(m->index(5, 2), QStringLiteral("-20"), Qt::EditRole);    // C6
    grid.DropDownSelection(basicInfoDropDowns(grid.workbook()).status, 2);
    // Keys go through the grid as a person types them.
    grid.SetCurrentCell(5, 4);
    QTest::keyClicks(grid.view(), QStringLiteral("8"));
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        QTest::qWait(50);
        const DbResult r = session.connection().exec(QStringLiteral("SELECT count(*) AS n FROM sqlite_master WHERE name = 't_unsaved_edits'"));
        if (r.firstText(QStringLiteral("n")) == QLatin1String("1")
            && session.connection().exec(QStringLiteral("SELECT content FROM t_unsaved_edits")).firstText(QStringLiteral("content")).contains(QLatin1String("5,4,8;"))) {
            std::printf("recorded\n");
            std::fflush(stdout);
            for (;;)
                QTest::qWait(1000);
        }
    }
    std::fprintf(stderr, "record: %s\n",
                 qPrintable(session.connection().exec(QStringLiteral("SELECT content FROM t_unsaved_edits")).firstText(QStringLiteral("content"))));
    return 4;
}
