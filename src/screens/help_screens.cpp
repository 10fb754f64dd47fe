#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void showHelp(Game&) {}

}  // namespace lexibox
