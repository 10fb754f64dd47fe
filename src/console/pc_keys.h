#pragma once

namespace lexibox {

// The character codes of the keys the game answers to by code rather than by
// letter.
namespace key {
inline constexpr int kBreak = 3;  // Ctrl-C
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
}  // namespace key

// Well-known scan codes of extended keys.
namespace scan {
inline constexpr int F1 = 59, F10 = 68, F11 = 133, F12 = 134;
inline constexpr int ShiftF1 = 84, ShiftF11 = 135, ShiftTab = 15;
inline constexpr int Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77;
inline constexpr int End = 79, Down = 80, PageDown = 81, Insert = 82, Delete = 83;
// A key the PC has no code for: a typed character the code page lacks, or an
// Alt chord with no scan code of its own. Every screen refuses it as it
// refuses any other key it has no use for.
inline constexpr int Unknown = 0;
}  // namespace scan

}  // namespace lexibox
