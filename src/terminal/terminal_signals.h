#pragma once

#include <signal.h>
#include <termios.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexibox {

// True when the terminal has hung up or closed. Only plain system calls, so a
// signal handler may ask it too.
bool terminalHungUp();

// Writes all of `bytes`, giving up when the descriptor takes no more. Only
// plain system calls, so a signal handler may write with it too.
void writeAll(int descriptor, std::string_view bytes);

// The terminal's side of signals, done as trusted programs do them.
//
// Any signal whose default action ends the program first gives the terminal
// back as the program found it (its modes, colours, cursor and screen, and
// standard error); then the handler that was there before runs, so that a
// sanitizer still writes its report and a debugger's handler still does its
// work, or, where there was none, the signal's default action ends the
// program after all, a core dump for a crash. A handler that comes back lets
// the program go on, and the terminal is taken again at its next look. The
// handlers run on a stack of their own, so that even a stack overflow gives
// the terminal back. A hang-up ends the program at once with status 0 and
// nothing written to the terminal that has gone. A signal the program was
// started with ignored (nohup, a shell's trap) stays ignored.
//
// The signals that only ask the game to do something (redraw at a new size,
// suspend, go on after a suspension) just raise a flag, and stay blocked
// except while the game rests in a wait.
//
// A handler may only make plain system calls, so everything it writes is
// prepared beforehand in fixed storage, and nothing that runs in one
// allocates. There is one terminal, so only one of these is installed at a
// time: a second install is refused.
class TerminalSignals {
public:
    TerminalSignals() = default;
    ~TerminalSignals();
    TerminalSignals(const TerminalSignals&) = delete;
    TerminalSignals& operator=(const TerminalSignals&) = delete;

    // Holds back the wait signals in the calling thread and every thread it
    // starts from then on, so that they always end the game's rest instead of
    // landing in another thread. False when the mask could not be set.
    static bool holdWaitSignals();

    // Standard error goes to `replacement` (which this closes), or stays
    // where it is when that is negative, until bringBackStandardError. It goes
    // back only to a terminal that is still there.
    void setAsideStandardError(int replacement);
    void bringBackStandardError(bool terminalThere);

    // Puts the handlers in, with the stack they run on. Empty on success;
    // otherwise what failed, with nothing left installed: among other things,
    // when another TerminalSignals is installed already.
    std::string install();
    // The handlers, the stack and the signal mask as they were before install.
    void uninstall();
    bool installed() const { return installed_; }

    // What the give-back writes: `reset` always, `cursorReset` only once the
    // cursor's shape has been changed; and the modes it restores. Cut short
    // if they are implausibly long.
    void prepareGiveBack(std::string_view reset, std::string_view cursorReset, const termios* modes);

    // Only while the program owns the terminal does a fatal signal give it
    // back: not before it is set up, while the game is suspended, or once the
    // terminal is gone.
    void setOwned(bool owned);

    // The cursor's shape has been changed (or is the terminal's own again).
    void noteCursorStyled(bool styled);

    // Lets in the wait signals that came while the game was busy (a resize
    // during a tone), so that their flags are up now rather than at the next
    // rest.
    void admitWaitingSignals();
    // Whether a resize, Ctrl-Z's signal, the end of a suspension, or the end
    // of a handler that gave the terminal back and came back came, lowering
    // the flag.
    bool takeResized();
    bool takeStopRequest();
    bool takeContinued();
    bool takeGivenBack();

    // Stops the program until the shell continues it, as the terminal's own
    // suspend would. Without job control (an orphaned process group) the
    // signal is dropped and the game goes on at once. The caller gives the
    // terminal up before and takes it again after.
    void stopHere();

    // The signal mask while the game rests in a wait: the wait signals let through.
    const sigset_t& restMask() const { return restMask_; }

private:
    bool installed_ = false;
    std::vector<std::pair<int, struct sigaction>> previous_;
    sigset_t previousMask_{};
    sigset_t restMask_{};
    stack_t previousStack_{};
    void* stack_ = nullptr;
    std::size_t stackSize_ = 0;
};

}  // namespace lexibox
