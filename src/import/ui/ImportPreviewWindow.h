#pragma once
// The preview of "导入Excel报表": per sheet of the report a tab listing the lines
// matched with their values, the lines left empty, the file's rows not used and the
// values not read. "确定" (Enter) writes through the entry window, "取消"
// (Esc) changes nothing.
#include "common/ui/FormWindow.h"
#include "import/ImportPlan.h"

#include <functional>

class QTabWidget;

namespace orlimet {

class ImportPreviewWindow : public FormWindow {
    Q_OBJECT
public:
    explicit ImportPreviewWindow(ImportPlan plan, QWidget* parent = nullptr);

    const ImportPlan& plan() const { return plan_; }
    QTabWidget* tabs() const { return tabs_; }

    // Writes the plan and returns the cells written; the window then closes.
    std::function<int(const ImportPlan&)> apply;
    std::function<void(const QString&)> statusText;


protected:
    void showEvent(QShowEvent* event) override;

private:
    void accept();

    ImportPlan plan_;
    QTabWidget* tabs_ = nullptr;
    bool placed_ = false;
};

} // namespace orlimet
