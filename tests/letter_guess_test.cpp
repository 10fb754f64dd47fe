#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/board_checks.h"

namespace lexibox::support {
namespace {

constexpr int kMark = 254;

class LetterGuessTest : public BoardFixture {
protected:
    void SetUp() override {
        startRound("BANANA BREAD");
        game.state.diceTotal = 70;
    }

    int column(int position) const { return game.state.answerColumnOffset + position; }
    int tones() const { return static_cast<int>(devices.audio.segments().size()); }
};

TEST_F(LetterGuessTest, AsksWithTheAmountAndABlinkingPromptAndEchoesTheLetter) {
    devices.keys.type("N");
    guessLetter(game);

    EXPECT_TRUE(textLooks(board(), 14, 34, "For :", 14, 4));
    EXPECT_TRUE(textLooks(board(), 14, 39, "   $70", 14, 4));
    EXPECT_TRUE(textLooks(board(), 15, 32, "Guess a Letter:", 14, 4, true));
    EXPECT_TRUE(textLooks(board(), 15, 48, "N", 15, 4));
    EXPECT_EQ(devices.screen.currentForeground(), 15);
    EXPECT_EQ(devices.screen.currentBackground(), 0);
}

TEST_F(LetterGuessTest, RevealsEveryOccurrenceWithATone) {
    devices.keys.type("A");
    guessLetter(game);

    const std::string answer = "BANANA BREAD";
    for (int i = 1; i <= 12; ++i) {
        Look look{kMark, 7, 0};
        if (answer[i - 1] == 'A') look = {'A', 14, 0};
        if (answer[i - 1] == ' ') look = {' ', 0, 0};
        EXPECT_TRUE(cellLooks(board(), 6, column(i), look)) << "position " << i;
    }
    EXPECT_EQ(game.state.letterKey, "A");
    EXPECT_EQ(game.state.letterHits, 4);
    EXPECT_EQ(game.state.lettersRevealed, 4);
    EXPECT_EQ(game.state.guessCount, 1);
    EXPECT_EQ(game.state.guessedLetters[1], "A");
    EXPECT_EQ(game.state.puzzleSolved, 0);

    ASSERT_EQ(tones(), 4);
    for (const ToneSegment& segment : devices.audio.segments()) {
        EXPECT_EQ(segment.frequency, 650);
        EXPECT_EQ(segment.end - segment.start, ticksToDuration(3));
    }
    EXPECT_TRUE(cellLooks(board(), 23, 35, {'.', 0, 5}));
    EXPECT_TRUE(cellLooks(board(), 23, 36, {'B', 15, 5}));
}

TEST_F(LetterGuessTest, ALetterNotInTheAnswerIsStillStruckOutAndRemembered) {
    game.state.soundOff = 1;
    devices.keys.type("zZq");
    guessLetter(game);
    EXPECT_EQ(game.state.letterHits, 0);
    EXPECT_EQ(game.state.letterKey, "Z");
    EXPECT_TRUE(cellLooks(board(), 23, 60, {'.', 0, 5}));

    guessLetter(game);
    EXPECT_EQ(game.state.letterKey, "Q");
    EXPECT_EQ(devices.display.bells(), 1);
    EXPECT_EQ(game.state.guessedLetters[1], "Z");
    EXPECT_EQ(game.state.guessedLetters[2], "Q");
    EXPECT_EQ(tones(), 0);
}

struct KeyCase {
    const char* what;
    std::function<void(ScriptedKeys&)> keys;
    std::string accepted;
    int beeps;
};

class KeyRuleTest : public LetterGuessTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRuleTest, AcceptsOnlyLettersAndCodes91To96NotGuessedBefore) {
    game.state.guessedLetters[1] = "E";
    game.state.guessCount = 1;
    GetParam().keys(devices.keys);
    guessLetter(game);
    EXPECT_EQ(game.state.letterKey, GetParam().accepted);
    EXPECT_EQ(devices.display.bells(), GetParam().beeps);
    EXPECT_EQ(game.state.guessCount, 2);
    EXPECT_EQ(game.state.guessedLetters[2], GetParam().accepted);
    EXPECT_TRUE(textLooks(board(), 15, 48, GetParam().accepted, 15, 4));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRuleTest,
    ::testing::Values(
        KeyCase{"LowerCaseIsItsCapital", [](ScriptedKeys& k) { k.type("b"); }, "B", 0},
        KeyCase{"LastLowerCaseLetter", [](ScriptedKeys& k) { k.type("z"); }, "Z", 0},
        KeyCase{"DigitBlankAndAt", [](ScriptedKeys& k) { k.type("1 @B"); }, "B", 3},
        KeyCase{"EnterAndEsc", [](ScriptedKeys& k) { k.key(13).key(27).type("B"); }, "B", 2},
        KeyCase{"AboveCode122", [](ScriptedKeys& k) { k.type("{~").key(200).type("B"); }, "B", 3},
        KeyCase{"FunctionAndCursorKeys",
                [](ScriptedKeys& k) { k.extended(scan::F1).extended(scan::Left).type("B"); }, "B", 2},
        KeyCase{"GuessedBeforeInEitherCase", [](ScriptedKeys& k) { k.type("eEB"); }, "B", 2},
        KeyCase{"OpeningBracket", [](ScriptedKeys& k) { k.type("["); }, "[", 0},
        KeyCase{"GraveAccent", [](ScriptedKeys& k) { k.type("`"); }, "`", 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(LetterGuessTest, APunctuationKeyMarksNothingInTheStrip) {
    const Page before = board();
    devices.keys.type("_");
    guessLetter(game);
    EXPECT_EQ(rowCodes(board(), 23, 1, 80), rowCodes(before, 23, 1, 80));
    EXPECT_EQ(game.state.letterHits, 0);
}

TEST_F(LetterGuessTest, APunctuationKeyRevealsAMatchingCharacter) {
    startRound("R_D");
    devices.keys.type("_");
    guessLetter(game);
    EXPECT_EQ(game.state.letterHits, 1);
    EXPECT_TRUE(cellLooks(board(), 6, column(2), {'_', 14, 0}));
}

TEST_F(LetterGuessTest, TheLastLetterFoundSolvesThePuzzle) {
    startRound("TO DO");
    game.state.soundOff = 1;
    devices.keys.type("OTD");
    guessLetter(game);
    guessLetter(game);
    EXPECT_EQ(game.state.puzzleSolved, 0);
    guessLetter(game);
    EXPECT_EQ(game.state.lettersRevealed, 4);
    EXPECT_EQ(game.state.puzzleSolved, 1);
}

TEST_F(LetterGuessTest, ADigitInTheAnswerKeepsThePuzzleOpen) {
    startRound("AREA 51");
    game.state.soundOff = 1;
    devices.keys.type("AREz");
    for (int i = 0; i < 4; ++i) guessLetter(game);
    EXPECT_EQ(game.state.puzzleSolved, 0);
}

TEST_F(LetterGuessTest, KeysAfterTheTwentySixthAreStoredNowhere) {
    GameState& state = game.state;
    const std::string earlier = "[\\]^_`CDFGHIJKLMOPQSTUVWXY";
    for (int slot = 1; slot <= 26; ++slot) state.guessedLetters[slot] = std::string(1, earlier[slot - 1]);
    state.guessCount = 26;
    game.state.soundOff = 1;

    devices.keys.type("nN");
    guessLetter(game);
    EXPECT_EQ(state.guessCount, 27);
    EXPECT_EQ(state.lettersRevealed, 2);
    // Stored nowhere, so the same letter is taken again and counted again.
    guessLetter(game);
    EXPECT_EQ(state.guessCount, 28);
    EXPECT_EQ(state.letterHits, 2);
    EXPECT_EQ(state.lettersRevealed, 4);
    EXPECT_EQ(devices.display.bells(), 0);
    for (int slot = 1; slot <= 26; ++slot)
        EXPECT_EQ(state.guessedLetters[slot], std::string(1, earlier[slot - 1])) << slot;
}

}  // namespace
}  // namespace lexibox::support
