#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void drawBoard(Game& game) {
    GameState& s = game.state;
    game.screen.setPages(0, 0);
    game.screen.setColour(0, 7);
    game.screen.clearScreen();
    s.answerLength = static_cast<int>(s.answer.size());
    s.answerColumnOffset = (80 - s.answerLength) / 2 - 1;
    for (char c : s.answer)
        if (c == ' ') ++s.spaceCount;
    s.lettersLeft = "ABCDEFGHIJKLMNOPQRSTUVWXYZ ";
}

void drawTurnStatus(Game&) {}

}  // namespace lexibox
