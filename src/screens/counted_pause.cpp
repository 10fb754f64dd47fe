#include <chrono>

#include "screens/screens.h"

namespace lexibox {

namespace {

// One step of the count. The title's count to 250 holds a slide step for
// 36 ms, which makes the glide about half a second; every other count runs
// at the same speed, so the reveal's count to 500 holds each character 72 ms.
constexpr auto kCountStep = std::chrono::microseconds(144);

}  // namespace

void countedPause(Game& game, int count) { game.console.pause(kCountStep * count); }

}  // namespace lexibox
