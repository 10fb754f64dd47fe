#pragma once

#include "console/devices.h"
#include "console/keyboard.h"
#include "console/speaker.h"
#include "console/text_screen.h"

namespace lexibox {

// The machine the game believes it runs on: the text screen, the keyboard and
// the speaker, built on whatever devices the caller hands in.
class Console {
public:
    Console(Display& shownOn, KeySource& keySource, AudioOut& audio, Clock& timeSource)
        : display(shownOn),
          clock(timeSource),
          speaker(screen, shownOn, audio, timeSource),
          keys(screen, shownOn, keySource, timeSource, speaker) {}

    // Shows the page on view now.
    void present() { display.present(screen); }
    // A short pause with the screen on view.
    void pause(Nanos duration) {
        present();
        clock.sleepUntil(clock.now() + duration);
    }

    TextScreen screen;
    Display& display;
    Clock& clock;
    Speaker speaker;
    Keyboard keys;
};

}  // namespace lexibox
