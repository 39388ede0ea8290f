#pragma once
// The export window Form_Excel ("导出Excle"): the folder box, "选择路径..", "导出" and
// "退出". Every command runs in ExcelExportController.
#include "export/ExcelExportController.h"
#include "FolderChoiceWindow.h"

#include "entry/ui/ReportEntryWindow.h"

namespace orlimet {

class AppController;

class ExcelExportWindow : public FolderChoiceWindow {
    Q_OBJECT
public:
    ExcelExportWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent = nullptr);
    ExcelExportController& controller() { return controller_; }

private:
    ExcelExportController controller_;
};

// What the "导出" button opens.
ReportEntryWindow::WindowOpener excelExportOpener(Session& session, UiServices& ui);
void installExcelExportWindow(AppController& app);

} // namespace orlimet
