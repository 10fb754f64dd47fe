#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/program_end.h"
#include "console/terminal_safe.h"
#include "console/text_screen.h"
#include "terminal/cell_writer.h"
#include "terminal/diagnostics_log.h"
#include "terminal/input_reader.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_look.h"
#include "terminal/terminal_modes.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo.h"
#include "terminal/window_size.h"

namespace lexibox {

namespace {

constexpr int kBreakCode = 3;  // Ctrl-C, which the keyboard turns into the end of the program
// The longest the game rests in one wait. A key, a resize, a hang-up or a
// signal ends the rest at once, so this only bounds how long a wait runs
// before its caller looks again.
constexpr Nanos kLongestRest = std::chrono::seconds(60);

Nanos monotonicNow() {
    return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

struct ShownCursor {
    bool visible = false;
    bool insert = false;
    int row = 1;
    int column = 1;
    bool operator==(const ShownCursor&) const = default;
};

// The one session that may have the terminal: a second one while it is open
// would load another description over its own and take its handlers.
class SessionClaim {
public:
    SessionClaim() {
        if (claimed().exchange(true)) throw TerminalUnavailable("the terminal is already in use by this program");
    }
    ~SessionClaim() { claimed() = false; }
    SessionClaim(const SessionClaim&) = delete;
    SessionClaim& operator=(const SessionClaim&) = delete;

private:
    static std::atomic<bool>& claimed() {
        static std::atomic<bool> flag{false};
        return flag;
    }
};

}  // namespace

void holdTerminalSignals() { TerminalSignals::holdWaitSignals(); }

class Terminal::Impl {
public:
    Impl();
    ~Impl() { giveBack(); }

    void present(const TextScreen& screen);
    void ringBell();
    void collect(std::deque<PcKey>& buffer, Nanos wait);
    void rest(Nanos duration);

private:
    static TerminalDescription loadDescription();
    void giveBack();
    void draw();
    Frame pageFrame(WindowSize size, const Layout& layout) const;
    Frame noticeFrame(WindowSize size, Layout::Fit fit) const;
    void send(const std::string& bytes);
    void service();
    void waitForEvent(Nanos limit);
    bool breakPending() const;
    void takeTerminal();
    void giveUpTerminal();
    void suspend();
    [[noreturn]] void loseTerminal();

    SessionClaim claim_;
    TerminalDescription terminal_;
    bool unicode_ = false;
    TerminalLook look_;
    CellWriter writer_;
    TerminalModes modes_{STDIN_FILENO};
    TerminalSignals signals_;
    InputReader input_;
    bool active_ = false;
    bool lost_ = false;

    Page page_{};
    ShownCursor cursor_{};
    bool havePage_ = false;
    std::uint64_t lastChange_ = 0;
    bool redraw_ = false;  // the page must go out again: the terminal's screen changed under it
    bool noticeUp_ = false;

    std::deque<PcKey> pending_;
};

TerminalDescription Terminal::Impl::loadDescription() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw TerminalUnavailable("standard input and output must be a terminal");
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') throw TerminalUnavailable("TERM is not set, so the terminal type is unknown");
    // The type is echoed with its control characters masked, so it cannot
    // send the terminal a sequence of its own.
    const std::string shown = terminalSafe(type);
    switch (loadTerminfo(type, STDOUT_FILENO)) {
        case TerminfoLoad::Loaded: break;
        case TerminfoLoad::Unknown:
            throw TerminalUnavailable("the terminal type \"" + shown + "\" is not known to terminfo");
        case TerminfoLoad::CannotPlaceCursor:
            throw TerminalUnavailable("the terminal type \"" + shown + "\" cannot place the cursor, which the game needs");
    }
    return TerminalDescription::loaded();
}

namespace {

bool utf8Locale() {
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

TerminalLook lookFor(const TerminalDescription& terminal, bool unicode) {
    TerminalCapabilities capabilities;
    capabilities.colours = terminal.colours;
    capabilities.colourPairs = terminal.colourPairs;
    capabilities.printable = printableGlyphs(unicode);
    return TerminalLook(capabilities);
}

}  // namespace

Terminal::Impl::Impl()
    : terminal_(loadDescription()),
      unicode_(utf8Locale()),
      look_(lookFor(terminal_, unicode_)),
      writer_(terminal_, unicode_),
      input_(STDIN_FILENO, KeyDecoder(terminfoKeySequences())) {
    // One program, one terminal: whatever fails from here on leaves nothing loaded.
    auto refuse = [](const std::string& why) {
        unloadTerminfo();
        throw TerminalUnavailable(why);
    };
    if (!modes_.keep()) refuse("cannot read the terminal's modes");

    // Libraries (the sound system above all), assertions and sanitizers print
    // on standard error, which is the game's screen; until the terminal is
    // given back it goes to the diagnostics log, or nowhere if there is none.
    int quiet = openDiagnosticsLog();
    if (quiet < 0) quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    signals_.setAsideStandardError(quiet);
    if (std::string failed = signals_.install(); !failed.empty()) {
        signals_.bringBackStandardError(true);
        refuse(failed);
    }
    // What the signal handler writes to give the terminal back, whatever the
    // writer last sent.
    signals_.prepareGiveBack(CellWriter::giveBackBytes(terminal_) + TerminalModes::giveBytes(terminal_),
                             writer_.cursorShapeReset(), &modes_.kept());
    takeTerminal();
    active_ = true;
}

void Terminal::Impl::send(const std::string& bytes) {
    if (!bytes.empty() && !lost_) writeAll(STDOUT_FILENO, bytes);
}

void Terminal::Impl::takeTerminal() {
    modes_.enterRaw();
    send(TerminalModes::takeBytes(terminal_));
    writer_.forget();
    signals_.setOwned(true);
}

void Terminal::Impl::giveUpTerminal() {
    signals_.setOwned(false);
    send(writer_.leave() + TerminalModes::giveBytes(terminal_));
    signals_.noteCursorStyled(false);
    modes_.bringBack();
}

void Terminal::Impl::giveBack() {
    if (!active_) return;
    active_ = false;
    // A terminal that has gone gets neither its modes back nor anything on
    // standard error.
    if (lost_) {
        signals_.setOwned(false);
    } else {
        giveUpTerminal();
    }
    signals_.uninstall();
    signals_.bringBackStandardError(!lost_);
    unloadTerminfo();
}

void Terminal::Impl::loseTerminal() {
    // Nothing more may reach a terminal that has gone, not even the give-back.
    lost_ = true;
    signals_.setOwned(false);
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }
    endProgram();
}

void Terminal::Impl::suspend() {
    giveUpTerminal();
    signals_.stopHere();
    // Someone else may have had the terminal meanwhile.
    takeTerminal();
    redraw_ = true;
}

// Everything that came in since the last look: keys, with the time they came,
// and the signals' requests. A change of the terminal's screen under the
// game (a resize, a resume) marks the page for drawing again.
void Terminal::Impl::service() {
    signals_.admitWaitingSignals();
    if (signals_.takeResized()) {
        // A resize leaves the screen as the terminal makes it, which the
        // writer cannot know.
        writer_.forget();
        redraw_ = true;
    }
    if (signals_.takeStopRequest()) suspend();
    if (signals_.takeContinued() || signals_.takeGivenBack()) {
        takeTerminal();
        redraw_ = true;
    }
    const Nanos now = monotonicNow();
    if (!input_.readArrived(now) || terminalHungUp()) loseTerminal();
    std::vector<DecodedInput> decoded;
    input_.take(now, decoded);
    for (const DecodedInput& input : decoded) {
        if (input.kind == DecodedInput::Kind::Suspend) {
            suspend();
        } else {
            pending_.push_back(input.key);
        }
    }
}

// Rests until input arrives, the terminal hangs up, a signal comes, held key
// bytes settle or `limit` passes, then takes in what came.
void Terminal::Impl::waitForEvent(Nanos limit) {
    Nanos wait = std::clamp(limit, Nanos{0}, kLongestRest);
    if (auto settles = input_.settlesAt()) wait = std::clamp(*settles - monotonicNow(), Nanos{0}, wait);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    timespec limitSpec{static_cast<time_t>(seconds.count()), static_cast<long>((wait - seconds).count())};
    ppoll(&input, 1, &limitSpec, &signals_.restMask());
    service();
}

bool Terminal::Impl::breakPending() const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [](const PcKey& key) { return !key.extended && key.code == kBreakCode; });
}

Frame Terminal::Impl::pageFrame(WindowSize size, const Layout& layout) const {
    Frame frame;
    frame.windowRows = size.rows;
    frame.windowColumns = size.columns;
    frame.top = layout.top;
    frame.left = layout.left;
    frame.rows = layout.rows;
    frame.columns = kColumns;
    // The margins of a larger window are PC black.
    frame.margin = look_.faceOf(Cell{32, 0x07});
    frame.cells.reserve(static_cast<std::size_t>(layout.rows * kColumns));
    for (int index = 0; index < layout.rows * kColumns; ++index) {
        frame.cells.push_back(look_.faceOf(page_[static_cast<std::size_t>(index)]));
    }
    if (cursor_.visible && cursor_.row <= layout.rows) {
        frame.cursor = CursorLook{true, cursor_.insert, layout.top + cursor_.row - 1,
                                  layout.left + std::min(cursor_.column, kColumns) - 1};
    }
    return frame;
}

Frame Terminal::Impl::noticeFrame(WindowSize size, Layout::Fit fit) const {
    std::vector<std::string> notice = noticeFor(size, fit);
    const int count = std::min(static_cast<int>(notice.size()), size.rows);
    int width = 0;
    for (int line = 0; line < count; ++line) width = std::max(width, static_cast<int>(notice[static_cast<std::size_t>(line)].size()));
    Frame frame;
    frame.windowRows = size.rows;
    frame.windowColumns = size.columns;
    frame.rows = std::max(count, 1);
    frame.columns = std::clamp(width, 1, std::max(size.columns, 1));
    frame.top = std::max(0, (size.rows - count) / 2);
    frame.left = std::max(0, (size.columns - frame.columns) / 2);
    frame.cells.assign(static_cast<std::size_t>(frame.rows * frame.columns), Face{});
    for (int line = 0; line < count; ++line) {
        const std::string& text = notice[static_cast<std::size_t>(line)];
        const int from = (frame.columns - static_cast<int>(text.size())) / 2;
        for (std::size_t k = 0; k < text.size() && from + static_cast<int>(k) < frame.columns; ++k) {
            frame.cells[static_cast<std::size_t>(line * frame.columns + from) + k].glyph =
                static_cast<unsigned char>(text[k]);
        }
    }
    return frame;
}

// Draws the page in the window's size as it is now, one size for the whole
// frame whatever signal comes meanwhile. A window the page cannot be played
// in shows a notice until it can; Ctrl-C still ends the game from there: the
// keyboard finds it at its next read, wherever it is among the keys.
void Terminal::Impl::draw() {
    for (;;) {
        redraw_ = false;
        const WindowSize size = windowSizeOf(STDOUT_FILENO);
        const Layout layout = layoutFor(size);
        if (layout.fit == Layout::Fit::Plays) {
            send(writer_.frame(pageFrame(size, layout)));
            noticeUp_ = false;
            return;
        }
        send(writer_.frame(noticeFrame(size, layout.fit)));
        noticeUp_ = true;
        if (breakPending()) return;
        waitForEvent(kLongestRest);
    }
}

void Terminal::Impl::present(const TextScreen& screen) {
    if (!active_) return;
    service();
    const ShownCursor cursor{screen.cursorVisible(), screen.cursorInsertShape(), screen.cursorRow(),
                             screen.cursorRawColumn()};
    const bool changed = !havePage_ || screen.changeCount() != lastChange_ || !(cursor == cursor_);
    if (!changed && !redraw_ && !noticeUp_) return;
    if (changed) {
        page_ = screen.shown();
        cursor_ = cursor;
        lastChange_ = screen.changeCount();
        havePage_ = true;
    }
    draw();
    signals_.noteCursorStyled(writer_.cursorShaped());
}

void Terminal::Impl::ringBell() {
    if (active_) send(terminal_.audibleBell);
}

void Terminal::Impl::collect(std::deque<PcKey>& buffer, Nanos wait) {
    if (!active_) return;
    service();
    if (redraw_ && havePage_) draw();
    const Nanos deadline = monotonicNow() + std::min(wait, kLongestRest);
    while (pending_.empty() && monotonicNow() < deadline) {
        waitForEvent(deadline - monotonicNow());
        if (redraw_ && havePage_) draw();
    }
    while (!pending_.empty()) {
        buffer.push_back(pending_.front());
        pending_.pop_front();
    }
}

void Terminal::Impl::rest(Nanos duration) {
    if (!active_) {
        std::this_thread::sleep_for(duration);
        return;
    }
    const Nanos deadline = monotonicNow() + duration;
    service();
    for (;;) {
        if (redraw_ && havePage_) draw();
        const Nanos left = deadline - monotonicNow();
        if (left <= Nanos{0}) return;
        waitForEvent(left);
    }
}

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {}
Terminal::~Terminal() = default;

void Terminal::present(const TextScreen& screen) { impl_->present(screen); }
void Terminal::ringBell() { impl_->ringBell(); }
void Terminal::collect(std::deque<PcKey>& buffer, Nanos timeout) { impl_->collect(buffer, timeout); }
void Terminal::rest(Nanos duration) { impl_->rest(duration); }

void TerminalClock::sleepUntil(Nanos when) {
    for (Nanos left = when - time_.now(); left > Nanos{0}; left = when - time_.now()) terminal_.rest(left);
}

}  // namespace lexibox
