#pragma once
// A failing open or statement ends the command in progress: the caller shows the
// engine's own description and nothing further happens. The data layer shows nothing
// itself; windows and logic pass their UiServices' errorReport().
#include <QString>

#include <functional>

namespace orlimet {

using DataErrorReport = std::function<void(const QString& description)>;

// Runs a command; a DataError it throws goes to report and ends it. False when one was.
bool runCommand(const DataErrorReport& report, const std::function<void()>& command);

} // namespace orlimet
