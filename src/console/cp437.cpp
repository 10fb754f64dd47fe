#include "console/cp437.h"

#include "console/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lexibox {

namespace {

constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

constexpr std::array<char32_t, 128> kHighGlyphs = {
    // 128
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 144
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 160
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 192
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 208
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 240
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Arms of the box-drawing codes 179-218: up, down, left, right, each 0 for
// none, 1 for a single line, 2 for a double one.
constexpr std::array<const char*, 40> kBoxArms = {
    // 179 │   180 ┤   181 ╡   182 ╢   183 ╖   184 ╕   185 ╣   186 ║   187 ╗
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", "0220",
    // 188 ╝   189 ╜   190 ╛   191 ┐   192 └   193 ┴   194 ┬   195 ├   196 ─
    "2020", "2010", "1020", "0110", "1001", "1011", "0111", "1101", "0011",
    // 197 ┼   198 ╞   199 ╟   200 ╚   201 ╔   202 ╩   203 ╦   204 ╠   205 ═
    "1111", "1102", "2201", "2002", "0202", "2022", "0222", "2202", "0022",
    // 206 ╬   207 ╧   208 ╨   209 ╤   210 ╥   211 ╙   212 ╘   213 ╒   214 ╓
    "2222", "1022", "2011", "0122", "0211", "2001", "1002", "0102", "0201",
    // 215 ╫   216 ╪   217 ┘   218 ┌
    "2211", "1122", "1010", "0101",
};

// ASCII look-alikes of codes 128-255 ('?' where there is none worth having).
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBrpEsutOOOdoOeU"
    "=+><()/=o..Vn2# ";

constexpr std::uint8_t kSmallSquareCode = 254;
constexpr char32_t kSmallSquare = U'\u25AA';

struct Reverse {
    char32_t character;
    std::uint8_t code;
};

std::array<Reverse, 256> buildReverse() {
    std::array<Reverse, 256> table{};
    for (int code = 0; code < 256; ++code) table[static_cast<std::size_t>(code)] = {cp437ToUnicode(static_cast<std::uint8_t>(code)), static_cast<std::uint8_t>(code)};
    // A blank reads back as 32, never as 0.
    table[0] = table[32];
    std::sort(table.begin(), table.end(), [](const Reverse& a, const Reverse& b) { return a.character < b.character; });
    return table;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t code) {
    if (code < 32) return kLowGlyphs[code];
    if (code == 127) return U'\u2302';
    if (code < 128) return code;
    return kHighGlyphs[code - 128];
}

std::string cp437ToUtf8(std::uint8_t code) {
    return utf8Of(cp437ToUnicode(code));
}

char32_t terminalGlyph(std::uint8_t code) {
    return code == kSmallSquareCode ? kSmallSquare : cp437ToUnicode(code);
}

std::optional<std::uint8_t> unicodeToCp437(char32_t character) {
    if (character == kSmallSquare) return kSmallSquareCode;
    static const std::array<Reverse, 256> table = buildReverse();
    auto found = std::lower_bound(table.begin(), table.end(), character,
                                  [](const Reverse& entry, char32_t value) { return entry.character < value; });
    if (found == table.end() || found->character != character) return std::nullopt;
    return found->code;
}

std::optional<BoxArms> boxArms(std::uint8_t code) {
    if (code < 179 || code > 218) return std::nullopt;
    const char* arms = kBoxArms[code - 179];
    return BoxArms{arms[0] - '0', arms[1] - '0', arms[2] - '0', arms[3] - '0'};
}

char asciiFallback(std::uint8_t code) {
    if (code == 0) return ' ';
    if (code >= 32 && code < 127) return static_cast<char>(code);
    if (code >= 128) return kHighAscii[code - 128];
    switch (code) {
        case 1: case 2: case 15: return 'o';
        case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: return '*';
        case 11: case 12: return '+';
        case 13: case 14: return 'd';
        case 16: case 26: return '>';
        case 17: case 27: return '<';
        case 18: case 29: return '-';
        case 19: return '!';
        case 20: return 'P';
        case 21: return 'S';
        case 22: return '_';
        case 23: case 24: case 30: return '^';
        case 25: case 31: return 'v';
        case 28: return 'L';
        case 127: return '^';
        default: return '?';
    }
}

}  // namespace lexibox
