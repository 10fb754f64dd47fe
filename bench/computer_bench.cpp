// Figures for the computer player. Its strength: whole games on the fakes, in
// virtual time, on the bundled puzzles, each level against a plain reference
// player (letters by English frequency, a guess only when one letter is left),
// seats taken in turn. Its word list: what it adds to the program and to the
// start. It passes or fails nothing; the goals only say where a figure should be.
//
// Usage: computer_bench [--games N] [--rounds N] [--starts N] [--program PATH]

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "computer/built_in_words.h"
#include "computer/computer_seat.h"
#include "console/console.h"
#include "core/game.h"
#include "driver/game_driver.h"
#include "screens/seen_board.h"
#include "harness/emulated_terminal.h"
#include "support/fake_devices.h"
#include "support/test_game.h"

namespace {

using namespace lexibox;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kHardWinGoal = 0.70;
constexpr double kEasyLossGoal = 0.60;
constexpr double kStartGoalMs = 10.0;
constexpr double kPageGoalMiB = 1.5;

struct Options {
    int games = 400;
    int rounds = 3;
    int starts = 15;
    std::string program = LEXIBOX_PROGRAM;
    // Strengths of one's own to try beside the levels: SLIP,GUESS-AT-HIDDEN,RUSH.
    std::vector<Strength> tried;
    bool levels = true;
};

// Stands between the keyboard and the seats and notes every round's end: the
// score screen is the first read after it, and the solver is the player up.
class RoundWatch final : public KeySource {
public:
    explicit RoundWatch(KeySource& inner) : inner_(inner) {}
    void watch(const GameState& state) { state_ = &state; }
    void collect(std::deque<PcKey>& buffer, Nanos timeout) override { inner_.collect(buffer, timeout); }
    void expect(const KeyRequest& request, std::deque<PcKey>& unread) override {
        if (request.asks == KeyRequest::Asks::AnyKey && request.player == 0 && state_->roundNumber > 0 &&
            state_->answerLength > 0) {
            Round round;
            round.solver = state_->currentPlayer;
            int letters = state_->answerLength - state_->spaceCount;
            round.revealed = letters > 0 ? static_cast<double>(state_->lettersRevealed) / letters : 1.0;
            rounds.push_back(round);
        }
        inner_.expect(request, unread);
    }

    struct Round {
        int solver = 0;
        double revealed = 0;
    };
    std::vector<Round> rounds;

private:
    KeySource& inner_;
    const GameState* state_ = nullptr;
};

struct Tally {
    int games = 0, wins = 0, losses = 0, ties = 0;
    int rounds = 0, solved = 0;
    double revealedWhenSolved = 0;
    double virtualSeconds = 0;
    int unfinished = 0;
};

// One whole game, `level` in seat `levelSeat`, the reference in the other.
void playOne(const Strength& level, int levelSeat, const WordList& words, const fs::path& folder,
             std::uint64_t seed, int rounds, Tally& tally) {
    support::VirtualClock clock;
    support::RecordingDisplay display;
    // Nobody types: the two seats play. A game still going after a day of
    // virtual time (an answer no letter and no word of the list can finish)
    // is counted as unfinished.
    support::ScriptedKeys person(clock);
    person.setIdleLimit(std::chrono::hours(24));
    support::RecordingAudio audio;
    Seating seating = levelSeat == 1 ? Seating::both(level, strength::kReference)
                                     : Seating::both(strength::kReference, level);
    seating.demonstrationRounds = rounds;
    ComputerSeat seat(person, clock, seating, words, seed);
    RoundWatch watch(seat);
    Console console(display, watch, audio, clock);
    support::ScriptedRandom random;
    std::mt19937_64 dice(seed * 7919 + 17);
    std::vector<double> values(4096);
    for (double& value : values) value = std::uniform_real_distribution<double>(0, 1)(dice);
    random.setValues(values);
    Game played(console, random, folder);
    seat.watch([&played] { return lookAtBoard(played.state); });
    watch.watch(played.state);
    bool ended = false;
    try {
        runGame(played);
    } catch (const ProgramEnd&) {
        ended = true;
    } catch (const support::KeysExhausted&) {
    }
    if (!ended) {
        ++tally.unfinished;
        return;
    }
    const GameState& state = played.state;
    Money own = levelSeat == 1 ? state.score1 : state.score2;
    Money other = levelSeat == 1 ? state.score2 : state.score1;
    ++tally.games;
    if (own > other)
        ++tally.wins;
    else if (own < other)
        ++tally.losses;
    else
        ++tally.ties;
    for (const RoundWatch::Round& round : watch.rounds) {
        ++tally.rounds;
        if (round.solver == levelSeat) {
            ++tally.solved;
            tally.revealedWhenSolved += round.revealed;
        }
    }
    tally.virtualSeconds += std::chrono::duration<double>(clock.now()).count();
}

double percent(double part, double whole) { return whole > 0 ? 100.0 * part / whole : 0; }

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool titleComplete(const support::EmulatedTerminal& terminal) {
    return terminal.contains(" LEXIBOX  v1.0 ") && terminal.cell(1, 1).background == 4 &&
           terminal.cell(12, 12).character != U' ';
}

// Start to the first complete title screen, with the arguments given.
std::vector<double> startTimes(const Options& options, const fs::path& folder, const std::string& argument) {
    std::vector<double> times;
    for (int i = 0; i <= options.starts; ++i) {
        support::TerminalOptions wanted;
        wanted.arguments = {options.program};
        if (!argument.empty()) wanted.arguments.push_back(argument);
        wanted.workingDirectory = folder;
        wanted.environment = {{"SDL_AUDIODRIVER", "none"}};
        auto started = SteadyClock::now();
        support::EmulatedTerminal terminal(wanted);
        bool shown = false;
        while (SteadyClock::now() - started < 5s && !shown) {
            terminal.pump(1ms);
            shown = titleComplete(terminal);
        }
        double elapsed = std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count();
        terminal.signal(SIGTERM);
        terminal.waitForExit(2s);
        if (!shown) {
            std::fprintf(stderr, "computer_bench: no title screen after start\n");
            std::exit(1);
        }
        // The first start warms the file cache and is not counted.
        if (i > 0) times.push_back(elapsed);
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (i + 1 < argc && argument == "--games") {
            options.games = std::max(2, std::atoi(argv[++i]));
        } else if (i + 1 < argc && argument == "--rounds") {
            options.rounds = std::clamp(std::atoi(argv[++i]), 1, 25);
        } else if (i + 1 < argc && argument == "--starts") {
            options.starts = std::max(1, std::atoi(argv[++i]));
        } else if (i + 1 < argc && argument == "--program") {
            options.program = argv[++i];
        } else if (i + 1 < argc && argument == "--try") {
            Strength tried{"tried", true, 0, 1, 0};
            if (std::sscanf(argv[++i], "%lf,%lf,%lf", &tried.slip, &tried.guessAtHidden, &tried.rush) != 3) {
                std::fprintf(stderr, "computer_bench: --try takes SLIP,GUESS-AT-HIDDEN,RUSH\n");
                return 2;
            }
            options.tried.push_back(tried);
        } else if (argument == "--only-tried") {
            options.levels = false;
        } else {
            std::fprintf(stderr,
                         "usage: computer_bench [--games N] [--rounds N] [--starts N] [--program PATH]\n"
                         "                      [--try SLIP,GUESS-AT-HIDDEN,RUSH]... [--only-tried]\n");
            return 2;
        }
    }

    fs::path folder = support::makeTemporaryFolder();
    fs::copy_file(fs::path(LEXIBOX_SOURCE_DIR) / "data" / "kestro.one", folder / "kestro.one");

    // The word list.
    std::span<const std::uint8_t> packed = packedBuiltInWords();
    std::vector<double> unpackMs;
    WordList words;
    for (int i = 0; i < 20; ++i) {
        auto started = SteadyClock::now();
        words = builtInWords(std::cerr);
        unpackMs.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - started).count());
    }
    std::size_t letters = 0;
    for (int length = 1; length <= WordList::kLongestWord; ++length)
        letters += words.count(length) * static_cast<std::size_t>(length);

    std::printf("LEXIBOX computer player benchmark\n\n");
    std::printf("Word list: %zu words, %zu letters; packed %zu bytes (%.1f KiB, %.2f bytes a word)\n", words.size(),
                letters, packed.size(), static_cast<double>(packed.size()) / 1024,
                words.empty() ? 0.0 : static_cast<double>(packed.size()) / static_cast<double>(words.size()));
    std::printf("  in the page as base64: about %.1f KiB more\n", static_cast<double>(packed.size()) * 4 / 3 / 1024);
    std::printf("  unpacking it: median %.2f ms of %zu\n", median(unpackMs), unpackMs.size());
    std::fflush(stdout);

    std::vector<double> plain = startTimes(options, folder, "");
    std::vector<double> against = startTimes(options, folder, "--computer");
    double added = median(against) - median(plain);
    std::printf("  start to the first title screen (n=%d): %.1f ms, with --computer %.1f ms: %+.1f ms (goal < %.0f ms) %s\n",
                options.starts, median(plain), median(against), added, kStartGoalMs,
                added < kStartGoalMs ? "yes" : "NO");
    std::printf("  (the page as a whole, goal < %.1f MiB, is measured by bench/web_bench.mjs)\n\n", kPageGoalMiB);
    std::fflush(stdout);

    std::printf("Strength: %d games of %d rounds per level against the reference, on the bundled puzzles,\n",
                options.games, options.rounds);
    std::printf("the level in seat 1 in half of them and in seat 2 in the other half\n\n");
    std::printf("%-10s %-14s %-22s %-24s %-10s %s\n", "level", "rounds solved", "answer revealed, solved",
                "against the reference", "goal", "");
    std::printf("%-10s %-14s %-22s %-24s %-10s\n", "----------", "--------------", "----------------------",
                "------------------------", "----------");
    std::vector<Strength> played;
    if (options.levels) played = {strength::kEasy, strength::kFair, strength::kHard, strength::kReference};
    played.insert(played.end(), options.tried.begin(), options.tried.end());
    for (const Strength& level : played) {
        Tally tally;
        auto started = SteadyClock::now();
        for (int game = 0; game < options.games; ++game)
            playOne(level, 1 + game % 2, words, folder, static_cast<std::uint64_t>(game) + 1, options.rounds, tally);
        double seconds = std::chrono::duration<double>(SteadyClock::now() - started).count();
        std::string record = std::to_string(tally.wins) + "-" + std::to_string(tally.losses) + "-" +
                             std::to_string(tally.ties);
        char won[64];
        std::snprintf(won, sizeof won, "%s (%.0f%% won)", record.c_str(), percent(tally.wins, tally.games));
        std::string goal;
        std::string met;
        if (level.name == "hard") {
            goal = ">= 70% won";
            met = tally.wins >= kHardWinGoal * tally.games ? "yes" : "NO";
        } else if (level.name == "easy") {
            goal = ">= 60% lost";
            met = tally.losses >= kEasyLossGoal * tally.games ? "yes" : "NO";
        } else if (level.name == "fair") {
            goal = "in between";
        }
        std::string name(level.name);
        if (name == "tried") {
            char text[64];
            std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f", level.slip, level.guessAtHidden, level.rush);
            name = text;
        }
        std::printf("%-10s %5.1f%%         %5.1f%%                 %-24s %-10s %s\n", name.c_str(),
                    percent(tally.solved, tally.rounds), percent(tally.revealedWhenSolved, tally.solved), won,
                    goal.c_str(), met.c_str());
        std::printf("%-10s   %d games in %.1f s (%.1f ms a game, %.0f s of play each)%s\n", "",
                    tally.games, seconds, 1000 * seconds / std::max(1, options.games),
                    tally.virtualSeconds / std::max(1, tally.games),
                    tally.unfinished > 0 ? (", " + std::to_string(tally.unfinished) + " unfinished").c_str() : "");
        std::fflush(stdout);
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
