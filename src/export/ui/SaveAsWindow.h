#pragma once
// The save-as window save_as_form ("另存为EXCEL"): the folder box, "选择路径..",
// "保存" and "退出". Every command runs in SaveAsController.
#include "FolderChoiceWindow.h"
#include "export/SaveAsController.h"

#include "entry/ReportEntryContext.h"

namespace orlimet {

class SaveAsWindow : public FolderChoiceWindow {
    Q_OBJECT
public:
    SaveAsWindow(Session& session, UiServices& ui, ReportEntryContext& entry, QWidget* parent = nullptr);
    SaveAsController& controller() { return controller_; }

private:
    SaveAsController controller_;
};

} // namespace orlimet
