// The export and save-as windows behind the report entry window's "导出" and "另存为".
#include "InstalledWindows.h"

#include "AppController.h"
#include "entry/ReportEntryContext.h"
#include "export/ui/ExcelExportWindow.h"
#include "export/ui/SaveAsWindow.h"

namespace orlimet {

void installExcelExportWindow(AppController& app)
{
    app.reportEntryOpeners().excelExport = [&app](ReportEntryContext& entry) -> QWidget* {
        auto* window = new ExcelExportWindow(app.session(), app.ui(), entry, entry.widget());
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
}

void installSaveAsWindow(AppController& app)
{
    app.reportEntryOpeners().saveAs = [&app](ReportEntryContext& entry) -> QWidget* {
        auto* window = new SaveAsWindow(app.session(), app.ui(), entry, entry.widget());
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    };
}

} // namespace orlimet
