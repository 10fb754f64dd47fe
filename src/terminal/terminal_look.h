#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "console/text_screen.h"
#include "terminal/cell_writer.h"

namespace lexibox {

// How the PC's colours and code page glyphs look on a terminal. All of it
// follows from what the terminal can do, found once when it starts, so each
// rule here can be read and tested as a table; the terminal only carries the
// result out, through the cell writer.

// What the look depends on.
struct TerminalCapabilities {
    int colours = 0;       // the colours the terminal has; 0 when it has none the game can use
    int colourPairs = 0;   // the colour pairs it can hold
    // The codes whose glyph the terminal can print as a character of its own.
    std::array<bool, 256> printable{};
};

// The codes whose glyph the current locale can print in one cell.
std::array<bool, 256> printableGlyphs(bool unicode);

// All colours from the standard 256-colour table; 16 colours, the bright ones
// as their own; 8 colours, the bright ones in bold; or none, in bold and
// reverse video.
enum class ColourMode { Mono, Eight, Sixteen, Full };

// The glyphs of the terminal's line-drawing set, named as curses names them,
// for terminals that cannot print the code page's own.
enum class LineGlyph {
    VerticalLine, HorizontalLine, RightTee, LeftTee, TopTee, BottomTee, Plus,
    UpperLeftCorner, UpperRightCorner, LowerLeftCorner, LowerRightCorner,
    Checkerboard, Block, Diamond, Bullet, RightArrow, LeftArrow, UpArrow, DownArrow,
    Sterling, Pi, PlusMinus, GreaterEqual, LessEqual, Degree,
};

// How a code's glyph reaches the terminal: as a character of its own, from
// the line-drawing set, or as a plain ASCII look-alike.
struct Glyph {
    enum class Kind { Own, LineDrawing, Ascii };
    Kind kind = Kind::Own;
    char32_t character = U' ';  // for Own and Ascii
    LineGlyph line = LineGlyph::Block;  // for LineDrawing
    bool operator==(const Glyph&) const = default;
};

// What the terminal is sent for one cell: the code whose glyph is drawn, the
// colour pair and the attributes.
struct CellLook {
    std::uint8_t code = 32;
    short pair = 0;
    bool blink = false;
    bool bold = false;
    bool reverse = false;
    bool operator==(const CellLook&) const = default;
};

// A colour pair the terminal is to hold, its colours as the terminal numbers them.
struct ColourPair {
    short number = 0;
    short foreground = 0;
    short background = 0;
    bool operator==(const ColourPair&) const = default;
};

// The VT100 letter terminfo's acsc names a line-drawing glyph by.
char lineDrawingLetter(LineGlyph glyph);

class TerminalLook {
public:
    TerminalLook() : TerminalLook(TerminalCapabilities{}) {}
    explicit TerminalLook(const TerminalCapabilities& capabilities);

    ColourMode colourMode() const { return mode_; }

    // The pairs to set up before anything is drawn. Pair 0 is the terminal's
    // own default and is never among them.
    const std::vector<ColourPair>& pairs() const { return pairs_; }

    CellLook lookOf(const Cell& cell) const;
    Glyph glyphOf(std::uint8_t code) const;

    // The cell as the cell writer puts it on the terminal.
    Face faceOf(const Cell& cell) const;

private:
    ColourMode mode_ = ColourMode::Mono;
    std::array<bool, 256> printable_{};
    // Which PC colours the terminal can show as a background, so that a full
    // block in that colour can go out as a blank on it.
    std::array<bool, 16> solidColour_{};
    std::vector<ColourPair> pairs_;
    // The colours of each pair, as the terminal numbers them.
    std::array<std::pair<short, short>, 257> pairColours_{};
};

}  // namespace lexibox
