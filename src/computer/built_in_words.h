#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>

#include "computer/word_list.h"

namespace lexibox {

// The packed word list built into the program; empty where the build had none.
std::span<const std::uint8_t> packedBuiltInWords();

// The list the computer player knows. Without one (missing at build time, or
// damaged), an empty list and one line on `diagnostics`: the computer then
// names letters by how often English uses them.
WordList builtInWords(std::ostream& diagnostics);
WordList wordsOrNone(std::span<const std::uint8_t> packed, std::ostream& diagnostics);

}  // namespace lexibox
