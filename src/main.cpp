#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "console/random.h"
#include "core/game.h"
#include "core/game_driver.h"
#include "platform/sdl_audio.h"
#include "platform/steady_clock.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kUsage =
    "LEXIBOX " LEXIBOX_VERSION ": a word-puzzle game for two players.\n"
    "\n"
    "Usage: lexibox          (in a terminal of at least 80 x 24)\n"
    "       lexibox --help | --version\n"
    "\n"
    "The puzzles are read from the file kestro.one in the current directory.\n"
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

}  // namespace

int main(int argc, char** argv) {
    bool help = argc > 1 && std::strcmp(argv[1], "--help") == 0;
    bool version = argc > 1 && std::strcmp(argv[1], "--version") == 0;
    if (argc > 2 || (argc == 2 && !help && !version)) {
        // The argument named is the first one that does not belong: after
        // --help or --version, whatever follows. It is echoed with its control
        // characters masked, so it cannot send the terminal a sequence of its own.
        int wrong = help || version ? 2 : 1;
        std::string shown = argv[wrong];
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
        std::fprintf(stderr, "lexibox: %s argument \"%s\" (try --help)\n", wrong == 2 ? "unexpected" : "unknown",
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
    return run();
}
