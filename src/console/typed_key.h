#pragma once

#include <optional>

#include "console/devices.h"

namespace lexibox {

// The PC key a typed character gives, the same in every front end: printable
// ASCII as itself, a letter or sign of code page 437 beyond ASCII as its code,
// and any other character (a euro sign, an emoji, a picture the code page
// shows for a control code, such as the heart, which would be Ctrl-C) as the
// unknown key, which every screen refuses. The control characters give
// nothing here: each front end knows what its own mean.
std::optional<PcKey> typedCharacterKey(char32_t character);

}  // namespace lexibox
