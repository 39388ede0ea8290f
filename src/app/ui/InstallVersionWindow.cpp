// The version window behind "报表版本设置": saving restarts the report entry window
// where the person was.
#include "InstalledWindows.h"

#include "AppController.h"
#include "MainForm.h"
#include "entry/ReportEntryContext.h"
#include "taxpayers/ui/VersionWindow.h"

#include <QPointer>

namespace orlimet {

void installVersionWindow(AppController& app)
{
    app.mainFormHooks().versionSetting = [](MainForm& main) {
        // One version window at a time: a second click brings the open one forward.
        for (auto* open : main.findChildren<VersionWindow*>(QStringLiteral("version_choose_form"))) {
            QWidget* frame = open->parentWidget() ? open->parentWidget() : open;
            if (!frame->isHidden()) { // a closed one waits for deletion
                main.showChild(open);
                return;
            }
        }
        auto* window = new VersionWindow(main.session(), main.ui());
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<MainForm> mainForm(&main);
        window->mayRestartReportEntry = [mainForm] {
            ReportEntryContext* entry = mainForm ? mainForm->reportEntry(false) : nullptr;
            return !entry || entry->confirmLeavingEdits();
        };
        window->restartReportEntry = [mainForm] {
            if (!mainForm)
                return;
            // The new window goes on where the person was: the same taxpayer, year and
            // period, loaded as if chosen (a stored period in the version it was saved in).
            QString code, year, period;
            if (ReportEntryContext* old = mainForm->reportEntry(false)) {
                code = old->taxpayerCode();
                year = old->yearText();
                period = old->periodText();
            }
            mainForm->closeReportEntryWindow();
            mainForm->showReportEntryWindow();
            ReportEntryContext* entry = mainForm->reportEntry(false);
            if (!entry)
                return;
            if (!code.isEmpty() && code != entry->taxpayerCode())
                entry->selectTaxpayer(code);
            if (year.isEmpty() && period.isEmpty())
                return;
            entry->setYearText(year);
            entry->setPeriodText(period);
            entry->choosePeriod();
        };
        window->load();
        main.addFixedChild(window);
        main.showChild(window);
        if (ReportEntryContext* entry = main.reportEntry(true))
            window->setTaxpayer(entry->taxpayerCode(), entry->taxpayerName());
    };
}

} // namespace orlimet
