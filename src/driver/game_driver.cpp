#include "driver/game_driver.h"

#include <algorithm>

#include "core/puzzle_file.h"
#include "screens/answer_row.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

void addToScore(GameState& state, Money amount) {
    if (state.currentPlayer == 1)
        state.score1 += amount;
    else
        state.score2 += amount;
}

enum class TurnOutcome { GoesOn, RoundEnds };

// The erase of a wrong guess's field covers the red panel from column 21 to 64,
// which holds the whole field for answers of up to 34 characters. A longer
// answer's field reaches further; those cells get back the look the board gave
// them: red panel, its shadow, or the grey background.
void eraseWideGuessField(TextScreen& screen, const GameState& state) {
    constexpr int kFieldRow = 16, kErasedFirst = 21, kErasedLast = 64;
    constexpr int kPanelFirst = 16, kPanelLast = 64, kShadowLast = 66;
    int offset = answerOffset(static_cast<int>(state.answer.size()));
    int first = std::max(1, offset - 1);
    int last = std::min(kColumns, offset + static_cast<int>(state.answer.size()) + 2);
    for (int column = first; column <= last; ++column) {
        if (column >= kErasedFirst && column <= kErasedLast) continue;
        bool panel = column >= kPanelFirst && column <= kPanelLast;
        bool shadow = column > kPanelLast && column <= kShadowLast;
        screen.setColour(shadow ? 8 : 0, shadow ? 0 : (panel ? 4 : 7));
        screen.moveTo(kFieldRow, column);
        screen.write(std::string(1, static_cast<char>(shadow ? 219 : 0)));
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
        screen.setColour(0, 4);
        screen.moveTo(14, 30);
        screen.writeLine(repeatChar(35, 0));
        screen.moveTo(16, 21);
        screen.writeLine(repeatChar(44, 0));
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

void passTurn(GameState& state) {
    if (state.currentPlayer == 2)
        state.currentPlayer = 1;
    else if (state.currentPlayer == 1)
        state.currentPlayer = 2;
}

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
        game.screen.setColour(31, 2);
        game.screen.moveTo(14, 24);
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
