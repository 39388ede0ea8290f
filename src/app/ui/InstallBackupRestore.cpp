// "数据备份" and "数据恢复" of the main menu.
#include "InstalledWindows.h"

#include "AppController.h"
#include "MainForm.h"
#include "RestoreWindow.h"
#include "app/DataFileBackup.h"
#include "common/ui/WindowFront.h"

namespace orlimet {

void installBackupRestore(AppController& app)
{
    MainForm::Hooks& hooks = app.mainFormHooks();
    hooks.backup = [](MainForm& main) { DataFileBackup(main.session(), main.ui()).backup(); };
    hooks.restore = [](MainForm& main) {
        // One window: an open one comes forward with the path it holds.
        auto* window = main.findChild<RestoreWindow*>(QStringLiteral("impnsrxx_form"), Qt::FindDirectChildrenOnly);
        if (!window) {
            window = new RestoreWindow(main.session(), main.ui(), &main);
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        bringToFront(window);
    };
}

} // namespace orlimet
