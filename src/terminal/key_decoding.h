#pragma once

#include "console/devices.h"

namespace lexibox {

// What the characters a terminal sends are to the game, apart from curses and
// the terminal itself, so that every rule can be read and tested as a table.

// A typed character is a PC key, the request to suspend the game (Ctrl-Z),
// or nothing at all.
struct DecodedCharacter {
    enum class Meaning { Key, Suspend, Nothing };
    Meaning meaning = Meaning::Nothing;
    PcKey key{};
};
DecodedCharacter decodeCharacter(char32_t character);

// Alt held with the key that sends `character`: the PC's scan code of that
// key, the same with Shift held or not, or the unknown key.
PcKey decodeAltChord(char32_t character);

}  // namespace lexibox
