#pragma once
// The Windows virtual-key codes and shift masks the grid's KeyDown event carries, by
// name, for the handlers that compare or replace them (the grid maps Qt keys in
// grid/KeyCodes).
namespace orlimet {

namespace VirtualKey {
constexpr int Backspace = 8;
constexpr int Enter = 13;
constexpr int Delete = 46;
constexpr int C = 'C'; // a letter's code is its capital's, 65..90
} // namespace VirtualKey

constexpr int kShiftMask = 1;
constexpr int kCtrlMask = 2;
constexpr int kAltMask = 4;

} // namespace orlimet
