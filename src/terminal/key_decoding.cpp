#include "terminal/key_decoding.h"

#include <string_view>

#include "console/cp437.h"

namespace lexibox {

namespace {

constexpr char32_t kSuspendCode = 26;  // Ctrl-Z

// The rows of a US keyboard's main block, with the scan code of their first key.
struct AltRow {
    std::string_view plain;
    std::string_view shifted;
    int firstScanCode;
};
constexpr AltRow kAltRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 120},
    {"qwertyuiop[]", "QWERTYUIOP{}", 16},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 30},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 43},
};

DecodedCharacter keyOf(int code, bool extended = false) {
    return {DecodedCharacter::Meaning::Key, PcKey{code, extended}};
}

}  // namespace

DecodedCharacter decodeCharacter(char32_t character) {
    if (character == 0) return {};
    if (character == 8 || character == 127) return keyOf(key::kBackspace);
    if (character == '\n') return keyOf(key::kEnter);
    if (character == kSuspendCode) return {DecodedCharacter::Meaning::Suspend, {}};
    if (character < 128) return keyOf(static_cast<int>(character));
    // Only the code page's own letters and signs are characters here; the
    // pictures of the control codes (a typed heart) would be taken as Ctrl-C
    // and the like.
    auto pc = unicodeToCp437(character);
    if (!pc || *pc < 128) return keyOf(scan::Unknown, true);
    return keyOf(*pc);
}

PcKey decodeAltChord(char32_t character) {
    switch (character) {
        case 8: case 127: return {14, true};  // Backspace
        case '\t': return {165, true};
        case '\n': case '\r': return {28, true};  // Enter
        case key::kEscape: return {1, true};
        default: break;
    }
    if (character < 32 || character >= 127) return {scan::Unknown, true};
    for (const AltRow& row : kAltRows) {
        for (std::string_view keys : {row.plain, row.shifted}) {
            std::size_t at = keys.find(static_cast<char>(character));
            if (at != std::string_view::npos) return {row.firstScanCode + static_cast<int>(at), true};
        }
    }
    return {scan::Unknown, true};
}

}  // namespace lexibox
