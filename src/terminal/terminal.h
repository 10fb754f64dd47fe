#pragma once

#include <deque>
#include <memory>
#include <stdexcept>

#include "console/clock.h"
#include "console/devices.h"

namespace lexibox {

// Raised when the program cannot have the terminal: standard input or output is
// not one, or its type is unknown. The message is one line for the player.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Holds back, in the calling thread and every thread it starts from then on,
// the signals the terminal takes only while it rests in a wait (a resize, a
// suspension and its end), so that they always end that rest instead of
// landing in another thread. Call it before anything starts a thread, such as
// the sound; the terminal calls it itself as well.
void holdTerminalSignals();

// The real console: the page on view carried to the terminal by one writer on
// terminfo, and the terminal's keys decoded into PC keys. While it exists the
// program owns the terminal (raw keys, hidden cursor, its own colours, library
// chatter on standard error set aside); destroying it, or any fatal signal,
// gives the terminal back as it was. Only one can exist at a time: a second
// one is refused with TerminalUnavailable.
class Terminal final : public Display, public KeySource {
public:
    Terminal();
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void present(const TextScreen& screen) override;
    void ringBell() override;
    void collect(std::deque<PcKey>& buffer, Nanos timeout) override;

    // Rests for `duration` while answering the terminal: keys are read as they
    // come (so they keep the time they came), a resize is answered at once
    // with the page on view, a suspension is served.
    void rest(Nanos duration);

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The program's clock, whose sleeps rest in the terminal, so that the game's
// pauses and tone waits answer a key, a resize or a suspension as its waits
// for keys do.
class TerminalClock final : public Clock {
public:
    TerminalClock(Clock& time, Terminal& terminal) : time_(time), terminal_(terminal) {}
    Nanos now() override { return time_.now(); }
    void sleepUntil(Nanos when) override;
    double secondsSinceMidnight() override { return time_.secondsSinceMidnight(); }

private:
    Clock& time_;
    Terminal& terminal_;
};

}  // namespace lexibox
