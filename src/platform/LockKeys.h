#pragma once
// Num Lock and Caps Lock as the windowing system tells them: asked directly on Windows,
// read from a key event's native modifiers under X11.
#include <QString>
#include <QtGlobal>

#include <optional>

namespace orlimet::platform {

struct LockKeyState {
    bool numLock = false;
    bool capsLock = false;
};

// The state now where the system can tell without an event (Windows); none elsewhere.
std::optional<LockKeyState> currentLockKeys();
// The state a key event's native modifiers carry on that Qt platform (xcb); none where
// the platform does not put it there.
std::optional<LockKeyState> lockKeysOfNativeModifiers(quint32 nativeModifiers, const QString& qtPlatform);

} // namespace orlimet::platform
