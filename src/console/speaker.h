#pragma once

#include <string_view>

#include "console/devices.h"
#include "console/tune.h"

namespace lexibox {

class TextScreen;

// The PC speaker: one square-wave tone at a time, back to back, and the bell.
class Speaker {
public:
    Speaker(TextScreen& screen, Display& display, AudioOut& audio, Clock& clock);

    // Waits until nothing sounds or waits to sound, then rings the bell.
    void beep();
    // Waits for the sounding tone to end, starts this one and returns.
    void tone(double frequency, double ticks);
    // Plays a tune in the classic music notation; returns after its last note.
    void playTune(std::string_view tune);

private:
    void waitUntil(Nanos when);

    TextScreen& screen_;
    Display& display_;
    AudioOut& audio_;
    Clock& clock_;
    Nanos soundEnd_{0};
    // Tempo, length, octave and articulation last from one tune to the next.
    TuneState tuneState_;
};

}  // namespace lexibox
