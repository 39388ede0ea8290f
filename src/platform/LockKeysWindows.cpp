#include "LockKeys.h"

#if defined(Q_OS_WIN)
#include <windows.h>

namespace orlimet::platform {

std::optional<LockKeyState> currentLockKeys()
{
    LockKeyState state;
    state.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
    state.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    return state;
}

std::optional<LockKeyState> lockKeysOfNativeModifiers(quint32, const QString&)
{
    return currentLockKeys();
}

} // namespace orlimet::platform
#endif
