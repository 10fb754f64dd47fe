#pragma once

#include <deque>

#include "console/clock.h"
#include "console/pc_keys.h"

namespace lexibox {

class TextScreen;

// A key as the PC keyboard reports it: an ordinary key with its character code
// 1-255, or an extended key (function and cursor keys) with its scan code.
struct PcKey {
    int code = 0;
    bool extended = false;
    bool operator==(const PcKey&) const = default;
};

// Shows the page on view. Called at every point where the game waits, so a
// screen drawn in many small writes reaches the terminal as one update.
class Display {
public:
    virtual ~Display() = default;
    virtual void present(const TextScreen& screen) = 0;
    virtual void ringBell() = 0;
};

// Where keys come from.
class KeySource {
public:
    virtual ~KeySource() = default;
    // Appends to `buffer` every key that has arrived. When none has, waits up
    // to `timeout` for the first (a zero timeout only looks).
    virtual void collect(std::deque<PcKey>& buffer, Nanos timeout) = 0;
};

// One square-wave tone: `frequency` Hz from `start` to `end` on the clock's time line.
struct ToneSegment {
    double frequency = 0;
    Nanos start{0};
    Nanos end{0};
    bool operator==(const ToneSegment&) const = default;
};

// Where tones are heard. Segments arrive in order and never overlap; a segment
// that starts where the previous one ended must follow it without a gap.
class AudioOut {
public:
    virtual ~AudioOut() = default;
    virtual void play(const ToneSegment& segment) = 0;
};

}  // namespace lexibox
