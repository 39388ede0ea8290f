#include "LockKeys.h"

#if !defined(Q_OS_WIN)
namespace orlimet::platform {

std::optional<LockKeyState> currentLockKeys()
{
    return std::nullopt;
}

std::optional<LockKeyState> lockKeysOfNativeModifiers(quint32 nativeModifiers, const QString& qtPlatform)
{
    // X11 key events carry the modifier state: Lock is Caps Lock, Mod2 is Num Lock.
    if (qtPlatform != QLatin1String("xcb"))
        return std::nullopt;
    constexpr quint32 kLockMask = 0x02;
    constexpr quint32 kMod2Mask = 0x10;
    LockKeyState state;
    state.capsLock = (nativeModifiers & kLockMask) != 0;
    state.numLock = (nativeModifiers & kMod2Mask) != 0;
    return state;
}

} // namespace orlimet::platform
#endif
