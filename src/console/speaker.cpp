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
    // A length of nothing (or less) would hand the audio a segment that ends
    // before it starts; it sounds nothing instead.
    if (!(ticks > 0)) return;
    Nanos start = std::max(clock_.now(), soundEnd_);
    Nanos end = start + ticksToDuration(ticks);
    audio_.play(ToneSegment{frequency, start, end});
    soundEnd_ = end;
    waitUntil(start);
}

namespace {
Nanos secondsToDuration(double seconds) { return Nanos(static_cast<long long>(seconds * 1e9 + 0.5)); }
}  // namespace

// Each note is handed over as it starts, like a tone, and its silent part
// simply passes; the tune returns when its last note's whole length is over.
void Speaker::playTune(std::string_view tune) {
    for (const TuneNote& note : readTune(tune, tuneState_)) {
        Nanos start = std::max(clock_.now(), soundEnd_);
        Nanos sounding = secondsToDuration(note.soundingSeconds);
        if (note.frequency > 0 && sounding > Nanos{0})
            audio_.play(ToneSegment{note.frequency, start, start + sounding});
        soundEnd_ = start + secondsToDuration(note.seconds);
        waitUntil(start);
    }
    waitUntil(soundEnd_);
}

}  // namespace lexibox
