#pragma once

#include "console/devices.h"

namespace lexibox {

// Devices that take everything and show or sound nothing: the sound of a
// machine without a sound device (the speaker's waits on the clock keep the
// same timing as with sound), and the screen of a program that only reads
// the pages it draws.
class SilentAudio final : public AudioOut {
public:
    void play(const ToneSegment&) override {}
};

class NoDisplay final : public Display {
public:
    void present(const TextScreen&) override {}
    void ringBell() override {}
};

}  // namespace lexibox
