#include "terminal/terminal_look.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <optional>

#include "console/cp437.h"
#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"

namespace lexibox {

namespace {

// Palette entries of the standard 256-colour table nearest to the PC colours.
// The cube and grey ramp are the same on every terminal, unlike entries 0-15,
// so the game does not take on the colours of the terminal's theme.
constexpr std::array<short, 16> kPalette256 = {16, 19, 34, 37, 124, 127, 130, 248,
                                               240, 63, 83, 87, 203, 207, 227, 231};
// PC colour numbers count blue, green, red; ANSI ones red, green, blue.
constexpr std::array<short, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

ColourMode modeFor(const TerminalCapabilities& capabilities) {
    if (capabilities.colours >= 256 && capabilities.colourPairs > 128) return ColourMode::Full;
    if (capabilities.colours >= 16 && capabilities.colourPairs > 128) return ColourMode::Sixteen;
    if (capabilities.colours >= 8 && capabilities.colourPairs >= 64) return ColourMode::Eight;
    return ColourMode::Mono;
}

// The line-drawing glyph closest to a code's, when there is one.
std::optional<LineGlyph> lineGlyphOf(std::uint8_t code) {
    if (auto arms = boxArms(code)) {
        // Double lines and their joins become the single ones with the same arms.
        int bits = (arms->up ? 1 : 0) | (arms->down ? 2 : 0) | (arms->left ? 4 : 0) | (arms->right ? 8 : 0);
        switch (bits) {
            case 3: return LineGlyph::VerticalLine;
            case 12: return LineGlyph::HorizontalLine;
            case 7: return LineGlyph::RightTee;
            case 11: return LineGlyph::LeftTee;
            case 14: return LineGlyph::TopTee;
            case 13: return LineGlyph::BottomTee;
            case 15: return LineGlyph::Plus;
            case 10: return LineGlyph::UpperLeftCorner;
            case 6: return LineGlyph::UpperRightCorner;
            case 9: return LineGlyph::LowerLeftCorner;
            case 5: return LineGlyph::LowerRightCorner;
            default: break;
        }
    }
    switch (code) {
        case 176: case 177: case 178: return LineGlyph::Checkerboard;
        case 219: case 220: case 221: case 222: case 223: case 254: return LineGlyph::Block;
        case 4: return LineGlyph::Diamond;
        case 7: case 249: return LineGlyph::Bullet;
        case 16: case 26: return LineGlyph::RightArrow;
        case 17: case 27: return LineGlyph::LeftArrow;
        case 24: case 30: return LineGlyph::UpArrow;
        case 25: case 31: return LineGlyph::DownArrow;
        case 156: return LineGlyph::Sterling;
        case 227: return LineGlyph::Pi;
        case 241: return LineGlyph::PlusMinus;
        case 242: return LineGlyph::GreaterEqual;
        case 243: return LineGlyph::LessEqual;
        case 248: return LineGlyph::Degree;
        default: return std::nullopt;
    }
}

}  // namespace

std::array<bool, 256> printableGlyphs(bool unicode) {
    std::array<bool, 256> printable{};
    for (int code = 0; code < 256; ++code) {
        wchar_t glyph = static_cast<wchar_t>(terminalGlyph(static_cast<std::uint8_t>(code)));
        bool fits = wcwidth(glyph) == 1;
        if (fits && !unicode) {
            // In a single-byte locale, only glyphs the locale can encode, and
            // in bytes that no terminal takes for C1 controls.
            char bytes[MB_LEN_MAX];
            std::mbstate_t state{};
            std::size_t length = std::wcrtomb(bytes, glyph, &state);
            fits = length != static_cast<std::size_t>(-1);
            for (std::size_t k = 0; fits && k < length; ++k) {
                auto byte = static_cast<unsigned char>(bytes[k]);
                fits = byte < 0x80 || byte >= 0xA0;
            }
        }
        printable[static_cast<std::size_t>(code)] = fits;
    }
    return printable;
}

TerminalLook::TerminalLook(const TerminalCapabilities& capabilities)
    : mode_(modeFor(capabilities)), printable_(capabilities.printable) {
    auto addPair = [this](int number, short foreground, short background) {
        pairColours_[static_cast<std::size_t>(number)] = {foreground, background};
        if (number != 0) pairs_.push_back(ColourPair{static_cast<short>(number), foreground, background});
    };
    switch (mode_) {
        case ColourMode::Mono:
            return;
        case ColourMode::Eight:
            // Pair 0 is the terminal's own default and cannot be set, so black
            // on black has no pair: lookOf draws it as a blank in another
            // black pair.
            for (int background = 0; background < 8; ++background) {
                for (int foreground = 0; foreground < 8; ++foreground) {
                    addPair(foreground + 8 * background, kAnsi[static_cast<std::size_t>(foreground)],
                            kAnsi[static_cast<std::size_t>(background)]);
                }
                solidColour_[static_cast<std::size_t>(background)] = true;
            }
            return;
        case ColourMode::Sixteen:
        case ColourMode::Full:
            break;
    }
    auto index = [this](int colour) -> short {
        if (mode_ == ColourMode::Full) return kPalette256[static_cast<std::size_t>(colour)];
        return static_cast<short>(kAnsi[static_cast<std::size_t>(colour & 7)] + (colour & 8));
    };
    // Dark colours are backgrounds everywhere. The bright ones are too in the
    // 256-colour table, given room for their pairs; 16-colour terminals differ
    // in what a bright background does, so they keep the block glyph there.
    int backgrounds = mode_ == ColourMode::Full && capabilities.colourPairs > 256 ? 16 : 8;
    for (int background = 0; background < backgrounds; ++background) {
        solidColour_[static_cast<std::size_t>(background)] = true;
        for (int foreground = 0; foreground < 16; ++foreground) {
            addPair(1 + foreground + 16 * background, index(foreground), index(background));
        }
    }
}

CellLook TerminalLook::lookOf(const Cell& cell) const {
    int foreground = cell.foreground();
    int background = cell.background();
    CellLook look;
    look.code = cell.code;
    // A full block that does not blink looks the same as a blank on the
    // block's colour. The blank leaves no seam between rows in fonts whose
    // block glyph falls short of the cell's height, and costs one byte
    // instead of three.
    if (cell.code == glyph::kFullBlock && !cell.blink() && solidColour_[static_cast<std::size_t>(foreground)]) {
        look.code = 32;
        background = foreground;
    }
    look.blink = cell.blink();
    switch (mode_) {
        case ColourMode::Full:
        case ColourMode::Sixteen:
            look.pair = static_cast<short>(1 + foreground + 16 * background);
            break;
        case ColourMode::Eight:
            if (look.code == glyph::kFullBlock && foreground == colour::kDarkGrey && !look.blink) {
                // Dark grey has no colour of its own here. As a bold
                // light-grey block it shows white in xterm, where bold
                // brightens, with a seam at the top of every row, and
                // vanishes into the light-grey board in VTE, where bold
                // does not; a shade glyph leaves gaps between cells in some
                // fonts. A blank on black is one even dark colour in both.
                look.code = 32;
                look.pair = 7;
                break;
            }
            look.bold = foreground >= 8;
            look.pair = static_cast<short>((foreground & 7) + 8 * background);
            if (look.pair == 0) {
                // Black on black, or dark grey on black shown in light grey.
                look.pair = 7;
                if (foreground == 0) look.code = 32;
            }
            break;
        case ColourMode::Mono:
            look.bold = foreground >= 8;
            look.reverse = background != 0;
            if ((foreground & 7) == background && foreground < 8) look.code = 32;
            break;
    }
    return look;
}

Glyph TerminalLook::glyphOf(std::uint8_t code) const {
    if (printable_[code]) return Glyph{Glyph::Kind::Own, terminalGlyph(code)};
    if (auto line = lineGlyphOf(code)) return Glyph{Glyph::Kind::LineDrawing, U' ', *line};
    return Glyph{Glyph::Kind::Ascii, static_cast<char32_t>(static_cast<unsigned char>(asciiFallback(code)))};
}

Face TerminalLook::faceOf(const Cell& cell) const {
    const CellLook look = lookOf(cell);
    Face face;
    if (look.code != 0 && look.code != 32) {
        const Glyph glyph = glyphOf(look.code);
        face.lineDrawing = glyph.kind == Glyph::Kind::LineDrawing;
        face.glyph = face.lineDrawing ? static_cast<char32_t>(lineDrawingLetter(glyph.line)) : glyph.character;
    }
    if (mode_ != ColourMode::Mono) {
        auto [foreground, background] = pairColours_[static_cast<std::size_t>(look.pair)];
        face.foreground = foreground;
        face.background = background;
    }
    face.blink = look.blink;
    face.bold = look.bold;
    face.reverse = look.reverse;
    // A blank shows only its background, blink and reverse; under reverse
    // its foreground fills it.
    if (face.glyph == U' ' && !face.lineDrawing && !face.reverse) {
        face.foreground = -1;
        face.bold = false;
    }
    return face;
}

char lineDrawingLetter(LineGlyph glyph) {
    switch (glyph) {
        case LineGlyph::VerticalLine: return 'x';
        case LineGlyph::HorizontalLine: return 'q';
        case LineGlyph::RightTee: return 'u';
        case LineGlyph::LeftTee: return 't';
        case LineGlyph::TopTee: return 'w';
        case LineGlyph::BottomTee: return 'v';
        case LineGlyph::Plus: return 'n';
        case LineGlyph::UpperLeftCorner: return 'l';
        case LineGlyph::UpperRightCorner: return 'k';
        case LineGlyph::LowerLeftCorner: return 'm';
        case LineGlyph::LowerRightCorner: return 'j';
        case LineGlyph::Checkerboard: return 'a';
        case LineGlyph::Block: return '0';
        case LineGlyph::Diamond: return '`';
        case LineGlyph::Bullet: return '~';
        case LineGlyph::RightArrow: return '+';
        case LineGlyph::LeftArrow: return ',';
        case LineGlyph::UpArrow: return '-';
        case LineGlyph::DownArrow: return '.';
        case LineGlyph::Sterling: return '}';
        case LineGlyph::Pi: return '{';
        case LineGlyph::PlusMinus: return 'g';
        case LineGlyph::GreaterEqual: return 'z';
        case LineGlyph::LessEqual: return 'y';
        case LineGlyph::Degree: return 'f';
    }
    return '0';
}

}  // namespace lexibox
