#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "bundled_counts.h"
#include "computer/built_in_words.h"
#include "computer/computer_seat.h"
#include "console/console.h"
#include "console/program_end.h"
#include "console/random.h"
#include "console/steady_clock.h"
#include "console/terminal_safe.h"
#include "core/game.h"
#include "driver/game_driver.h"
#include "puzzles/puzzle_check.h"
#include "screens/seen_board.h"
#include "sound/sound_output.h"
#include "terminal/terminal.h"

namespace {

constexpr const char* kUsage =
    "LEXIBOX " LEXIBOX_VERSION ": a word-puzzle game for two players.\n"
    "\n"
    "Usage: lexibox          (in a terminal of at least 80 x 24)\n"
    "       lexibox --computer[=LEVEL] | --demo[=LEVEL]\n"
    "       lexibox --check [FILE]\n"
    "       lexibox --help | --version\n"
    "\n"
    "The puzzles are read from the file kestro.one in the current directory.\n"
    "lexibox-bundled plays the bundled collection of " LEXIBOX_BUNDLED_PUZZLES " puzzles in "
    LEXIBOX_BUNDLED_CATEGORIES " categories.\n"
    "--check reads FILE (kestro.one when none is named) as the game would and\n"
    "prints every problem it finds, without a terminal and without changing it.\n"
    "--computer lets the computer play player 2; --demo lets it play both\n"
    "players until a key is pressed. LEVEL is easy, fair (the default) or hard.\n"
    "Esc in the command menu or Ctrl-C ends the game.\n";

int play(lexibox::Clock& clock, lexibox::AudioOut& audio, const std::optional<lexibox::Seating>& seating) {
    using namespace lexibox;
    try {
        Terminal terminal;
        // The game's pauses and tone waits rest in the terminal, so that a
        // key keeps the time it came and a resize is answered at once.
        TerminalClock resting(clock, terminal);
        // The word list is unpacked once the terminal is up, so that a word
        // about a missing one goes to the diagnostics log.
        WordList words = seating ? builtInWords(std::cerr) : WordList{};
        std::optional<ComputerSeat> seat;
        if (seating) seat.emplace(terminal, resting, *seating, words, std::random_device{}());
        KeySource& keys = seat ? static_cast<KeySource&>(*seat) : terminal;
        Console console(terminal, keys, audio, resting);
        SystemRandom random;
        Game game(console, random, ".");
        if (seat) seat->watch([&game] { return lookAtBoard(game.state); });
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

int run(const std::optional<lexibox::Seating>& seating) {
    // The sound outlives the terminal: the player gets the terminal back
    // first, and only then is the sound closed, which cannot hold the end of
    // the program for long whatever the sound server does.
    lexibox::holdTerminalSignals();
    lexibox::SteadyClock clock;
    std::unique_ptr<lexibox::AudioOut> audio = lexibox::openAudio(clock);
    int status = play(clock, *audio, seating);
    lexibox::closeAudio(std::move(audio), status);
    return status;
}

// The level named by `--computer[=LEVEL]` or `--demo[=LEVEL]`, or nothing
// when the argument is not `option`.
std::optional<std::string_view> seatOption(const char* argument, std::string_view option) {
    std::string_view given = argument;
    if (given == option) return std::string_view{"fair"};
    if (given.substr(0, option.size()) == option && given.size() > option.size() && given[option.size()] == '=')
        return given.substr(option.size() + 1);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    bool help = argc > 1 && std::strcmp(argv[1], "--help") == 0;
    bool version = argc > 1 && std::strcmp(argv[1], "--version") == 0;
    bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    std::optional<std::string_view> against = argc > 1 ? seatOption(argv[1], "--computer") : std::nullopt;
    std::optional<std::string_view> demo = argc > 1 ? seatOption(argv[1], "--demo") : std::nullopt;
    bool seats = against || demo;
    // The most arguments each form takes, the program's own name included.
    int most = help || version || seats ? 2 : check ? 3 : 1;
    if (argc > most) {
        // The argument named is the first one that does not belong: an unknown
        // first one, or whatever follows a form that is complete. It is echoed
        // masked, so it cannot send the terminal a sequence of its own.
        bool known = help || version || check || seats;
        std::string shown = lexibox::terminalSafe(argv[known ? most : 1]);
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
    std::optional<lexibox::Seating> seating;
    if (seats) {
        std::string_view level = against ? *against : *demo;
        std::optional<lexibox::Strength> strength = lexibox::strengthNamed(level);
        if (!strength) {
            std::string shown = lexibox::terminalSafe(level);
            std::fprintf(stderr, "lexibox: unknown level \"%s\" (the levels are %s)\n", shown.c_str(),
                         std::string(lexibox::kLevelNames).c_str());
            return 2;
        }
        seating = against ? lexibox::Seating::against(*strength) : lexibox::Seating::both(*strength);
    }
    return run(seating);
}
