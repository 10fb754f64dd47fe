#include "computer/built_in_words.h"

#include <ostream>
#include <string>

namespace lexibox {

WordList wordsOrNone(std::span<const std::uint8_t> packed, std::ostream& diagnostics) {
    std::string problem;
    WordList words = WordList::unpack(packed, problem);
    if (words.empty()) {
        if (problem.empty()) problem = "the word list is empty";
        diagnostics << "lexibox: " << problem << "; the computer player names letters by English frequency\n";
    }
    return words;
}

WordList builtInWords(std::ostream& diagnostics) { return wordsOrNone(packedBuiltInWords(), diagnostics); }

}  // namespace lexibox
