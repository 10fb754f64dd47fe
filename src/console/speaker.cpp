#include "console/speaker.h"

#include <algorithm>

#include "console/text_screen.h"

namespace lexibox {

Speaker::Speaker(TextScreen& screen, Display& display, AudioOut& audio, Clock& clock)
    : screen_(screen), display_(display), audio_(audio), clock_(clock) {}

void Speaker::waitUntil(Nanos when) {
    display_.present(screen_);
    if (clock_.now() < when) clock_.sleepUntil(when);
}

void Speaker::beep() {
    waitUntil(soundEnd_);
    display_.ringBell();
}

void Speaker::tone(double frequency, double ticks) {
    Nanos start = std::max(clock_.now(), soundEnd_);
    Nanos end = start + ticksToDuration(ticks);
    audio_.play(ToneSegment{frequency, start, end});
    soundEnd_ = end;
    waitUntil(start);
}

void Speaker::playTune(std::string_view) {
    // Placeholder until the tune player lands.
}

}  // namespace lexibox
