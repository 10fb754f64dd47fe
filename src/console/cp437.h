#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lexibox {

// The glyph a PC shows for a character code, as a Unicode character. Codes 0
// and 32 are both blank; the control codes 1-31 and 127 have their pictures
// (a smiling face, a heart, a house), so no code ever reaches a terminal as a
// control character.
char32_t cp437ToUnicode(std::uint8_t code);

// The same glyph in UTF-8.
std::string cp437ToUtf8(std::uint8_t code);

// The character a terminal is sent for a code, so that the glyph reads in the
// fonts terminals use as the PC's does. It differs from cp437ToUnicode only
// where those fonts draw the code page's own character unlike the PC: their
// black square (254) fills nearly the whole cell, so a row of them runs into
// one bar, while the small square keeps the dark space around each mark that
// lets a player count them.
char32_t terminalGlyph(std::uint8_t code);

// The code whose glyph is `character`, when code page 437 has one. The
// characters terminalGlyph sends read back as their codes too.
std::optional<std::uint8_t> unicodeToCp437(char32_t character);

// The four arms of a box-drawing glyph, each 0 (none), 1 (a single line) or 2
// (a double line): for terminals that can only draw single lines, and for the
// page, which draws them itself. Nothing for codes that are not box drawing.
struct BoxArms {
    int up = 0, down = 0, left = 0, right = 0;
};
std::optional<BoxArms> boxArms(std::uint8_t code);

// A plain ASCII look-alike of a glyph, for terminals without Unicode: the
// letter under an accent, a similar sign, or '?'.
char asciiFallback(std::uint8_t code);

}  // namespace lexibox
