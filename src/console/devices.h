#pragma once

#include <deque>
#include <string>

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

// What a screen waits for when it reads the keyboard, told before it reads,
// so that a key source can offer just those keys or answer them itself.
struct KeyRequest {
    enum class Asks {
        AnyKey,        // a message or page that any key ends
        Instructions,  // "Instructions (Y/n)?" and "More (Y/n)?": N says no, any other key yes
        Sound,         // "Sound Effects on (Y/n)?": N turns sound off, any other key leaves it on
        CommandMenu,   // R rolls, G guesses the answer, Esc ends the game
        Letter,        // a letter not named yet in this puzzle
        Rounds,        // the line entry of the number of rounds
        Name,          // the line entry of a player's name
        Answer,        // the whole answer: `length` characters, blanks included, then Enter
        LogonConfirm,  // Q fills the log-on in again, any other key starts the game
    };
    Asks asks = Asks::AnyKey;
    int player = 0;      // whose turn or name it is; 0 when it is no one's
    std::string named{};  // Letter: the keys already named in this puzzle, in order
    int length = 0;      // Answer: the characters of the answer
    bool operator==(const KeyRequest&) const = default;
};

// Where keys come from.
class KeySource {
public:
    virtual ~KeySource() = default;
    // Appends to `buffer` every key that has arrived. When none has, waits up
    // to `timeout` for the first (a zero timeout only looks).
    virtual void collect(std::deque<PcKey>& buffer, Nanos timeout) = 0;
    // The screen's next reads are for `request`. `unread` holds the keys
    // collected but not yet read, which a source may take back (typed ahead
    // for a seat it plays itself).
    virtual void expect(const KeyRequest& /*request*/, std::deque<PcKey>& /*unread*/) {}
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
