// The history windows behind "查看历史报表" and "管理历史数据".
#include "InstalledWindows.h"

#include "AppController.h"
#include "MainForm.h"
#include "common/ui/WindowFront.h"
#include "entry/ReportEntryContext.h"
#include "history/ui/HistoryManagementWindow.h"
#include "history/ui/HistoryViewerWindow.h"

#include <QPointer>

namespace orlimet {

void installHistoryManagement(AppController& app)
{
    app.mainFormHooks().historyManagement = [](MainForm& main) {
        auto* window = main.findChild<HistoryManagementWindow*>(QStringLiteral("Del_history_form"),
                                                                Qt::FindDirectChildrenOnly);
        if (!window) {
            window = new HistoryManagementWindow(main.session(), main.ui(), &main);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->load();
        }
        bringToFront(window);
    };
}

void installHistoryViewer(AppController& app)
{
    app.mainFormHooks().historyViewer = [](MainForm& main) {
        auto* window = main.findChild<HistoryViewerWindow*>(QStringLiteral("historyBaobiao_form"),
                                                            Qt::FindDirectChildrenOnly);
        if (!window) {
            window = new HistoryViewerWindow(main.session(), main.ui(), &main);
            window->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<MainForm> mainForm(&main);
            window->entryWindow = [mainForm]() -> ReportEntryContext* {
                return mainForm ? mainForm->reportEntry(true) : nullptr;
            };
            window->periodShown = [mainForm] {
                if (mainForm)
                    mainForm->showReportEntryWindow();
            };
        }
        bringToFront(window);
        window->clearDates();
        QString code;
        if (ReportEntryContext* entry = main.reportEntry(true)) {
            code = entry->taxpayerCode();
            window->setTaxpayer(code, entry->taxpayerName());
        } else {
            window->setTaxpayer(QString(), QString());
        }
        window->loadHistoryDates(code);
    };
}

} // namespace orlimet
