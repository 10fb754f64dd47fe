// Packs a word list, one word a line, into a C++ source file that builds it
// into the program: pack_words WORD-LIST OUTPUT. A missing word list gives an
// empty one, with which the computer player names letters by frequency alone.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "computer/word_list.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pack_words WORD-LIST OUTPUT\n";
        return 2;
    }
    std::vector<std::uint8_t> packed;
    if (std::ifstream words(argv[1], std::ios::binary); words) {
        packed = lexibox::packWords(words);
    } else {
        std::cout << "pack_words: " << argv[1] << " is missing; the computer player gets no word list\n";
    }
    std::ostringstream source;
    source << "// Made by tools/pack_words.cpp from " << argv[1] << ".\n"
           << "#include \"computer/built_in_words.h\"\n\n"
           << "namespace lexibox {\nnamespace {\n"
           // An array cannot be empty; the size says how much of it is the list.
           << "const std::uint8_t kPacked[] = {";
    for (std::size_t at = 0; at < packed.size(); ++at) source << (at % 24 == 0 ? "\n" : "") << int{packed[at]} << ',';
    if (packed.empty()) source << '0';
    source << "\n};\n}  // namespace\n\n"
           << "std::span<const std::uint8_t> packedBuiltInWords() { return {kPacked, " << packed.size() << "}; }\n\n"
           << "}  // namespace lexibox\n";
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << source.str();
    if (!out.flush()) {
        std::cerr << "pack_words: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
