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
#include "sound/sdl_audio.h"
#include "console/steady_clock.h"
#include "terminal/terminal.h"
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

int play(lexibox::Clock& clock, lexibox::AudioOut& audio) {
    using namespace lexibox;
    try {
        Terminal terminal;
        // The game's pauses and tone waits rest in the terminal, so that a
        // key keeps the time it came and a resize is answered at once.
        TerminalClock resting(clock, terminal);
        Console console(terminal, terminal, audio, resting);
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

int run() {
    // The sound outlives the terminal: the player gets the terminal back
    // first, and only then is the sound closed, which cannot hold the end of
    // the program for long whatever the sound server does.
    lexibox::holdTerminalSignals();
    lexibox::SteadyClock clock;
    std::unique_ptr<lexibox::AudioOut> audio = lexibox::openAudio(clock);
    int status = play(clock, *audio);
    lexibox::closeAudio(std::move(audio), status);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    bool help = argc > 1 && std::strcmp(argv[1], "--help") == 0;
    bool version = argc > 1 && std::strcmp(argv[1], "--version") == 0;
    bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    // The most arguments each form takes, the program's own name included.
    int most = help || version ? 2 : check ? 3 : 1;
    if (argc > most) {
        // The argument named is the first one that does not belong: an unknown
        // first one, or whatever follows a form that is complete. It is echoed
        // with its control characters masked, so it cannot send the terminal
        // a sequence of its own.
        bool known = help || version || check;
        std::string shown = argv[known ? most : 1];
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
        std::fprintf(stderr, "lexibox: %s argument \"%s\" (try --help)\n", known ? "unexpected" : "unknown",
                     shown.c_str());
        return 2;
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (version) {
        std::puts("lexibox " LEXIBOX_VERSION);
        return 0;
    }
    if (check) return checkPuzzles(argc, argv);
    return run();
}
