#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "driver/game_driver.h"

#include <algorithm>

#include "core/puzzle_file.h"
#include "screens/board_layout.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

void passTurn(GameState& state) {
    if (state.currentPlayer == 2)
        state.currentPlayer = 1;
    else if (state.currentPlayer == 1)
        state.currentPlayer = 2;
}

void addToScore(GameState& state, Money amount) {
    if (state.currentPlayer == 1)
        state.score1 += amount;
    else
        state.score2 += amount;
}

enum class TurnOutcome { GoesOn, RoundEnds };

// A wrong guess erases the prompt and the field from the panel.
constexpr int kGuessPromptColumn = 30, kGuessPromptWidth = 35;
constexpr int kErasedFirst = 21, kErasedLast = board::kPanelRightColumn;
constexpr int kNoticeRow = 14, kNoticeColumn = 24;

// The erase of a wrong guess's field covers the red panel from column 21 to 64,
// which holds the whole field for answers of up to 34 characters. A longer
// answer's field reaches further; those cells get back the look the board gave
// them: red panel, its shadow, or the grey background.
void eraseWideGuessField(TextScreen& screen, const GameState& state) {
    using namespace board;
    int offset = answerOffset(static_cast<int>(state.answer.size()));
    int first = std::max(1, offset - 1);
    int last = std::min(kColumns, offset + static_cast<int>(state.answer.size()) + 2);
    for (int column = first; column <= last; ++column) {
        if (column >= kErasedFirst && column <= kErasedLast) continue;
        bool panel = column >= kPanelLeftColumn && column <= kPanelRightColumn;
        bool shadow = column > kPanelRightColumn && column <= kPanelShadowLastColumn;
        if (shadow)
            screen.setColour(colour::kDarkGrey, colour::kBlack);
        else
            screen.setColour(colour::kBlack, panel ? colour::kRed : colour::kLightGrey);
        screen.moveTo(kFieldRow, column);
        screen.write(repeatChar(1, shadow ? glyph::kFullBlock : glyph::kEmpty));
    }
}

TurnOutcome playTurn(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;
    Speaker& speaker = game.speaker;

    state.doublesRolled = 0;
    drawTurnStatus(game);
    playerUpTurn(game);

    if (state.doublesRolled == 1) {
        if (state.soundOff == 0) {
            speaker.tone(250, 5);
            speaker.tone(150, 8);
        }
        showPopup(game, "Doubles, player " + std::to_string(state.currentPlayer) + " loses turn");
        passTurn(state);
        return TurnOutcome::GoesOn;
    }

    if (upperCase(state.commandKey) == "G") {
        if (state.soundOff == 0) speaker.tone(1245, 1);
        enterWordGuess(game);
        if (upperCase(state.wordGuess) == upperCase(state.answer)) {
            addToScore(state, 100);
            return TurnOutcome::RoundEnds;
        }
        if (state.soundOff == 0) {
            speaker.tone(150, 4);
            speaker.tone(100, 7);
        }
        showPopup(game, "           WRONG !!           ");
        passTurn(state);
        screen.setColour(colour::kBlack, colour::kRed);
        screen.moveTo(board::kPromptRow, kGuessPromptColumn);
        screen.writeLine(repeatChar(kGuessPromptWidth, glyph::kEmpty));
        screen.moveTo(board::kFieldRow, kErasedFirst);
        screen.writeLine(repeatChar(kErasedLast - kErasedFirst + 1, glyph::kEmpty));
        eraseWideGuessField(screen, state);
        return TurnOutcome::GoesOn;
    }

    guessLetter(game);
    if (state.letterHits == 0) {
        if (state.soundOff == 0) {
            speaker.tone(350, 1);
            speaker.tone(250, 2);
        }
        showPopup(game, "       No letter '" + state.letterKey + "' ... ");
        passTurn(state);
        return TurnOutcome::GoesOn;
    }
    addToScore(state, static_cast<Money>(state.letterHits) * state.diceTotal);
    return state.puzzleSolved == 1 ? TurnOutcome::RoundEnds : TurnOutcome::GoesOn;
}

}  // namespace

void runGame(Game& game) {
    GameState& state = game.state;
    state.puzzleFileName = "kestro.one";
    showTitle(game);
    if (upperCase(state.helpAnswer) != "N") showHelp(game);
    runLogon(game);
    checkPuzzleFile(game);
    state.roundNumber = 1;
    state.currentPlayer = 1;
    state.doublesRolled = 0;

    for (;;) {
        resetPuzzleState(state);
        game.screen.setColour(colour::blinking(colour::kWhite), colour::kGreen);
        game.screen.moveTo(kNoticeRow, kNoticeColumn);
        game.screen.writeLine(" One moment, getting puzzle... ");
        pickPuzzle(game);
        state.answer = upperCase(state.answer);
        drawBoard(game);
        while (playTurn(game) == TurnOutcome::GoesOn) {
        }
        revealAnswer(game);
        showRoundScores(game);
    }
}

}  // namespace lexibox
