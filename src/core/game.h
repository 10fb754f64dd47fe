#pragma once

#include <filesystem>

#include "console/console.h"
#include "console/program_end.h"
#include "console/random.h"
#include "core/game_state.h"

namespace lexibox {

// The one context every game procedure takes: the record of game data and the
// console services it draws, reads and sounds through.
struct Game {
    Game(Console& machine, Random& generator, std::filesystem::path folder = ".")
        : console(machine),
          screen(machine.screen),
          keys(machine.keys),
          speaker(machine.speaker),
          random(generator),
          puzzleFolder(std::move(folder)) {}

    // The puzzle file, looked up in the folder the game was started in.
    std::filesystem::path puzzlePath() const { return puzzleFolder / state.puzzleFileName; }
    // Re-seeds the generator from the time of day, as every pick and roll does.
    void reseedRandom() { random.reseed(console.clock.secondsSinceMidnight()); }

    GameState state;
    Console& console;
    TextScreen& screen;
    Keyboard& keys;
    Speaker& speaker;
    Random& random;
    std::filesystem::path puzzleFolder;
};

}  // namespace lexibox
