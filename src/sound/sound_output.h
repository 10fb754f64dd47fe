#pragma once

#include <memory>

#include "console/devices.h"

namespace lexibox {

// Where the game's tones go: through SDL2 when SDL_AUDIODRIVER names one of
// its drivers (the player's choice, the tests' file-writing driver among
// them), and otherwise to the sound server, as every other program's do.
// Nothing is loaded or opened until the first tone, so a game with sound
// effects off never touches a sound library; without a device or a server the
// game is silent, its timing kept by the Speaker's clock.
std::unique_ptr<AudioOut> openAudio(Clock& clock);

// Closes the sound, waiting for it a moment at most; should the device still
// not let go, the program ends there with `exitStatus`.
void closeAudio(std::unique_ptr<AudioOut> audio, int exitStatus);

}  // namespace lexibox
