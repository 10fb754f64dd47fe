#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace lexibox::support {

// A parameterised test's name from the text its case is about: the case's
// number, then the runs of letters and digits of the text joined by '_'
// (" 7 days" gives "3_7_days"). The number keeps apart texts that differ only
// in blanks or signs.
inline std::string caseName(std::size_t index, std::string_view text) {
    std::string name = std::to_string(index);
    bool apart = true;
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            apart = true;
            continue;
        }
        if (apart) name += '_';
        name += c;
        apart = false;
    }
    return name;
}

// A parameterised test's name from the terminal type it plays on, its dashes
// made '_' ("xterm-256color" gives "xterm_256color").
inline std::string terminalTypeName(std::string_view type) {
    std::string name(type);
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

}  // namespace lexibox::support
