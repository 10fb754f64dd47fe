#include "support/seated_game.h"

#include <fstream>
#include <sstream>
#include <string>

#include "driver/game_driver.h"
#include "support/test_game.h"

namespace lexibox::support {

WordList wordsOf(std::initializer_list<std::string_view> words) {
    std::string text;
    for (std::string_view word : words) (text += word) += '\n';
    std::istringstream lines(text);
    std::vector<std::uint8_t> packed = packWords(lines);
    std::string problem;
    return WordList::unpack(packed, problem);
}

SeatedGame::SeatedGame(Seating seating, const WordList& words, std::uint64_t seed)
    : seat(keys, clock, seating, words, seed), folder(makeTemporaryFolder()) {
    seat.watch(game.state);
    // The computer's turns take virtual time with no key from the person.
    keys.setIdleLimit(std::chrono::hours(24));
}

SeatedGame::~SeatedGame() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void SeatedGame::writePuzzleFile(std::string_view bytes) {
    std::ofstream out(folder / "kestro.one", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool SeatedGame::run() {
    try {
        runGame(game);
    } catch (const ProgramEnd&) {
        return true;
    }
    return false;
}

}  // namespace lexibox::support
