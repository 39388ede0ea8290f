#include "LockKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace orlimet {

LockKeyState currentLockKeys()
{
    LockKeyState state;
#ifdef Q_OS_WIN
    state.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    state.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
#endif
    return state;
}

std::optional<LockKeyState> lockKeysOf(const QKeyEvent* event)
{
#ifdef Q_OS_WIN
    Q_UNUSED(event);
    return currentLockKeys();
#else
    // X11 key events carry the modifier state: Lock is Caps Lock, Mod2 is Num Lock.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    constexpr quint32 kLockMask = 0x02;
    constexpr quint32 kMod2Mask = 0x10;
    LockKeyState state;
    state.capsLock = (event->nativeModifiers() & kLockMask) != 0;
    state.numLock = (event->nativeModifiers() & kMod2Mask) != 0;
    return state;
#endif
}

} // namespace orlimet
