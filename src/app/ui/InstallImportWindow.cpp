// "导入Excel报表" of the report entry window: the file and sheet choice, then the preview,
// which writes through the entry window.
#include "InstalledWindows.h"

#include "AppController.h"
#include "data/Session.h"
#include "entry/ReportEntryContext.h"
#include "import/ImportController.h"
#include "import/ui/ImportPreviewWindow.h"

#include <QPointer>

namespace orlimet {

void installImportWindow(AppController& app)
{
    app.reportEntryOpeners().import = [&app](ReportEntryContext& entry) -> QWidget* {
        QWidget* owner = entry.widget();
        if (!owner)
            return nullptr;
        ImportController controller(app.ui(), entry.workbook());
        controller.settings = &app.session().settings();
        std::optional<ImportPlan> plan = controller.prepare();
        if (!plan)
            return nullptr;
        auto* window = new ImportPreviewWindow(std::move(*plan), owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The context is the owner window: alive exactly as long as the guard says.
        QPointer<QWidget> alive(owner);
        ReportEntryContext* target = &entry;
        window->apply = [alive, target](const ImportPlan& p) { return alive ? target->applyImport(p) : 0; };
        window->statusText = [alive, target](const QString& text) {
            if (alive)
                target->showStatusText(text);
        };
        return window;
    };
}

} // namespace orlimet
