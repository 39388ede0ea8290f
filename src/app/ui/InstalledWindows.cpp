// The windows of the other folders, plugged into the main window's menu items, the
// report entry slot and the report entry window's buttons. One line per folder's part.
#include "AppController.h"
#include "InstalledWindows.h"

namespace orlimet {

void installWindows(AppController& app)
{
    installReportEntry(app);
    installVersionWindow(app);
    installHistoryViewer(app);
    installHistoryManagement(app);
    installBackupRestore(app);
    installVerificationWindow(app);
    installExcelExportWindow(app);
    installSaveAsWindow(app);
    installImportWindow(app);
    installBatchWindow(app);
    installAnalysisWindow(app);
    installHelp(app);
}

} // namespace orlimet
