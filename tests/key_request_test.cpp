// What each screen tells the key source it waits for, before it reads: what a
// seat played by the computer answers, and what a key pad shows.

#include <gtest/gtest.h>

#include <vector>

#include "support/game_script.h"
#include "support/test_game.h"

namespace lexibox {

// For gtest, which finds it beside the type.
std::ostream& operator<<(std::ostream& out, const KeyRequest& request) {
    return out << "{asks " << static_cast<int>(request.asks) << ", player " << request.player << ", named \""
               << request.named << "\", length " << request.length << "}";
}

namespace {

using Asks = KeyRequest::Asks;
using support::GameScript;
using support::TestGame;

// Every screen of a game, in the order the players meet them.
TEST(KeyRequestTest, EveryScreenSaysWhatItWaitsForBeforeItReads) {
    TestGame test;
    test.writePuzzleFile("Food,Cold and sweet,Ice Cream\r\n");
    GameScript script(test);
    script.title("y").helpPages().logon("1", "y").pick();
    script.roll(1, 2).letter("x").dismiss();  // player 1 misses
    script.roll(2, 3).letter("e");            // player 2 finds E
    script.guess("ICE CREAM").dismiss();      // and solves it

    ASSERT_TRUE(script.run());
    const std::vector<KeyRequest> expected = {
        {.asks = Asks::Instructions},
        {.asks = Asks::Instructions},
        {.asks = Asks::Instructions},
        {.asks = Asks::AnyKey},
        {.asks = Asks::Rounds},
        {.asks = Asks::Sound},
        {.asks = Asks::Name, .player = 1},
        {.asks = Asks::Name, .player = 2},
        {.asks = Asks::LogonConfirm},
        {.asks = Asks::CommandMenu, .player = 1},
        {.asks = Asks::Letter, .player = 1, .named = ""},
        {.asks = Asks::AnyKey, .player = 1},
        {.asks = Asks::CommandMenu, .player = 2},
        {.asks = Asks::Letter, .player = 2, .named = "X"},
        {.asks = Asks::CommandMenu, .player = 2},
        {.asks = Asks::Answer, .player = 2, .length = 9},
        {.asks = Asks::AnyKey},
    };
    EXPECT_EQ(test.keys.requests(), expected);
}

// A refused letter asks again, with the same letters named; a start-over of
// the answer field asks again for the whole answer.
TEST(KeyRequestTest, ARefusedKeyAsksAgain) {
    TestGame test;
    test.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    GameScript script(test);
    script.frontScreens(1).pick();
    script.roll(1, 2).letter("C");
    script.roll(2, 3).letter("c").letter("5").letter("a");  // C again and 5 refused, then A
    script.type("G").type("CA\b").type("CAT\r").dismiss();   // Backspace starts the field over

    ASSERT_TRUE(script.run());
    // After the title and the log-on's five questions.
    std::vector<KeyRequest> turns(test.keys.requests().begin() + 6, test.keys.requests().end());
    const std::vector<KeyRequest> expected = {
        {.asks = Asks::CommandMenu, .player = 1},
        {.asks = Asks::Letter, .player = 1, .named = ""},
        {.asks = Asks::CommandMenu, .player = 1},
        {.asks = Asks::Letter, .player = 1, .named = "C"},
        {.asks = Asks::Letter, .player = 1, .named = "C"},
        {.asks = Asks::Letter, .player = 1, .named = "C"},
        {.asks = Asks::CommandMenu, .player = 1},
        {.asks = Asks::Answer, .player = 1, .length = 3},
        {.asks = Asks::Answer, .player = 1, .length = 3},
        {.asks = Asks::AnyKey},
    };
    EXPECT_EQ(turns, expected);
}

}  // namespace
}  // namespace lexibox
