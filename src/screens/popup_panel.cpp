#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void showPopup(Game& game, std::string_view) {
    game.state.letterKey = game.keys.waitKey();
    game.screen.setPages(0, 0);
}

}  // namespace lexibox
