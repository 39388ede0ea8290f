#pragma once
// Num Lock and Caps Lock state for the status bar: the one place that asks the platform.
#include <optional>

class QKeyEvent;

namespace orlimet {

struct LockKeyState {
    bool numLock = false;
    bool capsLock = false;
};

// The state now where the platform can tell without an event; both off otherwise.
LockKeyState currentLockKeys();
// The state carried by a key event, where the platform puts it there.
std::optional<LockKeyState> lockKeysOf(const QKeyEvent* event);

} // namespace orlimet
