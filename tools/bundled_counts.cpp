// Counts the puzzles and the categories of the bundled puzzle file for the
// texts that name them: `lexibox --help` (through a header) and the manual
// page (through a CMake file the install reads). The counts are the checker's
// own, so they always say what `lexibox --check` says of the file.
//   bundled_counts <puzzle file> <header> <cmake file>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "puzzles/puzzle_check.h"

namespace {

bool writeFile(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "bundled_counts: cannot write %s\n", path);
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bundled_counts <puzzle file> <header> <cmake file>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream bytes;
    if (!(bytes << in.rdbuf())) {
        std::fprintf(stderr, "bundled_counts: cannot read %s\n", argv[1]);
        return 1;
    }
    const lexibox::PuzzleCheck check = lexibox::checkPuzzleBytes(bytes.str());
    if (check.puzzles == 0) {
        std::fprintf(stderr, "bundled_counts: %s holds no puzzles\n", argv[1]);
        return 1;
    }
    const std::string puzzles = std::to_string(check.puzzles);
    const std::string categories = std::to_string(check.categories);
    const std::string header = "// Written by the build from the bundled puzzle file.\n#pragma once\n"
                               "#define LEXIBOX_BUNDLED_PUZZLES \"" + puzzles + "\"\n"
                               "#define LEXIBOX_BUNDLED_CATEGORIES \"" + categories + "\"\n";
    const std::string cmake = "# Written by the build from the bundled puzzle file.\n"
                              "set(LEXIBOX_BUNDLED_PUZZLES " + puzzles + ")\n"
                              "set(LEXIBOX_BUNDLED_CATEGORIES " + categories + ")\n";
    return writeFile(argv[2], header) && writeFile(argv[3], cmake) ? 0 : 1;
}
