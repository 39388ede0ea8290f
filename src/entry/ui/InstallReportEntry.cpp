#include "InstallReportEntry.h"

#include "ReportEntryWindow.h"

#include "app/ui/AppController.h"
#include "app/ui/MainForm.h"

#include <QPointer>

namespace orlimet {

void installReportEntry(AppController& app)
{
    app.mainFormHooks().reportEntry = [](MainForm& main) -> QWidget* {
        auto* window = new ReportEntryWindow(main.session(), main.ui());
        QPointer<MainForm> mainForm(&main);
        window->statusText = [mainForm](const QString& text) {
            if (mainForm)
                mainForm->setStatusText(text);
        };
        window->unsavedText = [mainForm](const QString& text) {
            if (mainForm)
                mainForm->setUnsavedText(text);
        };
        window->load();
        return window;
    };
}

} // namespace orlimet
