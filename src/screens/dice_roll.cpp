#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void rollDice(Game& game) {
    game.reseedRandom();
    int die1 = static_cast<int>(game.random.next() * 6) + 1;
    int die2 = static_cast<int>(game.random.next() * 6) + 1;
    game.state.diceTotal = 10 * (die1 + die2);
    if (die1 == die2) game.state.doublesRolled = 1;
}

}  // namespace lexibox
