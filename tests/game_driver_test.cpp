#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/game_driver.h"
#include "support/game_script.h"
#include "support/puzzle_files.h"
#include "support/page_text.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

using support::GameScript;
using support::popupMessages;
using support::TestGame;

struct Tone {
    double frequency;
    double ticks;
    bool operator==(const Tone&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tone& tone) {
    return out << tone.frequency << " Hz for " << tone.ticks << " ticks";
}

// The tones the driver itself plays: everything but dice clicks, letter finds,
// the reveal and the tune.
std::vector<Tone> driverTones(const support::RecordingAudio& audio) {
    std::vector<Tone> tones;
    for (const ToneSegment& segment : audio.segments()) {
        double ticks = std::chrono::duration<double>(segment.end - segment.start).count() * kTicksPerSecond;
        ticks = std::round(ticks * 2) / 2;
        bool click = segment.frequency == 150 && ticks == 0.5;
        bool found = segment.frequency == 650;
        bool reveal = (segment.frequency > 300 && segment.frequency < 350) ||
                      (segment.frequency > 450 && segment.frequency < 720) || segment.frequency > 1000;
        if (segment.frequency == 1245) reveal = false;
        if (!click && !found && !reveal) tones.push_back({segment.frequency, ticks});
    }
    return tones;
}

class GameDriverTest : public ::testing::Test {
protected:
    void SetUp() override { test.display.keepFrames(true); }
    GameState& state() { return test.game.state; }

    TestGame test;
    GameScript script{test};
};

// Every outcome of a turn in one two-round game: doubles of 1 and 1, a missed
// letter, a wrong answer, found letters that keep the turn, a last letter that
// ends the round, and a lower-case answer that wins the next one.
void scriptEveryOutcome(GameScript& script) {
    script.title("n").logon("2", "y").pick();
    script.roll(1, 1).dismiss();                    // player 1: doubles, turn passes
    script.roll(1, 2).letter("z").dismiss();        // player 2: no Z, turn passes
    script.guess("DOG").dismiss();                  // player 1: wrong, turn passes
    script.roll(3, 4).letter("c");                  // player 2: C once, 70
    script.roll(5, 6).letter("A");                  // player 2: A once, 110
    script.roll(1, 3).letter("t");                  // player 2: T solves it, 40
    script.dismiss();                               // round 1 scores
    script.pick().guess("cat").dismiss();           // player 2 begins round 2 and wins 100
}

TEST_F(GameDriverTest, EveryOutcomeScoresPassesAndEndsAsTheRulesSay) {
    test.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    scriptEveryOutcome(script);

    ASSERT_TRUE(script.run());
    EXPECT_TRUE(test.keys.empty());
    EXPECT_EQ(state().score1, 0);
    EXPECT_EQ(state().score2, 70 + 110 + 40 + 100);
    EXPECT_EQ(state().currentPlayer, 2);
    EXPECT_EQ(state().roundNumber, 2);
    EXPECT_EQ(state().diceTotal, 40);  // a word guess leaves the last roll's value
    EXPECT_EQ(popupMessages(test.display),
              (std::vector<std::string>{"Doubles, player 1 loses turn", "       No letter 'Z' ...",
                                        "           WRONG !!"}));
    EXPECT_EQ(driverTones(test.audio), (std::vector<Tone>{{250, 5}, {150, 8}, {350, 1}, {250, 2}, {1245, 1},
                                                          {150, 4}, {100, 7}, {1245, 1}}));
}

TEST_F(GameDriverTest, SoundOffShowsTheSamePopupsAndPlaysNoTone) {
    test.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    scriptEveryOutcome(script);
    // The same game with the sound question answered N.
    TestGame silent;
    silent.display.keepFrames(true);
    silent.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    GameScript quiet(silent);
    quiet.title("n").logon("2", "n").pick();
    quiet.roll(1, 1).dismiss().roll(1, 2).letter("z").dismiss().guess("DOG").dismiss();
    quiet.roll(3, 4).letter("c").roll(5, 6).letter("A").roll(1, 3).letter("t").dismiss();
    quiet.pick().guess("cat").dismiss();

    ASSERT_TRUE(script.run());
    ASSERT_TRUE(quiet.run());
    EXPECT_EQ(silent.game.state.soundOff, 1);
    EXPECT_EQ(popupMessages(silent.display), popupMessages(test.display));
    EXPECT_TRUE(silent.audio.segments().empty());
    EXPECT_EQ(silent.game.state.score2, state().score2);
}

TEST_F(GameDriverTest, EscapeAtTheMenuEndsTheGameAtOnceForEitherPlayer) {
    test.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    script.title("n").logon("3", "n").pick();
    script.roll(2, 3).letter("C");  // player 1 keeps the turn
    script.roll(2, 2).dismiss();    // doubles: player 2 is up
    script.escape();
    script.roll(6, 5);  // never played

    ASSERT_TRUE(script.run());
    EXPECT_EQ(state().currentPlayer, 2);
    EXPECT_EQ(state().score1, 50);
    EXPECT_EQ(state().score2, 0);
    EXPECT_EQ(state().diceTotal, 40);
}

TEST_F(GameDriverTest, AnAnswerMustMatchBlanksIncludedButNotCase) {
    test.writePuzzleFile("Food,Cold and sweet,Ice Cream\r\n");
    script.title("n").logon("1", "n").pick();
    script.guess("ICECREAM").dismiss();  // player 1 leaves out the blank
    script.guess("ice cream").dismiss();  // player 2 wins, then the last score screen

    ASSERT_TRUE(script.run());
    EXPECT_EQ(state().answer, "ICE CREAM");
    EXPECT_EQ(state().score1, 0);
    EXPECT_EQ(state().score2, 100);
    EXPECT_EQ(popupMessages(test.display), (std::vector<std::string>{"           WRONG !!"}));
}

TEST_F(GameDriverTest, AnAnswerWithADigitEndsOnlyByAWordGuess) {
    test.writePuzzleFile("Film,A small robot,R2D2\r\n");
    script.title("n").logon("1", "n").pick();
    script.roll(1, 2).letter("R").roll(2, 4).letter("D");  // every letter found, still open
    script.guess("r2d2").dismiss();

    ASSERT_TRUE(script.run());
    EXPECT_EQ(state().lettersRevealed, 2);
    EXPECT_EQ(state().puzzleSolved, 0);
    EXPECT_EQ(state().score1, 30 + 60 + 100);
}

TEST_F(GameDriverTest, TheSolverBeginsTheNextRoundAndScoresCarryOver) {
    test.writePuzzleFile("Nature,Falls from clouds,RAIN\r\n");
    script.title("n").logon("2", "n").pick();
    script.roll(1, 2).letter("X").dismiss();                       // player 2 is up
    script.roll(2, 3).letter("R").roll(3, 4).letter("A");           // 50 and 70
    script.roll(1, 5).letter("I").roll(2, 6).letter("N").dismiss();  // 60 and 80: solved by the last letter
    script.pick().roll(4, 5).letter("r").dismiss();                  // player 2 starts round 2: 90
    script.escape();

    ASSERT_TRUE(script.run());
    EXPECT_EQ(state().score1, 0);
    EXPECT_EQ(state().score2, 50 + 70 + 60 + 80 + 90);
    EXPECT_EQ(state().roundNumber, 2);
    EXPECT_EQ(state().guessCount, 1);  // the per-puzzle fields started afresh
    EXPECT_EQ(state().guessedLetters[1], "R");
    EXPECT_EQ(state().guessedLetters[2], "");
}

// 2.5 rounds, as the log-on takes them: the board shows the number as typed,
// and the game ends after round 3 with the game's winner.
TEST_F(GameDriverTest, AFractionalNumberOfRoundsEndsAfterTheRoundThatPassesIt) {
    test.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    script.title("n").logon("2.5", "n");
    for (int round = 1; round <= 3; ++round) script.pick().guess("cat").dismiss();

    ASSERT_TRUE(script.run());
    EXPECT_TRUE(test.keys.empty());
    EXPECT_EQ(state().roundsToPlay, 2.5);
    EXPECT_EQ(state().roundNumber, 3);
    EXPECT_EQ(state().score1, 300);
    EXPECT_EQ(support::rowCodes(test.screen, 0, 7, 72, 8), "of: 2.5 ");
    EXPECT_EQ(support::rowCodes(test.screen, 1, 6, 32, 13), " GAME OVER ! ");
    EXPECT_EQ(support::rowCodes(test.screen, 1, 8, 31, 16), "Game Winner: Ann");
}

// The notice is on view before the puzzle file is read, which may take a
// while: over the log-on screen in round 1 and the score screen in round 2.
TEST_F(GameDriverTest, TheNoticeIsShownBeforeEachPuzzleIsFetched) {
    test.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    script.title("n").logon("2", "n");
    script.pick().guess("cat").dismiss().pick().guess("cat").dismiss();

    ASSERT_TRUE(script.run());
    std::vector<std::string> behind;
    for (const Page& frame : test.display.frames()) {
        if (support::rowCodes(frame, 14, 24, 31) != " One moment, getting puzzle... ") continue;
        const Cell& cell = support::cellAt(frame, 14, 24);
        EXPECT_EQ(cell.foreground(), 15);
        EXPECT_TRUE(cell.blink());
        EXPECT_EQ(cell.background(), 2);
        if (support::rowCodes(frame, 3, 32, 15) == " Options/Logon ") behind.push_back("log-on");
        if (support::rowCodes(frame, 23, 5, 18) == " Press Any Key... ") behind.push_back("scores");
    }
    EXPECT_EQ(behind, (std::vector<std::string>{"log-on", "scores"}));
}

// Money past the 32-bit range adds up exactly and shows in the money text's
// wide form: $170 more on $2,147,483,600 is $2,147,483,770, everywhere it shows.
TEST_F(GameDriverTest, MoneyPastThirtyTwoBitsAddsUpAndShows) {
    test.writePuzzleFile("Animals,Chases mice,CAT\r\n");
    state().score1 = 2'147'483'600;
    script.title("n").logon("1", "n").pick();
    script.roll(3, 4).letter("C").guess("cat").dismiss();

    ASSERT_TRUE(script.run());
    EXPECT_EQ(state().score1, Money{2'147'483'600} + 70 + 100);
    const std::string shown = "%$2,147,483,770";
    EXPECT_EQ(support::rowCodes(test.screen, 0, 12, 30, 25), "Score    :" + shown);
    EXPECT_EQ(support::rowCodes(test.screen, 1, 4, 38, 15), shown);
    EXPECT_EQ(support::rowCodes(test.screen, 1, 15, 45, 15), shown);
    EXPECT_EQ(support::rowCodes(test.screen, 1, 9, 37, 15), shown);
}

TEST_F(GameDriverTest, AMissingPuzzleFileIsReportedOnlyAfterTitleHelpAndLogon) {
    script.title("y").helpPages().logon("2", "y", "Cleo", "Dan").dismiss();

    ASSERT_TRUE(script.run());
    EXPECT_TRUE(test.keys.empty());
    EXPECT_EQ(state().name1, "Cleo");
    EXPECT_EQ(state().name2, "Dan");
    EXPECT_EQ(support::rowCodes(test.screen, 0, 10, 20, 34), support::kMissingMessage);
    EXPECT_FALSE(std::filesystem::exists(test.folder / "kestro.one"));
}

// A wrong guess leaves no piece of its field behind, also where the field of a
// long answer reaches past the panel's middle.
TEST_F(GameDriverTest, AWrongGuessErasesTheWholeFieldOfALongAnswer) {
    const std::string answer = "THE QUICK BROWN FOX JUMPS OVER THE LAZY SLEEPY DOG";  // 50 characters
    test.writePuzzleFile("Phrases,Every letter," + answer + "\r\n");
    script.title("n").logon("1", "n").pick();
    script.guess("WRONG").dismiss();
    script.escape();

    ASSERT_TRUE(script.run());
    const Page& board = test.screen.page(0);
    for (int column = 1; column <= kColumns; ++column) {
        std::uint8_t code = support::cellAt(board, 16, column).code;
        EXPECT_NE(code, '[') << "column " << column;
        EXPECT_NE(code, ']') << "column " << column;
        EXPECT_NE(code, '-') << "column " << column;
    }
    EXPECT_EQ(support::cellAt(board, 16, 13).background(), 7);  // the grey board left of the panel
    EXPECT_EQ(support::cellAt(board, 16, 17).background(), 4);  // the red panel
    EXPECT_EQ(support::cellAt(board, 16, 65).code, 219);         // the panel's shadow
    EXPECT_EQ(support::cellAt(board, 16, 65).foreground(), 8);
}

// Only N or n at the instructions question skips the help pages.
TEST(GameDriverHelpQuestionTest, OnlyNSkipsTheHelpPages) {
    struct Case {
        int key;
        bool extended;
        bool helpShown;
    };
    const Case cases[] = {{'N', false, false}, {'n', false, false}, {'Y', false, true},
                          {13, false, true},   {'x', false, true},  {scan::F1, true, true}};
    for (const Case& c : cases) {
        TestGame test;
        test.display.keepFrames(true);
        GameScript script(test);
        if (c.extended)
            test.keys.extended(c.key);
        else
            test.keys.key(c.key);
        if (c.helpShown) script.helpPages();
        script.logon("1", "n").dismiss();  // no puzzle file: the error screen ends the game
        ASSERT_TRUE(script.run()) << "key " << c.key;
        bool sawHelp = std::any_of(test.display.frames().begin(), test.display.frames().end(), [](const Page& frame) {
            return support::rowCodes(frame, 3, 2, 13) == "INSTRUCTIONS:";
        });
        EXPECT_EQ(sawHelp, c.helpShown) << "key " << c.key;
        EXPECT_TRUE(test.keys.empty()) << "key " << c.key;
    }
}

}  // namespace
}  // namespace lexibox
