#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void showTitle(Game& game) { game.state.helpAnswer = game.keys.waitKey(); }

}  // namespace lexibox
