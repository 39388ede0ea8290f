#pragma once
// Plugs the report entry window into the main window: it becomes main_form, its
// selection sum goes to the status bar.
namespace orlimet {

class AppController;

void installReportEntry(AppController& app);

} // namespace orlimet
