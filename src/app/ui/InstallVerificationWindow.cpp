// The verification window behind the report entry window's "验证".
#include "InstalledWindows.h"

#include "AppController.h"
#include "common/ui/WindowFront.h"
#include "entry/ReportEntryContext.h"
#include "validation/ui/VerificationWindow.h"

namespace orlimet {

void installVerificationWindow(AppController& app)
{
    app.reportEntryOpeners().verification = [&app](ReportEntryContext& entry) -> QWidget* {
        auto* window = new VerificationWindow(app.session(), app.ui(), entry, entry.widget());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->load();
        centreOverOwner(window);
        return window;
    };
}

} // namespace orlimet
