// The windows of the other folders, plugged into the main window's menu items and
// the report entry slot. One line per window.
#include "AppController.h"
#include "entry/ui/InstallReportEntry.h"
#include "taxpayers/ui/VersionWindow.h"

namespace orlimet {

void installWindows(AppController& app)
{
    installReportEntry(app);
    installVersionWindow(app);
}

} // namespace orlimet
