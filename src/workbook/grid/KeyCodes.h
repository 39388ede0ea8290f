#pragma once
// Windows virtual-key codes and shift masks, the numbers the grid's KeyDown event
// carries (8 Backspace, 13 Enter, 46 Delete, 65..90 letters, 112.. F1..).
#include "workbook/VirtualKeys.h"

#include <QString>
#include <Qt>

namespace orlimet {

// 0 when the key has no code (a modifier-only or unknown key).
int virtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);
int shiftState(Qt::KeyboardModifiers modifiers);

// The inverse, for acting on a code a KeyDown handler put in place; Qt::Key_unknown when none.
int qtKeyForVirtualKey(int code);
Qt::KeyboardModifiers modifiersForShiftState(int shift);
// The character a letter or digit code types ("a", "A" with Shift); empty for other keys.
QString textForVirtualKey(int code, int shift);

} // namespace orlimet
