#pragma once
// A failing open or statement ends the command in progress: the user sees the
// engine's own description and nothing further happens.
#include "common/UiServices.h"

#include <functional>

namespace orlimet {

class DataError;

void reportDataError(UiServices& ui, const QString& description);

// Runs a command; a DataError it throws is reported and ends it. False when one was.
bool runCommand(UiServices& ui, const std::function<void()>& command);

} // namespace orlimet
