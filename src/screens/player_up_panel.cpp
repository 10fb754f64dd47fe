#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void playerUpTurn(Game& game) {
    game.state.commandKey.clear();
    for (;;) {
        game.state.commandKey = game.keys.pollKey();
        const std::string& key = game.state.commandKey;
        if (key == "R" || key == "r") {
            rollDice(game);
            return;
        }
        if (key == "G" || key == "g") return;
        if (key == "\x1b") endProgram();
    }
}

}  // namespace lexibox
