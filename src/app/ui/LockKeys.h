#pragma once
// Num Lock and Caps Lock state for the status bar; the platform layer reads the system.
#include "platform/LockKeys.h"

#include <optional>

class QKeyEvent;

namespace orlimet {

using platform::LockKeyState;

// The state now where the platform can tell without an event; both off otherwise.
LockKeyState currentLockKeys();
// The state carried by a key event, where the platform puts it there.
std::optional<LockKeyState> lockKeysOf(const QKeyEvent* event);

} // namespace orlimet
