#pragma once

#include <signal.h>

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

// The terminal's side of signals. Any signal whose default action ends the
// program first gives the terminal back as the program found it (its modes,
// colours, cursor and screen, and standard error), then ends the program with
// that default action after all, a core dump for a crash. A terminal that has
// hung up gets nothing written to it. The signals that only ask the game to do
// something (redraw at a new size, suspend, redraw after a suspension) just
// raise a flag, and stay blocked except while the game rests in a wait.
//
// A handler may only make plain system calls, so everything it writes is
// prepared beforehand in fixed storage, and nothing that runs in one allocates
// or touches curses. There is one terminal, so one of these at a time.
class TerminalSignals {
public:
    // Holds back the wait signals in the calling thread and every thread it
    // starts from then on, so that they always end the game's rest instead of
    // landing in another thread.
    static void holdWaitSignals();

    // The terminal's modes as they are now, which the give-back restores.
    void keepModes();
    void bringBackModes();

    // Standard error goes to `replacement` (which this closes), or stays
    // where it is when that is negative, until bringBackStandardError. It goes
    // back only to a terminal that is still there.
    void setAsideStandardError(int replacement);
    void bringBackStandardError(bool terminalThere);

    // Before curses starts, so that it keeps its own handlers out of the way.
    // A signal the program was started with ignored (nohup, a shell's trap)
    // stays ignored, as whoever started it asked.
    void install();
    // The handlers and the signal mask as they were before install.
    void uninstall();

    // What the give-back writes: `reset` always, `cursorReset` only once the
    // cursor's shape has been changed. Cut short if they are implausibly long.
    void prepareGiveBack(std::string_view reset, std::string_view cursorReset);

    // Only while the program owns the terminal does a fatal signal give it
    // back: not before it is set up, while the game is suspended, or once the
    // terminal is gone.
    void setOwned(bool owned);

    // The cursor's shape has been changed, so the give-back resets it.
    void noteCursorStyled();
    // Resets the cursor's shape now if it was changed.
    void resetCursorStyle();

    // Lets in the wait signals that came while the game was busy (a resize
    // during a tone), so that their flags are up now rather than at the next
    // rest.
    void admitWaitingSignals();
    // Whether Ctrl-Z's signal or the end of a suspension came, lowering the flag.
    bool takeStopRequest();
    bool takeContinued();

    // Stops the program until the shell continues it, as the terminal's own
    // suspend would. Without job control (an orphaned process group) the
    // signal is dropped and the game goes on at once. The caller gives the
    // terminal up before and takes it again after.
    void stopHere();

    // The signal mask while the game rests in a wait: the wait signals let through.
    const sigset_t& restMask() const { return restMask_; }

private:
    std::vector<std::pair<int, struct sigaction>> previousFatal_;
    struct sigaction previousStop_ {};
    struct sigaction previousContinue_ {};
    sigset_t previousMask_{};
    sigset_t restMask_{};
};

}  // namespace lexibox
