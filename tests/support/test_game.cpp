#include "support/test_game.h"

#include <atomic>
#include <fstream>
#include <random>
#include <unistd.h>

#include "console/program_end.h"
#include "driver/game_driver.h"

namespace lexibox::support {

std::filesystem::path makeTemporaryFolder() {
    static std::atomic<int> counter{0};
    std::random_device device;
    auto path = std::filesystem::temp_directory_path() /
                ("lexibox-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(device()));
    std::filesystem::create_directories(path);
    return path;
}

bool runToTheEnd(Game& game) {
    try {
        runGame(game);
    } catch (const ProgramEnd&) {
        return true;
    }
    return false;
}

PuzzleFolder::PuzzleFolder() : folder(makeTemporaryFolder()) {}

PuzzleFolder::~PuzzleFolder() {
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder, ignored);
}

TestGame::TestGame() {
    game.puzzleFolder = folder;
    game.state.puzzleFileName = "kestro.one";
}

void PuzzleFolder::writePuzzleFile(std::string_view bytes) {
    std::ofstream out(folder / "kestro.one", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace lexibox::support
