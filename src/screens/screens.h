#pragma once

#include <string_view>

#include "core/game.h"

namespace lexibox {

// Each screen or step of the game lives in a file of its own in this folder.

// board_screen.cpp
void drawBoard(Game& game);
void drawTurnStatus(Game& game);
// popup_panel.cpp
void showPopup(Game& game, std::string_view message);
// player_up_panel.cpp
void playerUpTurn(Game& game);
// dice_roll.cpp
void rollDice(Game& game);
// letter_guess.cpp
void guessLetter(Game& game);
// word_guess.cpp
void enterWordGuess(Game& game);
// reveal_answer.cpp
void revealAnswer(Game& game);
// round_scores.cpp
void showRoundScores(Game& game);
// title_screen.cpp
void showTitle(Game& game);
// help_screens.cpp
void showHelp(Game& game);
// options_logon.cpp
void runLogon(Game& game);

// counted_pause.cpp: a pause of "count from 1 to `count` doing nothing", with
// the page on view. Every counted pause of the game runs on this one scale.
void countedPause(Game& game, int count);

}  // namespace lexibox
