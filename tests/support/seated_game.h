#pragma once

#include <filesystem>
#include <string_view>

#include "computer/computer_seat.h"
#include "computer/word_list.h"
#include "console/console.h"
#include "core/game.h"
#include "support/fake_devices.h"

namespace lexibox::support {

// A word list of the words given, as the game would unpack it.
WordList wordsOf(std::initializer_list<std::string_view> words);

// A whole game on the fakes with the computer in the seats given: the
// person's scripted keys go through the computer's seat, as in the program.
struct SeatedGame {
    SeatedGame(Seating seating, const WordList& words, std::uint64_t seed = 1);
    ~SeatedGame();
    void writePuzzleFile(std::string_view bytes);
    // Runs the game to its end; true when it ended the way the program ends.
    bool run();

    VirtualClock clock;
    RecordingDisplay display;
    ScriptedKeys keys{clock};
    RecordingAudio audio;
    ComputerSeat seat;
    Console console{display, seat, audio, clock};
    std::filesystem::path folder;
    ScriptedRandom random;
    Game game{console, random, folder};
};

}  // namespace lexibox::support
