#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "support/fake_devices.h"
#include "support/test_game.h"

namespace lexibox::support {

// Keys and random numbers for a whole game on the fakes, written in the order
// the game meets them.
class GameScript {
public:
    explicit GameScript(TestGame& test) : test_(test) {}

    GameScript& title(std::string_view key);
    // Turns the three help pages.
    GameScript& helpPages();
    GameScript& logon(std::string_view rounds, std::string_view sound, std::string_view name1 = "Ann",
                      std::string_view name2 = "Bob");
    // No instructions; the rounds, no sound, players Ann and Bob.
    GameScript& frontScreens(int rounds);
    // The draw that picks puzzle `number` of a file of `lines` lines.
    GameScript& pick(int number = 1, int lines = 1);
    GameScript& roll(int die1, int die2);
    GameScript& type(std::string_view keys);
    GameScript& letter(std::string_view key) { return type(key); }
    GameScript& guess(std::string_view text) { return type("G").type(text).type("\r"); }
    // The key that closes a pop-up or the score screen.
    GameScript& dismiss() { return type(" "); }
    GameScript& escape();

    // Runs the game (the test's own unless given) to its end; true when it
    // ended the way the program ends.
    bool run(Game* game = nullptr);

private:
    TestGame& test_;
    std::vector<double> randoms_;
};

// The messages of the pop-ups the players saw, in order, from the kept frames.
std::vector<std::string> popupMessages(const RecordingDisplay& display);

}  // namespace lexibox::support
