/*
 * Plays rounds whose answer, category or hint is too long for the board and checks that drawing
 * stays in its place while the game still counts the whole text. Helpers build predictable long
 * texts, and the fixture starts a round and works out the column offset of the answer. Each test
 * then queues keys, runs a game step and compares cells, skipping positions that fall off the
 * page. Neighbouring rows are checked too, because text that wrapped would land there.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "screens/board_layout.h"
#include "support/board_checks.h"

namespace lexibox::support {
namespace {

// A puzzle file may hold texts longer than the board was laid out for. They
// must play without writing anywhere but where their characters belong.

// An answer of `length` characters: words of six letters running through the
// alphabet, each followed by a blank.
std::string longAnswer(int length) {
    std::string answer;
    // Every seventh character is a blank and still uses up its letter: eight characters give
    // "ABCDEF H", without the G.
    for (int i = 0; i < length; ++i) answer += (i % 7 == 6) ? ' ' : static_cast<char>('A' + i % 26);
    return answer;
}

std::string lowerCase(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Repeats a run of 20 characters without blanks, 'a' to 't' or 'A' to 'T' here, so a shifted or
// cut text can be noticed.
std::string longText(char first, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(first + i % 20);
    return text;
}

class OversizedAnswerTest : public BoardFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        answer = longAnswer(GetParam());
        startRound(answer, longText('a', 200), longText('A', 200));
        game.state.soundOff = 1;
        // Position i of the answer, counted from 1, belongs at column offset + i. The offset may
        // be negative: for 79 characters it is -1, which puts position 1 at column 0, off the
        // page.
        offset = board::answerOffset(GetParam());
    }

    bool onPage(int position) const { return board::columnOnPage(offset + position); }

    std::string answer;
    int offset = 0;
};

TEST_P(OversizedAnswerTest, TheBoardShowsWhatFitsAndCountsEverything) {
    const int length = GetParam();
    int spaces = 0;
    for (char c : answer) spaces += c == ' ';
    EXPECT_EQ(game.state.answerLength, length);
    EXPECT_EQ(game.state.spaceCount, spaces);
    EXPECT_EQ(game.state.answerColumnOffset, offset);

    for (int i = 1; i <= length; ++i) {
        if (!onPage(i)) continue;
        // A blank in the answer shows as black on black, a hidden letter as mark 254.
        const Look look = answer[i - 1] == ' ' ? Look{' ', 0, 0} : Look{254, 7, 0};
        EXPECT_TRUE(cellLooks(board(), 6, offset + i, look)) << "position " << i;
    }
    // Nothing wrapped onto the box's lower edge or the rows around it.
    EXPECT_TRUE(runLooks(board(), 7, 20, 40, {205, 15, 1}));
    EXPECT_TRUE(cellLooks(board(), 7, 1, {' ', 0, 7}));
    EXPECT_TRUE(runLooks(board(), 1, 1, 28, {219, 5, 7}));
}

TEST_P(OversizedAnswerTest, LetterGuessesRevealWhatIsOnThePageAndSolveThePuzzle) {
    // A set gives each letter once, since one guess reveals all its occurrences. The blank is
    // removed because it is not a letter to guess.
    std::set<char> letters(answer.begin(), answer.end());
    letters.erase(' ');
    // No dice are rolled in this test, so the total is set by hand.
    game.state.diceTotal = 50;
    for (char letter : letters) {
        devices.keys.type(std::string(1, letter));
        guessLetter(game);
    }
    // Letters off the page count as revealed too; otherwise the puzzle could never be solved.
    EXPECT_EQ(game.state.lettersRevealed, game.state.answerLength - game.state.spaceCount);
    EXPECT_EQ(game.state.puzzleSolved, 1);
    for (int i = 1; i <= GetParam(); ++i) {
        if (!onPage(i)) continue;
        const Look look = answer[i - 1] == ' ' ? Look{' ', 0, 0} : Look{answer[i - 1], 14, 0};
        EXPECT_TRUE(cellLooks(board(), 6, offset + i, look)) << "position " << i;
    }
    EXPECT_TRUE(cellLooks(board(), 7, 1, {' ', 0, 7}));
}

TEST_P(OversizedAnswerTest, TheWholeAnswerCanBeTypedAndEchoesOnlyOnThePage) {
    devices.keys.type("R");
    playerUpTurn(game);
    // A copy of the page, taken after the turn has drawn its part and before any typing, so that
    // rows 15 and 17 can be compared afterwards.
    const Page before = board();
    devices.keys.type(lowerCase(answer) + "\r");
    enterWordGuess(game);

    EXPECT_EQ(game.state.wordGuess, lowerCase(answer));
    for (int i = 1; i <= GetParam(); ++i) {
        if (!onPage(i)) continue;
        // The echo is in capitals although lower case was typed, while wordGuess keeps the letters
        // as typed.
        EXPECT_EQ(cellAt(board(), 16, offset + i).code, answer[i - 1]) << "position " << i;
    }
    EXPECT_EQ(rowCodes(board(), 17, 1, 80), rowCodes(before, 17, 1, 80));
    EXPECT_EQ(rowCodes(board(), 15, 1, 80), rowCodes(before, 15, 1, 80));
}

TEST_P(OversizedAnswerTest, TheFieldIsFullOneCharacterPastTheAnswer) {
    // For 41 characters this types 42 before Enter. The guess is left empty and the bell rings
    // once, even with soundOff set to 1.
    devices.keys.type(answer + "x\r");
    enterWordGuess(game);
    EXPECT_EQ(devices.display.bells(), 1);
    EXPECT_EQ(game.state.wordGuess, "");
}

INSTANTIATE_TEST_SUITE_P(Lengths, OversizedAnswerTest, ::testing::Values(41, 60, 75, 79, 80, 100),
                         ::testing::PrintToStringParamName());

TEST_F(BoardFixture, ALongCategoryAndHintStopAtTheRightHandBar) {
    const std::string category = longText('a', 200);
    const std::string hint = longText('A', 200);
    startRound("BASKETBALL", category, hint);
    // From column 14, 65 characters end at column 78, just before the bar at 79 and 80.
    EXPECT_TRUE(textLooks(board(), 2, 14, category.substr(0, 65), 1, 7));
    EXPECT_TRUE(textLooks(board(), 3, 14, hint.substr(0, 65), 1, 7));
    for (int row = 2; row <= 3; ++row) EXPECT_TRUE(runLooks(board(), row, 79, 2, {219, 5, 7})) << row;
    EXPECT_TRUE(runLooks(board(), 4, 1, 80, {219, 5, 7}));
    EXPECT_TRUE(runLooks(board(), 1, 1, 28, {219, 5, 7}));
}

TEST_F(BoardFixture, TheFieldOfAnAnswerWiderThanThePageKeepsItsEdgesOnIt) {
    // 79 characters put the dashes at columns 0 to 78, so only the first is cut
    // and the closing " ]" still fits at 79 and 80.
    startRound(longAnswer(79));
    // Enter alone leaves the dashes of the field without any echo over them.
    devices.keys.key(13);
    enterWordGuess(game);
    EXPECT_TRUE(textLooks(board(), 16, 79, " ]", 11, 4));
    EXPECT_TRUE(cellLooks(board(), 16, 1, {'-', 15, 4}));
    EXPECT_TRUE(cellLooks(board(), 17, 1, {' ', 0, 7}));
}

}  // namespace
}  // namespace lexibox::support
