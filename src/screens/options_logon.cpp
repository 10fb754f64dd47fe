#include <cstdlib>

#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void runLogon(Game& game) {
    GameState& s = game.state;
    do {
        s.roundsToPlay = std::atof(game.keys.readLine().c_str());
    } while (s.roundsToPlay < 1 || s.roundsToPlay > 25);
    s.soundOff = (game.keys.waitKey() == "n" || game.state.soundOff == 1) ? 1 : 0;
    s.name1 = game.keys.readLine();
    s.name2 = game.keys.readLine();
    game.keys.waitKey();
}

}  // namespace lexibox
