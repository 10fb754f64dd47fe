#include "console/terminal_safe.h"

namespace lexibox {

std::string terminalSafe(std::string_view text) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string safe;
    safe.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            safe += "\\\\";
        } else if (byte >= 32 && byte < 127) {
            safe += c;
        } else {
            safe += "\\x";
            safe += kDigits[byte >> 4];
            safe += kDigits[byte & 15];
        }
    }
    return safe;
}

}  // namespace lexibox
