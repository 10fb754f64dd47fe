// Whole games against the computer, and of the computer against itself, on
// the fakes: the person's keys answer the screens when they ask, the
// computer's go through the same screens at its pace on the virtual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "computer/computer_seat.h"
#include "support/game_script.h"
#include "support/page_text.h"
#include "support/seated_game.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using Asks = KeyRequest::Asks;
using support::Person;
using support::SeatedGame;

const WordList& animalWords() {
    static const WordList words =
        support::wordsOf({"BARN", "BORN", "BURN", "YARN", "OWL", "OWN", "AWL", "CAT", "DOG", "LOG", "FOG", "BOG",
                          "HOG", "TOWER", "POWER", "OF", "LONDON"});
    return words;
}

// One short round: CAT, and words of its length that the computer weighs
// against it. Its best letter for "___" is O, which CAT lacks.
constexpr std::string_view kCatPuzzle = "Animals,Chases mice,CAT\r\n";
const WordList& threeLetterWords() {
    static const WordList words = support::wordsOf({"DOG", "LOG", "FOG", "CAT"});
    return words;
}

// Dice that seldom come up doubles; the first value picks the puzzle.
const std::vector<double> kRandoms = {0.5, 0.1, 0.4, 0.7, 0.3, 0.9, 0.2, 0.6, 0.05, 0.8, 0.35, 0.15, 0.95, 0.45};

// A person who plays player 1 and only ever misses: what the screens ask of
// them, and nothing of the computer's.
Person::Rule missingPerson(std::string rounds, std::string misses = "ZQXJKVMPFUIE") {
    auto next = std::make_shared<std::size_t>(0);
    return [=](const KeyRequest& request) -> std::optional<Person::Keys> {
        switch (request.asks) {
            case Asks::Instructions: return Person::Keys{"n"};
            case Asks::Rounds: return Person::Keys{rounds + "\r"};
            case Asks::Sound: return Person::Keys{"y"};
            case Asks::Name: return request.player == 1 ? std::optional<Person::Keys>{{"Ann\r"}} : std::nullopt;
            case Asks::LogonConfirm: return Person::Keys{" "};
            case Asks::CommandMenu: return request.player == 1 ? std::optional<Person::Keys>{{"R"}} : std::nullopt;
            case Asks::Letter:
                if (request.player != 1) return std::nullopt;
                return Person::Keys{std::string(1, misses[(*next)++ % misses.size()])};
            case Asks::AnyKey: return request.player != 2 ? std::optional<Person::Keys>{{" "}} : std::nullopt;
            case Asks::Answer: return std::nullopt;
        }
        return std::nullopt;
    };
}

std::vector<Asks> asksOf(const Person& person, int player) {
    std::vector<Asks> asks;
    for (const Person::Heard& heard : person.heard)
        if (heard.request.player == player) asks.push_back(heard.request.asks);
    return asks;
}

TEST(ComputerGameTest, APersonAgainstTheComputerPlaysToTheWinner) {
    SeatedGame test(Seating::against(strength::kHard), animalWords());
    test.display.keepFrames(true);
    test.writePuzzleFile("Animals,Hunts at night,BARN OWL\r\n");
    test.random.setValues(kRandoms);
    test.person.follow(missingPerson("2"));

    ASSERT_TRUE(test.run());
    const GameState& state = test.game.state;
    EXPECT_EQ(state.name1, "Ann");
    EXPECT_EQ(state.name2, "Computer");
    EXPECT_EQ(state.roundNumber, 2);
    EXPECT_EQ(state.score1, 0);
    EXPECT_GT(state.score2, 0);
    EXPECT_EQ(support::rowCodes(test.screen(), 1, 8, 31, 21), "Game Winner: Computer");
    // Its turns went through the screens: the menu, the letter prompt, and
    // the name at the log-on, which it typed itself.
    std::vector<Asks> its = asksOf(test.person, 2);
    EXPECT_EQ(its.front(), Asks::Name);
    EXPECT_GT(std::count(its.begin(), its.end(), Asks::CommandMenu), 2);
    EXPECT_GT(std::count(its.begin(), its.end(), Asks::Letter), 2);
    EXPECT_EQ(support::rowCodes(test.screen(), 1, 16, 26, 8), "Computer");
}

// The same keys typed by two people give the same screens: the computer is a
// player at the keyboard and nothing more.
TEST(ComputerGameTest, TheScreensAreThoseOfTwoPeopleTypingTheSameKeys) {
    SeatedGame seated(Seating::against(strength::kFair), animalWords(), 3);
    seated.display.keepFrames(true);
    seated.writePuzzleFile("Animals,Hunts at night,BARN OWL\r\nLandmarks,A fortress on the Thames,TOWER OF LONDON\r\n");
    seated.random.setValues(kRandoms);
    seated.person.follow(missingPerson("2"));
    ASSERT_TRUE(seated.run());

    support::TestGame people;
    people.display.keepFrames(true);
    people.writePuzzleFile("Animals,Hunts at night,BARN OWL\r\nLandmarks,A fortress on the Thames,TOWER OF LONDON\r\n");
    people.random.setValues(kRandoms);
    // Each key at the moment it reached the keyboard in the game with the computer.
    for (const auto& [key, at] : seated.log.keys) key.extended ? people.keys.extended(key.code, at) : people.keys.key(key.code, at);
    ASSERT_TRUE(support::runToTheEnd(people.game));

    EXPECT_TRUE(people.keys.empty());
    EXPECT_EQ(people.game.state.score1, seated.game.state.score1);
    EXPECT_EQ(people.game.state.score2, seated.game.state.score2);
    std::vector<Page> theirs = support::changesOf(people.display.frames());
    std::vector<Page> ours = support::changesOf(seated.display.frames());
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t at = 0; at < ours.size(); ++at)
        ASSERT_EQ(ours[at], theirs[at]) << "screen " << at << ":\n" << support::pageText(ours[at]) << "\nnot\n"
                                        << support::pageText(theirs[at]);
}

TEST(ComputerGameTest, TwoComputersPlayAWholeGameByThemselves) {
    SeatedGame test(Seating::both(strength::kFair, strength::kHard), animalWords(), 5);
    test.display.keepFrames(true);
    test.writePuzzleFile("Animals,Hunts at night,BARN OWL\r\nLandmarks,A fortress on the Thames,TOWER OF LONDON\r\n"
                         "Animals,Chases mice,CAT\r\n");
    test.random.setValues(kRandoms);

    ASSERT_TRUE(test.run());
    const GameState& state = test.game.state;
    EXPECT_EQ(state.name1, "Computer 1");
    EXPECT_EQ(state.name2, "Computer 2");
    EXPECT_EQ(state.roundsToPlay, 3);
    EXPECT_EQ(state.roundNumber, 3);
    EXPECT_GT(state.score1 + state.score2, 0);
    EXPECT_EQ(support::rowCodes(test.screen(), 1, 6, 32, 13), " GAME OVER ! ");
    std::string winner = state.score1 > state.score2 ? "Computer 1" : "Computer 2";
    if (state.score1 != state.score2) {
        EXPECT_EQ(support::rowCodes(test.screen(), 1, 8, 31, 23), "Game Winner: " + winner);
    }
    // It skipped the instructions, and took its time: a person could follow it.
    EXPECT_FALSE(std::any_of(test.display.frames().begin(), test.display.frames().end(), [](const Page& frame) {
        return support::rowCodes(frame, 3, 2, 13) == "INSTRUCTIONS:";
    }));
    EXPECT_GT(test.clock.now(), 30s);
}

// A message on the computer's turn goes on by itself after a pause, or at
// once when the person presses a key.
TEST(ComputerGameTest, APersonsKeyCutsShortTheComputersPause) {
    struct Case {
        std::optional<Nanos> key;  // when the person presses one, if they do
        Nanos shown;
    };
    const Case cases[] = {{std::nullopt, Pace{}.message}, {300ms, 300ms}, {1ms, 1ms}};
    for (const Case& c : cases) {
        SeatedGame test(Seating::against(strength::kHard), threeLetterWords());
        test.writePuzzleFile(kCatPuzzle);
        test.random.setValues(kRandoms);
        Person::Rule person = missingPerson("1");
        bool popupSeen = false;
        test.person.follow([&](const KeyRequest& request) -> std::optional<Person::Keys> {
            if (request.asks == Asks::AnyKey && request.player == 2) {
                popupSeen = true;
                return c.key ? std::optional<Person::Keys>{{"x", *c.key}} : std::nullopt;
            }
            if (request.asks == Asks::CommandMenu && popupSeen) return Person::Keys{"\x1b"};
            return person(request);
        });
        ASSERT_TRUE(test.run());

        const auto& heard = test.person.heard;
        auto popup = std::find_if(heard.begin(), heard.end(),
                                  [](const Person::Heard& h) { return h.request == KeyRequest{.asks = Asks::AnyKey, .player = 2}; });
        ASSERT_NE(popup, heard.end());
        ASSERT_NE(popup + 1, heard.end());
        EXPECT_EQ((popup + 1)->request.asks, Asks::CommandMenu);
        EXPECT_EQ((popup + 1)->at - popup->at, c.shown);
    }
}

// Esc at its command menu and Ctrl-C anywhere still end the game on the
// computer's turn; an Esc elsewhere in its turn ends it at the next menu. At
// the log-on, while it types its name, Esc is only a key: the game goes on
// to the last score screen.
TEST(ComputerGameTest, EscapeAndCtrlCEndTheGameOnTheComputersTurn) {
    struct Case {
        const char* what;
        Asks during;
        std::string key;
        Nanos after;
        Asks lastHeard;  // the last request the game made
        int lastPlayer;
    };
    const Case cases[] = {
        {"Esc while it thinks at its menu", Asks::CommandMenu, "\x1b", 100ms, Asks::CommandMenu, 2},
        {"Ctrl-C at its letter prompt", Asks::Letter, "\x03", 100ms, Asks::Letter, 2},
        {"Ctrl-C while it types the answer", Asks::Answer, "\x03", 650ms, Asks::Answer, 2},
        {"Esc at its letter prompt", Asks::Letter, "\x1b", 100ms, Asks::CommandMenu, 0},
        {"Esc while it types its name", Asks::Name, "\x1b", 600ms, Asks::AnyKey, 0},
    };
    for (const Case& c : cases) {
        // A level that guesses a known answer at once, and knows only CAT.
        Strength quick{"quick", true, 0, 1, 0};
        bool guesses = c.during == Asks::Answer;
        const WordList words = guesses ? support::wordsOf({"CAT"}) : threeLetterWords();
        SeatedGame test(Seating::against(quick), words);
        test.writePuzzleFile(kCatPuzzle);
        test.random.setValues(kRandoms);
        Person::Rule person = missingPerson("1");
        bool sent = false;
        test.person.follow([&](const KeyRequest& request) -> std::optional<Person::Keys> {
            if (request.asks == c.during && request.player == 2 && !sent) {
                sent = true;
                return Person::Keys{c.key, c.after};
            }
            return person(request);
        });
        ASSERT_TRUE(test.run()) << c.what;
        EXPECT_TRUE(sent) << c.what;
        const KeyRequest& last = test.person.heard.back().request;
        EXPECT_EQ(last.asks, c.lastHeard) << c.what;
        if (c.lastPlayer != 0) {
            EXPECT_EQ(last.player, c.lastPlayer) << c.what;
        }
        EXPECT_EQ(test.game.state.roundNumber, 1) << c.what;
        if (guesses) {
            EXPECT_EQ(test.game.state.score2, 0) << c.what;
            EXPECT_EQ(test.game.state.wordGuess.size(), 2u) << c.what << ": " << test.game.state.wordGuess;
        }
    }
}

// Keys the person typed ahead on their own turn do not play the computer's.
TEST(ComputerGameTest, KeysTypedAheadAreNotTheComputersMoves) {
    SeatedGame test(Seating::against(strength::kHard), threeLetterWords());
    test.writePuzzleFile(kCatPuzzle);
    test.random.setValues(kRandoms);
    Person::Rule person = missingPerson("1");
    bool first = true;
    test.person.follow([&](const KeyRequest& request) -> std::optional<Person::Keys> {
        if (request.asks == Asks::CommandMenu && request.player == 1 && first) {
            first = false;
            return Person::Keys{"RZ G"};  // roll, miss, close the pop-up, and a G for the computer's menu
        }
        if (request.asks == Asks::AnyKey && request.player == 1) return std::nullopt;
        if (request.asks == Asks::CommandMenu && request.player == 1) return Person::Keys{"\x1b"};
        return person(request);
    });
    ASSERT_TRUE(test.run());
    std::vector<Asks> its = asksOf(test.person, 2);
    ASSERT_GE(its.size(), 3u);
    EXPECT_EQ(its[1], Asks::CommandMenu);
    EXPECT_EQ(its[2], Asks::Letter);  // it rolled: the G was not its choice
}

// Without a word list the computer still plays, naming letters by frequency.
TEST(ComputerGameTest, WithoutAWordListTheComputerNamesLettersByFrequency) {
    const WordList none;
    SeatedGame test(Seating::both(strength::kHard), none);
    test.display.keepFrames(true);
    test.writePuzzleFile(kCatPuzzle);
    test.random.setValues(kRandoms);

    ASSERT_TRUE(test.run());
    EXPECT_EQ(test.game.state.roundNumber, 3);
    std::vector<std::string> popups = support::popupMessages(test.display);
    std::vector<std::string> misses;
    for (const std::string& popup : popups)
        if (popup.find("No letter") != std::string::npos) misses.push_back(popup);
    ASSERT_FALSE(misses.empty());
    EXPECT_EQ(misses.front(), "       No letter 'E' ...");
}

}  // namespace
}  // namespace lexibox
