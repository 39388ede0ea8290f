#include "LockKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace orlimet {

LockKeyState currentLockKeys()
{
    return platform::currentLockKeys().value_or(LockKeyState{});
}

std::optional<LockKeyState> lockKeysOf(const QKeyEvent* event)
{
    return platform::lockKeysOfNativeModifiers(event->nativeModifiers(), QGuiApplication::platformName());
}

} // namespace orlimet
