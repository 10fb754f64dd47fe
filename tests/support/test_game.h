#pragma once

#include <filesystem>
#include <string>

#include "console/console.h"
#include "console/random.h"
#include "core/game.h"
#include "support/fake_devices.h"

namespace lexibox::support {

// A console on fakes: scripted keys, a virtual clock, recorded frames and tones.
struct TestConsole {
    VirtualClock clock;
    RecordingDisplay display;
    ScriptedKeys keys{clock};
    RecordingAudio audio;
    Console console{display, keys, audio, clock};
    TextScreen& screen = console.screen;
};

// A game's puzzle folder: a fresh temporary directory, removed with all it
// holds (whatever a test made of its permissions) at the end.
struct PuzzleFolder {
    PuzzleFolder();
    ~PuzzleFolder();
    PuzzleFolder(const PuzzleFolder&) = delete;
    PuzzleFolder& operator=(const PuzzleFolder&) = delete;
    // Writes the puzzle file (bytes exactly as given) into the folder.
    void writePuzzleFile(std::string_view bytes);

    std::filesystem::path folder;
};

// A whole game on fakes, with its puzzle folder in a fresh temporary directory.
struct TestGame : TestConsole, PuzzleFolder {
    TestGame();

    ScriptedRandom random;
    Game game{console, random, folder};
};

// Runs the game to its end; true when it ended the way the program ends.
bool runToTheEnd(Game& game);

// A fresh empty directory under the system's temporary folder.
std::filesystem::path makeTemporaryFolder();

}  // namespace lexibox::support
