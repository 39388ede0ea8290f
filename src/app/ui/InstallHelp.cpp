// The help menu's items and the F1 key of every window.
#include "InstalledWindows.h"

#include "AppController.h"
#include "help/HelpLibrary.h"
#include "MainForm.h"
#include "help/ui/HelpDesk.h"

#include <memory>

namespace orlimet {

void installHelp(AppController& app)
{
    // Shared by the two menu actions: the desk lives as long as the hooks do.
    auto desk = std::make_shared<HelpDesk>(app.session(), app.ui());
    desk->owner = [&app]() -> QWidget* { return app.mainForm(); };
    MainForm::Hooks& hooks = app.mainFormHooks();
    hooks.manualHelp = [desk](MainForm&) { desk->show(HelpLibrary::manualBook()); };
    hooks.fillingHelp = [desk](MainForm&) { desk->show(HelpLibrary::fillingBook()); };
}

} // namespace orlimet
