#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "console/random.h"
#include "core/game.h"
#include "driver/game_driver.h"
#include "platform/sdl_audio.h"
#include "platform/steady_clock.h"
#include "platform/terminal.h"
#include "puzzles/puzzle_check.h"

namespace {

constexpr const char* kUsage =
    "LEXIBOX " LEXIBOX_VERSION ": a word-puzzle game for two players.\n"
    "\n"
    "Usage: lexibox          (in a terminal of at least 80 x 24)\n"
    "       lexibox --check [FILE]\n"
    "       lexibox --help | --version\n"
    "\n"
    "The puzzles are read from the file kestro.one in the current directory.\n"
    "--check reads FILE (kestro.one when none is named) as the game would and\n"
    "prints every problem it finds, without a terminal and without changing it.\n"
    "Esc in the command menu or Ctrl-C ends the game.\n";

int run() {
    using namespace lexibox;
    try {
        // Built in this order so they are given back in the reverse one: the
        // terminal last, after the sound device has closed.
        Terminal terminal;
        SteadyClock clock;
        std::unique_ptr<AudioOut> audio = openAudio(clock);
        Console console(terminal, terminal, *audio, clock);
        SystemRandom random;
        Game game(console, random, ".");
        runGame(game);
    } catch (const ProgramEnd&) {
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lexibox: %s\n", error.what());
        return 1;
    }
    return 0;
}

// `lexibox --check [FILE]`: needs no terminal, so it runs before anything of
// the game's console is built.
int checkPuzzles(int argc, char** argv) {
    const char* file = argc == 3 ? argv[2] : "kestro.one";
    return lexibox::reportPuzzleCheck(file, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("lexibox " LEXIBOX_VERSION);
        return 0;
    }
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "--check") == 0) return checkPuzzles(argc, argv);
    if (argc > 1) {
        // The argument is echoed with its control characters masked, so it
        // cannot send the terminal a sequence of its own.
        std::string shown = argv[1];
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
        std::fprintf(stderr, "lexibox: unknown argument \"%s\" (try --help)\n", shown.c_str());
        return 2;
    }
    return run();
}
