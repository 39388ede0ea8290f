// The windows of the other folders, plugged into the main window's menu items and
// the report entry slot. One line per window.
#include "AppController.h"
#include "RestoreWindow.h"
#include "entry/InstallReportEntry.h"
#include "export/ExcelExportWindow.h"
#include "export/SaveAsWindow.h"
#include "history/HistoryManagementWindow.h"
#include "history/HistoryViewerWindow.h"
#include "taxpayers/VersionWindow.h"
#include "validation/VerificationWindow.h"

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
}

} // namespace orlimet
