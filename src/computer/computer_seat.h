#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "computer/board_view.h"
#include "computer/chooser.h"
#include "computer/word_list.h"
#include "console/devices.h"

namespace lexibox {

// How fast the computer plays, so that a person can follow it.
struct Pace {
    std::chrono::nanoseconds think = std::chrono::milliseconds(500);         // before each choice
    std::chrono::nanoseconds perCharacter = std::chrono::milliseconds(100);  // between typed characters
    std::chrono::nanoseconds message = std::chrono::milliseconds(1500);      // a message on its turn
    std::chrono::nanoseconds scores = std::chrono::seconds(3);               // the score screen, when no one else reads it
};

// Which seats the computer takes, and how well it plays in each.
struct Seating {
    std::array<std::optional<Strength>, 2> seats;  // players 1 and 2
    int demonstrationRounds = 3;                   // what it answers at the log-on when it takes both

    static Seating against(const Strength& strength) { return {{std::nullopt, strength}}; }
    static Seating both(const Strength& strength) { return {{strength, strength}}; }
    static Seating both(const Strength& first, const Strength& second) { return {{first, second}}; }
    bool plays(int player) const { return (player == 1 || player == 2) && seats[static_cast<std::size_t>(player - 1)]; }
    bool playsAll() const { return plays(1) && plays(2); }
};

// The name the computer takes at the log-on.
std::string computerName(const Seating& seating, int player);

// The computer at the keyboard: a key source in front of the person's own.
// On the person's turns their keys pass through untouched. On its own it
// types its choices through the same screens, at the pace set, while it
// still reads the person's keys: Ctrl-C ends the game anywhere, Esc ends it
// at the next command menu, any key cuts short a message it would wait out.
// When it takes both seats, any key ends the game.
class ComputerSeat final : public KeySource {
public:
    ComputerSeat(KeySource& person, Clock& clock, Seating seating, const WordList& words, std::uint64_t seed,
                 Pace pace = {});
    // The seat keeps the list it is given, which must outlive it.
    ComputerSeat(KeySource&, Clock&, Seating, const WordList&&, std::uint64_t, Pace = {}) = delete;

    // How it sees the board: the screens' lookAtBoard on the game's record.
    void watch(std::function<BoardView()> look) { look_ = std::move(look); }

    void collect(std::deque<PcKey>& buffer, Nanos timeout) override;
    void expect(const KeyRequest& request, std::deque<PcKey>& unread) override;

private:
    struct Planned {
        PcKey key;
        Nanos at;
    };
    bool answers(const KeyRequest& request) const;
    void plan(const KeyRequest& request);
    void type(std::string_view text, Nanos after);
    void takePersonKeys(std::deque<PcKey>& typed, std::deque<PcKey>& buffer);
    const Strength& strengthOf(int player) const;

    KeySource& person_;
    Clock& clock_;
    Seating seating_;
    const WordList& words_;
    Pace pace_;
    std::mt19937_64 luck_;
    std::function<BoardView()> look_;

    KeyRequest request_;
    bool acting_ = false;
    std::deque<Planned> planned_;
    std::string answer_;          // the guess chosen at the command menu, typed at the field
    std::vector<std::string> wrongAnswers_;  // refused in this round, by either player
    bool escapePending_ = false;  // Esc typed during its turn, for the next command menu
};

}  // namespace lexibox
