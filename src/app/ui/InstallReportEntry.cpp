// The report entry window as main_form: its buttons open what the shell's installers
// put into the controller's openers; its two print commands are wired here.
#include "InstalledWindows.h"

#include "AppController.h"
#include "MainForm.h"
#include "entry/ui/ReportEntryWindow.h"
#include "print/ui/ReportPrinter.h"

#include <QPointer>

namespace orlimet {

void installReportEntry(AppController& app)
{
    ReportEntryOpeners& openers = app.reportEntryOpeners();
    UiServices& ui = app.ui();
    Settings* settings = &app.session().settings();
    openers.preview = [&ui, settings](ReportEntryContext& entry) { ReportPrinter(ui, entry, settings).preview(); };
    openers.print = [&ui, settings](ReportEntryContext& entry) { ReportPrinter(ui, entry, settings).print(); };
    openers.exportPdf = [&ui, settings](ReportEntryContext& entry) { ReportPrinter(ui, entry, settings).exportPdf(); };
    app.mainFormHooks().reportEntry = [&app](MainForm& main) -> MainForm::ReportEntry {
        auto* window = new ReportEntryWindow(main.session(), main.ui(), app.reportEntryOpeners());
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
        return {window, window};
    };
}

} // namespace orlimet
