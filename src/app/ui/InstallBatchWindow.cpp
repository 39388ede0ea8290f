// The window 批量校验与导出, from the main menu and from the report entry window's button.
#include "InstalledWindows.h"

#include "AppController.h"
#include "MainForm.h"
#include "batch/ui/BatchWindow.h"
#include "common/ui/WindowFront.h"
#include "entry/ReportEntryContext.h"
#include "workbook/grid/F1Book.h"

#include <QPointer>

namespace orlimet {

namespace {

BatchWindow* makeBatchWindow(AppController& app, QWidget* owner, ReportEntryContext* entry)
{
    auto* window = new BatchWindow(app.session(), app.ui(), owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MainForm> mainForm(app.mainForm());
    window->entryWindow = [mainForm]() -> ReportEntryContext* {
        return mainForm ? mainForm->reportEntry(true) : nullptr;
    };
    window->periodShown = [mainForm] {
        if (!mainForm)
            return;
        mainForm->showReportEntryWindow();
        // The entry window takes the focus, so what is typed next goes there.
        mainForm->activateWindow();
        if (ReportEntryContext* entry = mainForm->reportEntry(true))
            entry->grid().setFocus(Qt::OtherFocusReason);
    };
    if (entry)
        window->setPeriod(entry->yearText(), entry->periodText());
    else
        window->setPeriod(QString(), QString());
    centreOverOwner(window);
    return window;
}

} // namespace

void installBatchWindow(AppController& app)
{
    app.reportEntryOpeners().batch = [&app](ReportEntryContext& entry) -> QWidget* {
        return makeBatchWindow(app, entry.widget(), &entry);
    };
    app.mainFormHooks().batch = [&app](MainForm& main) {
        if (auto* open = main.findChild<BatchWindow*>(QStringLiteral("Form_Batch"))) {
            bringToFront(open);
            return;
        }
        bringToFront(makeBatchWindow(app, &main, main.reportEntry(true)));
    };
}

} // namespace orlimet
