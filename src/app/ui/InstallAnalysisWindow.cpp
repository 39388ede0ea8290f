// The window 财务分析, from the main menu and from the report entry window's button.
#include "InstalledWindows.h"

#include "AppController.h"
#include "MainForm.h"
#include "analysis/ui/AnalysisWindow.h"
#include "common/UiServices.h"
#include "common/ui/WindowFront.h"
#include "entry/ReportEntryContext.h"

namespace orlimet {

namespace {

QString noTaxpayerText()
{
    return QStringLiteral("还没有纳税人");
}

} // namespace

void installAnalysisWindow(AppController& app)
{
    // From the main menu: the taxpayer of the report entry window when there is one.
    app.mainFormHooks().analysis = [](MainForm& main) {
        auto* window = main.findChild<AnalysisWindow*>(QStringLiteral("analysis_form"), Qt::FindDirectChildrenOnly);
        if (!window) {
            window = new AnalysisWindow(main.session(), main.ui(), &main);
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        QString code;
        if (ReportEntryContext* entry = main.reportEntry(false))
            code = entry->taxpayerCode();
        if (!window->showTaxpayer(code)) {
            window->close();
            main.ui().information(noTaxpayerText());
            return;
        }
        centreOverOwner(window);
        bringToFront(window);
    };
    app.reportEntryOpeners().analysis = [&app](ReportEntryContext& entry) -> QWidget* {
        auto* window = new AnalysisWindow(app.session(), app.ui(), entry.widget());
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!window->showTaxpayer(entry.taxpayerCode())) {
            window->close();
            app.ui().information(noTaxpayerText());
            return nullptr;
        }
        centreOverOwner(window);
        return window;
    };
}

} // namespace orlimet
