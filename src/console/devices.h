#pragma once

#include <deque>

#include "console/clock.h"

namespace lexibox {

class TextScreen;

// A key as the PC keyboard reports it: an ordinary key with its character code
// 1-255, or an extended key (function and cursor keys) with its scan code.
struct PcKey {
    int code = 0;
    bool extended = false;
    bool operator==(const PcKey&) const = default;
};

// Well-known scan codes of extended keys.
namespace scan {
inline constexpr int F1 = 59, F10 = 68, F11 = 133, F12 = 134;
inline constexpr int Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77;
inline constexpr int End = 79, Down = 80, PageDown = 81, Insert = 82, Delete = 83;
// A key the PC has no code for: a typed character the code page lacks, or an
// Alt chord with no scan code of its own. Every screen refuses it as it
// refuses any other key it has no use for.
inline constexpr int Unknown = 0;
}  // namespace scan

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
