#pragma once
// The export window Form_Excel ("导出Excle"): the folder box, "选择路径..", "导出" and
// "退出". Every command runs in ExcelExportController.
#include "export/ExcelExportController.h"
#include "FolderChoiceWindow.h"

#include "entry/ReportEntryContext.h"

namespace orlimet {

class ExcelExportWindow : public FolderChoiceWindow {
    Q_OBJECT
public:
    ExcelExportWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent = nullptr);
    ExcelExportController& controller() { return controller_; }

private:
    ExcelExportController controller_;
};

} // namespace orlimet
