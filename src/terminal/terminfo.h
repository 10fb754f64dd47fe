#pragma once

#include <array>
#include <string>
#include <string_view>

namespace lexibox {

// The terminal's description from terminfo (ncurses' tinfo), loaded once for
// the whole session: everything the game knows of a terminal comes from here.

enum class TerminfoLoad { Loaded, Unknown, CannotPlaceCursor };

// Loads the description of `type` for output on `descriptor`. A type that
// cannot place the cursor (dumb, a printing terminal) is refused, and nothing
// stays loaded then.
TerminfoLoad loadTerminfo(const char* type, int descriptor);
void unloadTerminfo();

// A capability of the loaded description, with its padding marks taken out
// (they mean nothing to the terminals the game plays on); empty, false or -1
// where the terminal lacks it.
std::string terminfoString(const char* name);
bool terminfoFlag(const char* name);
int terminfoNumber(const char* name);
// A capability with its parameters filled in.
std::string withParameters(const std::string& capability, int first, int second = 0);

// What the game uses of the loaded description, read once, so that the parts
// of the terminal can be built and tested from plain data.
struct TerminalDescription {
    int colours = 0;      // colors, or 0 when the terminal cannot set them
    int colourPairs = 0;  // pairs
    bool backgroundErase = false;  // bce: erasing fills with the current background
    bool autoMargins = false;      // am
    bool wrapGlitch = false;       // xenl: the last column holds the cursor until the next character

    std::string reset;  // sgr0
    std::string clear, cursorAddress, column, row;  // clear, cup, hpa, vpa
    std::string right, rightOne, left, leftOne, down, downOne, up, upOne, carriageReturn;
    std::string eraseLine, eraseCharacters;  // el, ech
    std::string bold, blink, reverse;
    std::string lineDrawingOn, lineDrawingOff, lineDrawingEnable;  // smacs, rmacs, enacs
    std::string lineDrawingLetters;  // acsc, as pairs of the VT100 letter and the terminal's own
    // U8: the terminal ignores the line-drawing set while it decodes UTF-8.
    bool lineDrawingOffInUtf8 = false;
    std::string cursorHidden, cursorNormal, cursorVisible;  // civis, cnorm, cvvis
    std::string cursorStyle;  // Ss, with the style as its parameter
    std::string enterScreen, leaveScreen;  // smcup, rmcup
    std::string keypadOn, keypadOff;       // smkx, rmkx
    std::string marginsOff, marginsOn;     // rmam, smam
    std::string normalColours;             // op
    std::string audibleBell;  // bel, or flash without it
    std::array<std::string, 256> foreground{}, background{};  // setaf, setab for each colour

    // The description of the loaded terminal.
    static TerminalDescription loaded();
};

}  // namespace lexibox
