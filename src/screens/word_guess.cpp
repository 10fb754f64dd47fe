#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void enterWordGuess(Game& game) {
    game.state.wordGuess.clear();
    for (;;) {
        std::string key = game.keys.pollKey();
        if (key.empty()) continue;
        if (key == "\r") return;
        game.state.wordGuess += key;
    }
}

}  // namespace lexibox
