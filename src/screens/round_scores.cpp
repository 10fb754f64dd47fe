#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void showRoundScores(Game& game) {
    game.screen.setPages(1, 1);
    game.keys.waitKey();
    if (game.state.roundNumber == game.state.roundsToPlay) endProgram();
    ++game.state.roundNumber;
}

}  // namespace lexibox
