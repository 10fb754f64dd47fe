#pragma once

#include <termios.h>

#include <string>

#include "terminal/terminfo.h"

namespace lexibox {

// The terminal's modes while the game has it: the line discipline set raw
// (every key as it is typed, nothing echoed, no signal keys, output exactly
// as written), and the terminal's own alternate screen, application keypad
// and line-drawing set switched on. Everything is given back as it was.
class TerminalModes {
public:
    explicit TerminalModes(int descriptor) : descriptor_(descriptor) {}

    // Keeps the modes as they are now, for the give-back. False when the
    // descriptor is no terminal.
    bool keep();
    const termios& kept() const { return kept_; }

    // The raw modes, and the modes as they were.
    bool enterRaw() const;
    void bringBack() const;

    // The modes the game plays in, made from the ones it found.
    static termios rawFrom(termios modes);

    // What takes the terminal's screen and keys, and what gives them back.
    static std::string takeBytes(const TerminalDescription& terminal);
    static std::string giveBytes(const TerminalDescription& terminal);

private:
    int descriptor_;
    termios kept_{};
};

}  // namespace lexibox
