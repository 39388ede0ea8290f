// The windows of the other folders, plugged into the main window's menu items and
// the report entry slot. One line per window.
#include "AppController.h"
#include "RestoreWindow.h"
#include "batch/ui/BatchWindow.h"
#include "analysis/ui/AnalysisWindow.h"
#include "entry/ui/InstallReportEntry.h"
#include "history/ui/HistoryManagementWindow.h"
#include "history/ui/HistoryViewerWindow.h"
#include "import/ui/ImportPreviewWindow.h"
#include "taxpayers/ui/VersionWindow.h"
#include "validation/ui/VerificationWindow.h"
#include "export/ui/ExcelExportWindow.h"
#include "export/ui/SaveAsWindow.h"
#include "help/ui/HelpDesk.h"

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
