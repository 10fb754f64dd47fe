#include "platform/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/program_end.h"
#include "console/text_screen.h"
#include "console/cp437.h"
#include "platform/cell_writer.h"
#include "platform/diagnostics_log.h"
#include "platform/key_decoding.h"

// curses.h defines macros with everyday names (timeout, erase, clear), so it
// comes after every other header.
#include <curses.h>
#include <term.h>

namespace lexibox {

namespace {

constexpr int kBreakCode = 3;      // Ctrl-C, which the keyboard turns into the end of the program
constexpr int kSuspendCode = 26;   // Ctrl-Z
constexpr int kEscapeCode = 27;
constexpr int kEscapeDelayMs = 25;
// The longest the game rests in one wait for input. A key, a resize, a
// hang-up or a signal ends the rest at once, so this only bounds how long a
// wait runs before its caller looks again.
constexpr int kLongestRestMs = 60'000;
constexpr int kMinimumRows = kRows - 1;  // row 25 only ever holds background
constexpr std::uint8_t kFullBlock = 219;

// Palette entries of the standard 256-colour table nearest to the PC colours.
// The cube and grey ramp are the same on every terminal, unlike entries 0-15,
// so the game does not take on the colours of the terminal's theme.
constexpr std::array<short, 16> kPalette256 = {16, 19, 34, 37, 124, 127, 130, 248,
                                               240, 63, 83, 87, 203, 207, 227, 231};
// PC colour numbers count blue, green, red; ANSI ones red, green, blue.
constexpr std::array<short, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

enum class ColourMode { Mono, Eight, Sixteen, Full };

// What a fatal signal's handler needs to give the terminal back. Everything is
// prepared beforehand, since the handler may only make plain system calls.
struct Restore {
    char reset[1024] = {};
    std::size_t resetLength = 0;
    char cursorReset[64] = {};
    std::size_t cursorResetLength = 0;
    termios modes{};
    bool haveModes = false;
    int savedError = -1;
};
Restore restore;
volatile sig_atomic_t terminalOwned = 0;
volatile sig_atomic_t cursorStyled = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;

// Every signal whose default action ends the program (the real-time ones are
// added when the handlers go in, as their numbers are only known at run time).
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS, SIGFPE,
                                 SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGSTKFLT,
                                 SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};

// Signals that only ask the game to do something (redraw at a new size,
// suspend, redraw after a suspension). They stay blocked except while the
// game rests in a wait, which they then end, so none can slip in between the
// last look and the rest and go unnoticed for the whole rest.
constexpr int kWaitSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

// True when the terminal has hung up or closed. Only plain system calls, as a
// signal handler uses it too.
bool terminalHungUp() {
    pollfd ends[2] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}};
    if (::poll(ends, 2, 0) <= 0) return false;
    for (const pollfd& end : ends) {
        if (end.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
    }
    return false;
}

// True when the terminal will give no more keys: hung up, or at the end of its
// input (readable, yet with nothing to read).
bool inputEnded() {
    if (terminalHungUp()) return true;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0 || !(input.revents & POLLIN)) return false;
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0;
}

void writeAll(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(descriptor, bytes, length);
        if (written <= 0) return;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
}

void giveBackFromHandler() {
    if (!terminalOwned) return;
    terminalOwned = 0;
    // A terminal that has hung up gets nothing written to it; the signal is
    // most likely the hang-up itself.
    if (terminalHungUp()) return;
    if (cursorStyled) writeAll(STDOUT_FILENO, restore.cursorReset, restore.cursorResetLength);
    writeAll(STDOUT_FILENO, restore.reset, restore.resetLength);
    if (restore.haveModes) tcsetattr(STDIN_FILENO, TCSANOW, &restore.modes);
    if (restore.savedError >= 0) dup2(restore.savedError, STDERR_FILENO);
}

extern "C" void onFatalSignal(int signal) {
    giveBackFromHandler();
    // The handler was installed with SA_RESETHAND, so this ends the program
    // with the signal's own default action (a core dump for a crash).
    raise(signal);
}

extern "C" void onStopSignal(int) { stopRequested = 1; }
extern "C" void onContinueSignal(int) { continued = 1; }

// A terminfo string with its padding marks taken out, for writing directly.
std::string capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    std::string text;
    for (const char* at = value; *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            const char* close = std::strchr(at, '>');
            if (close != nullptr) {
                at = close;
                continue;
            }
        }
        text += *at;
    }
    return text;
}

void copyInto(char* target, std::size_t capacity, std::size_t& length, const std::string& text) {
    length = std::min(text.size(), capacity);
    std::memcpy(target, text.data(), length);
}

struct CursorState {
    bool visible = false;
    bool insert = false;
    int row = 1;
    int column = 1;
    bool operator==(const CursorState&) const = default;
};

// Scan codes of the terminal's extended keys.
int scanCodeOf(int keyCode) {
    if (keyCode >= KEY_F(1) && keyCode <= KEY_F(10)) return scan::F1 + (keyCode - KEY_F(1));
    switch (keyCode) {
        case KEY_F(11): return scan::F11;
        case KEY_F(12): return scan::F12;
        case KEY_HOME: case KEY_A1: case KEY_FIND: return scan::Home;
        case KEY_UP: return scan::Up;
        case KEY_PPAGE: case KEY_A3: return scan::PageUp;
        case KEY_LEFT: return scan::Left;
        case KEY_B2: return 76;  // keypad 5
        case KEY_RIGHT: return scan::Right;
        case KEY_END: case KEY_C1: case KEY_SELECT: return scan::End;
        case KEY_DOWN: return scan::Down;
        case KEY_NPAGE: case KEY_C3: return scan::PageDown;
        case KEY_IC: return scan::Insert;
        case KEY_DC: return scan::Delete;
        case KEY_BTAB: return 15;  // Shift-Tab
        default: break;
    }
    // Cursor keys with Shift, Ctrl or Alt held come as terminfo's extended
    // names such as kLFT5; the key under the modifier is what counts here.
    const char* name = keyname(keyCode);
    if (name == nullptr) return 0;
    std::string_view base(name);
    while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.remove_suffix(1);
    static constexpr std::pair<std::string_view, int> kNamed[] = {
        {"kUP", scan::Up},     {"kDN", scan::Down},       {"kLFT", scan::Left},   {"kRIT", scan::Right},
        {"kHOM", scan::Home},  {"kEND", scan::End},       {"kIC", scan::Insert},  {"kDC", scan::Delete},
        {"kPRV", scan::PageUp}, {"kNXT", scan::PageDown},
    };
    for (const auto& [keyName, code] : kNamed) {
        if (base == keyName) return code;
    }
    return 0;
}

// Sequences that terminals send for the editing keys, bound whenever the
// terminal's description does not know them already: tmux and the Linux
// console send \e[1~ and \e[4~ for Home and End, rxvt \e[7~ and \e[8~, and
// several terminals use the other cursor-key mode from the one described.
constexpr std::pair<const char*, int> kExtraSequences[] = {
    {"\x1b[1~", KEY_HOME}, {"\x1b[7~", KEY_HOME}, {"\x1b[H", KEY_HOME}, {"\x1bOH", KEY_HOME},
    {"\x1b[4~", KEY_END},  {"\x1b[8~", KEY_END},  {"\x1b[F", KEY_END},  {"\x1bOF", KEY_END},
    {"\x1b[2~", KEY_IC},   {"\x1b[3~", KEY_DC},   {"\x1b[5~", KEY_PPAGE}, {"\x1b[6~", KEY_NPAGE},
    {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},  {"\x1b[C", KEY_RIGHT}, {"\x1b[D", KEY_LEFT},
    {"\x1bOA", KEY_UP},    {"\x1bOB", KEY_DOWN},  {"\x1bOC", KEY_RIGHT}, {"\x1bOD", KEY_LEFT},
    {"\x1bOP", KEY_F(1)},  {"\x1bOQ", KEY_F(2)},  {"\x1bOR", KEY_F(3)},  {"\x1bOS", KEY_F(4)},
    {"\x1b[11~", KEY_F(1)}, {"\x1b[12~", KEY_F(2)}, {"\x1b[13~", KEY_F(3)}, {"\x1b[14~", KEY_F(4)},
    {"\x1b[15~", KEY_F(5)}, {"\x1b[17~", KEY_F(6)}, {"\x1b[18~", KEY_F(7)}, {"\x1b[19~", KEY_F(8)},
    {"\x1b[20~", KEY_F(9)}, {"\x1b[21~", KEY_F(10)}, {"\x1b[23~", KEY_F(11)}, {"\x1b[24~", KEY_F(12)},
    {"\x1b[[A", KEY_F(1)}, {"\x1b[[B", KEY_F(2)}, {"\x1b[[C", KEY_F(3)}, {"\x1b[[D", KEY_F(4)},
    {"\x1b[[E", KEY_F(5)},
};

}  // namespace

void holdTerminalSignals() {
    sigset_t waitSignals;
    sigemptyset(&waitSignals);
    for (int number : kWaitSignals) sigaddset(&waitSignals, number);
    pthread_sigmask(SIG_BLOCK, &waitSignals, nullptr);
}

class Terminal::Impl {
public:
    Impl();
    ~Impl() { giveBack(); }

    void present(const TextScreen& screen);
    void ringBell();
    void collect(std::deque<PcKey>& buffer, Nanos wait);
    void giveBack();

private:
    // What the terminal is sent for one cell: the code whose glyph is drawn,
    // with its attributes and colour pair.
    struct Look {
        std::uint8_t code = 32;
        attr_t attributes = A_NORMAL;
        short pair = 0;
    };

    static void checkTerminalType();
    void installSignalHandlers();
    void restoreSignalHandlers();
    void chooseColours();
    void prepareGlyphs();
    void prepareRestore();
    Look lookOf(const Cell& cell) const;
    Face faceOf(const Cell& cell) const;
    std::vector<Face> windowFaces(const Page& page) const;
    void prepareCellWriter();
    void leaveCellWriter();
    void putCell(int y, int x, const Cell& cell);
    chtype fallbackGlyph(std::uint8_t code) const;
    void placeCursor(const CursorState& cursor, bool moveCurses);
    bool ensureRoom();
    void showTooSmall();
    bool breakPending() const;
    bool readEvent(int milliseconds);
    int nextEvent(wint_t& character);
    bool restForInput(int milliseconds);
    [[noreturn]] void loseTerminal();
    void takeEscape();
    void takeCharacter(wint_t character);
    void takeKeyCode(int keyCode);
    void serviceSignals();
    void suspend();
    void redrawIfNeeded();
    void resetCursorStyle();

    SCREEN* screen_ = nullptr;
    bool active_ = false;
    bool unicode_ = false;
    ColourMode colourMode_ = ColourMode::Mono;
    std::array<bool, 256> drawable_{};
    // Which PC colours the terminal can show as a background, so that a full
    // block in that colour can go out as a blank on it.
    std::array<bool, 16> solidColour_{};
    // The colours of each pair, as the terminal numbers them.
    std::array<std::pair<short, short>, 257> pairColours_{};

    // Between whole-screen updates by curses, the changed cells go to the
    // terminal through the cell writer, where the terminal allows it.
    CellWriter writer_;
    bool ownWriter_ = false;
    std::string normalColours_;
    std::string cursorStyle_;  // terminfo Ss, when the terminal has it
    int cursorShape_ = -1;
    int wantedShape_ = -1;
    int visibility_ = -1;
    bool lost_ = false;

    Page last_{};
    bool redrawAll_ = true;
    bool tooSmall_ = false;
    std::uint64_t lastChange_ = 0;
    CursorState lastCursor_{};
    const TextScreen* lastScreen_ = nullptr;
    int originRow_ = 0;
    int originColumn_ = 0;
    int shownRows_ = kRows;

    std::deque<PcKey> pending_;
    std::vector<std::pair<int, struct sigaction>> previousFatal_;
    struct sigaction previousStop_ {};
    struct sigaction previousContinue_ {};
    sigset_t previousMask_{};
    sigset_t restMask_{};  // the mask while resting: the wait signals let through
};

Terminal::Impl::Impl() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw TerminalUnavailable("standard input and output must be a terminal");
    }
    checkTerminalType();
    std::setlocale(LC_CTYPE, "");
    unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    restore.haveModes = tcgetattr(STDIN_FILENO, &restore.modes) == 0;

    // Libraries (the sound system above all), assertions and sanitizers print
    // on standard error, which is the game's screen; until the terminal is
    // given back it goes to the diagnostics log, or nowhere if there is none.
    std::fflush(stderr);
    restore.savedError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    int quiet = openDiagnosticsLog();
    if (quiet < 0) quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet >= 0) {
        dup2(quiet, STDERR_FILENO);
        close(quiet);
    }

    // Handlers go in before curses starts, so that it keeps its own out of the way.
    installSignalHandlers();
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        restoreSignalHandlers();
        if (restore.savedError >= 0) {
            dup2(restore.savedError, STDERR_FILENO);
            close(restore.savedError);
            restore.savedError = -1;
        }
        const char* type = std::getenv("TERM");
        throw TerminalUnavailable(std::string("cannot use the terminal type \"") + (type ? type : "") + "\"");
    }
    active_ = true;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(kEscapeDelayMs);
    // Curses only ever looks for input; the game rests in restForInput.
    wtimeout(stdscr, 0);
    // Curses would otherwise cut a refresh short whenever a key is waiting, and
    // keys typed ahead must never leave a half-drawn screen.
    typeahead(-1);
    visibility_ = curs_set(0) == ERR ? -1 : 0;
    for (const auto& [sequence, code] : kExtraSequences) {
        if (key_defined(sequence) == 0) define_key(sequence, code);
    }
    chooseColours();
    prepareGlyphs();
    cursorStyle_ = capability("Ss");
    prepareRestore();
    terminalOwned = 1;
}

void Terminal::Impl::checkTerminalType() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') throw TerminalUnavailable("TERM is not set, so the terminal type is unknown");
    // The type is echoed with its control characters masked, so it cannot
    // send the terminal a sequence of its own.
    std::string shown = type;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) {
        throw TerminalUnavailable("the terminal type \"" + shown + "\" is not known to terminfo");
    }
    char* cursorAddress = tigetstr(const_cast<char*>("cup"));
    bool placesCursor = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
    bool paper = tigetflag(const_cast<char*>("hc")) > 0 || tigetflag(const_cast<char*>("gn")) > 0;
    del_curterm(cur_term);
    if (!placesCursor || paper) {
        throw TerminalUnavailable("the terminal type \"" + shown +
                                  "\" cannot place the cursor, which the game needs");
    }
}

void Terminal::Impl::installSignalHandlers() {
    struct sigaction fatal {};
    fatal.sa_handler = onFatalSignal;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    std::vector<int> signals(std::begin(kFatalSignals), std::end(kFatalSignals));
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) signals.push_back(number);
    for (int number : signals) {
        struct sigaction previous {};
        if (sigaction(number, nullptr, &previous) != 0) continue;
        // A signal the program was started with ignored (nohup, a shell's
        // trap) stays ignored, as whoever started it asked.
        if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
        if (sigaction(number, &fatal, nullptr) == 0) previousFatal_.emplace_back(number, previous);
    }

    struct sigaction flag {};
    sigemptyset(&flag.sa_mask);
    flag.sa_flags = SA_RESTART;
    flag.sa_handler = onStopSignal;
    sigaction(SIGTSTP, &flag, &previousStop_);
    flag.sa_handler = onContinueSignal;
    sigaction(SIGCONT, &flag, &previousContinue_);

    pthread_sigmask(SIG_SETMASK, nullptr, &previousMask_);
    holdTerminalSignals();
    restMask_ = previousMask_;
    for (int number : kWaitSignals) sigdelset(&restMask_, number);
}

void Terminal::Impl::restoreSignalHandlers() {
    for (const auto& [number, previous] : previousFatal_) sigaction(number, &previous, nullptr);
    previousFatal_.clear();
    sigaction(SIGTSTP, &previousStop_, nullptr);
    sigaction(SIGCONT, &previousContinue_, nullptr);
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void Terminal::Impl::chooseColours() {
    if (!has_colors() || start_color() == ERR) return;
    if (COLORS >= 256 && COLOR_PAIRS > 128) {
        colourMode_ = ColourMode::Full;
    } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
        colourMode_ = ColourMode::Sixteen;
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
        colourMode_ = ColourMode::Eight;
    } else {
        return;
    }
    auto index = [this](int colour) -> short {
        if (colourMode_ == ColourMode::Full) return kPalette256[static_cast<std::size_t>(colour)];
        return static_cast<short>(kAnsi[static_cast<std::size_t>(colour & 7)] + (colour & 8));
    };
    if (colourMode_ == ColourMode::Eight) {
        // Pair 0 is the terminal's own default and cannot be set, so black on
        // black has no pair: lookOf draws it as a blank in another black pair.
        for (int background = 0; background < 8; ++background) {
            for (int foreground = 0; foreground < 8; ++foreground) {
                int pair = foreground + 8 * background;
                const short ink = kAnsi[static_cast<std::size_t>(foreground)];
                const short paper = kAnsi[static_cast<std::size_t>(background)];
                if (pair != 0) init_pair(static_cast<short>(pair), ink, paper);
                pairColours_[static_cast<std::size_t>(pair)] = {ink, paper};
            }
            solidColour_[static_cast<std::size_t>(background)] = true;
        }
        return;
    }
    // Dark colours are backgrounds everywhere. The bright ones are too in the
    // 256-colour table, given room for their pairs; 16-colour terminals differ
    // in what a bright background does, so they keep the block glyph there.
    int backgrounds = colourMode_ == ColourMode::Full && COLOR_PAIRS > 256 ? 16 : 8;
    for (int background = 0; background < backgrounds; ++background) {
        solidColour_[static_cast<std::size_t>(background)] = true;
        for (int foreground = 0; foreground < 16; ++foreground) {
            init_pair(static_cast<short>(1 + foreground + 16 * background), index(foreground), index(background));
            pairColours_[static_cast<std::size_t>(1 + foreground + 16 * background)] = {index(foreground),
                                                                                        index(background)};
        }
    }
}

void Terminal::Impl::prepareGlyphs() {
    for (int code = 0; code < 256; ++code) {
        wchar_t glyph = static_cast<wchar_t>(terminalGlyph(static_cast<std::uint8_t>(code)));
        bool printable = wcwidth(glyph) == 1;
        if (printable && !unicode_) {
            // In a single-byte locale, only glyphs the locale can encode.
            char bytes[MB_LEN_MAX];
            std::mbstate_t state{};
            printable = std::wcrtomb(bytes, glyph, &state) != static_cast<std::size_t>(-1);
        }
        drawable_[static_cast<std::size_t>(code)] = printable;
    }
}

void Terminal::Impl::prepareRestore() {
    // A signal may land in the middle of an escape sequence curses is writing;
    // CAN ends that sequence before ours begin.
    std::string reset = "\x18";
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) reset += capability(name);
    copyInto(restore.reset, sizeof restore.reset, restore.resetLength, reset);
    copyInto(restore.cursorReset, sizeof restore.cursorReset, restore.cursorResetLength, capability("Se"));
}

Terminal::Impl::Look Terminal::Impl::lookOf(const Cell& cell) const {
    int foreground = cell.foreground();
    int background = cell.background();
    Look look;
    look.code = cell.code;
    // A full block that does not blink looks the same as a blank on the
    // block's colour. The blank leaves no seam between rows in fonts whose
    // block glyph falls short of the cell's height, and costs one byte
    // instead of three.
    if (cell.code == kFullBlock && !cell.blink() && solidColour_[static_cast<std::size_t>(foreground)]) {
        look.code = 32;
        background = foreground;
    }
    if (cell.blink()) look.attributes |= A_BLINK;
    switch (colourMode_) {
        case ColourMode::Full:
        case ColourMode::Sixteen:
            look.pair = static_cast<short>(1 + foreground + 16 * background);
            break;
        case ColourMode::Eight:
            if (foreground >= 8) look.attributes |= A_BOLD;
            look.pair = static_cast<short>((foreground & 7) + 8 * background);
            if (look.pair == 0) {
                // Black on black, or dark grey on black shown in light grey.
                look.pair = 7;
                if (foreground == 0) look.code = 32;
            }
            break;
        case ColourMode::Mono:
            if (foreground >= 8) look.attributes |= A_BOLD;
            if (background != 0) look.attributes |= A_REVERSE;
            if ((foreground & 7) == background && foreground < 8) look.code = 32;
            break;
    }
    return look;
}

Face Terminal::Impl::faceOf(const Cell& cell) const {
    Look look = lookOf(cell);
    Face face;
    face.glyph = look.code == 0 ? U' ' : terminalGlyph(look.code);
    auto [foreground, background] = pairColours_[static_cast<std::size_t>(look.pair)];
    face.background = background;
    if (face.glyph != U' ') {
        face.foreground = foreground;
        face.blink = (look.attributes & A_BLINK) != 0;
        face.bold = (look.attributes & A_BOLD) != 0;
    }
    return face;
}

std::vector<Face> Terminal::Impl::windowFaces(const Page& page) const {
    // The margins of a larger window are PC black.
    std::vector<Face> faces(static_cast<std::size_t>(LINES) * static_cast<std::size_t>(COLS), faceOf(Cell{32, 0x07}));
    for (int row = 0; row < shownRows_; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            std::size_t window = static_cast<std::size_t>((originRow_ + row) * COLS + originColumn_ + column);
            faces[window] = faceOf(page[static_cast<std::size_t>(row * kColumns + column)]);
        }
    }
    return faces;
}

void Terminal::Impl::prepareCellWriter() {
    // Colours, and every glyph as a character of its own: otherwise the
    // alternate character set and attributes curses knows best are needed.
    ownWriter_ = (colourMode_ == ColourMode::Full || colourMode_ == ColourMode::Sixteen ||
                  colourMode_ == ColourMode::Eight) &&
                 unicode_ && std::all_of(drawable_.begin(), drawable_.end(), [](bool drawable) { return drawable; }) &&
                 writer_.prepare(LINES, COLS);
    if (!ownWriter_) return;
    // What curses leaves in force after an update: the normal look in pair 0.
    short foreground = -1, background = -1;
    pair_content(0, &foreground, &background);
    normalColours_ = capability("op");
    if (foreground >= 0) normalColours_ += tiparm(capability("setaf").c_str(), foreground);
    if (background >= 0) normalColours_ += tiparm(capability("setab").c_str(), background);
}

void Terminal::Impl::leaveCellWriter() {
    if (!ownWriter_ || !writer_.dirty()) return;
    std::string back = writer_.handBack(getcury(curscr), getcurx(curscr), normalColours_);
    writeAll(STDOUT_FILENO, back.data(), back.size());
}

chtype Terminal::Impl::fallbackGlyph(std::uint8_t code) const {
    if (auto arms = boxArms(code)) {
        int bits = (arms->up ? 1 : 0) | (arms->down ? 2 : 0) | (arms->left ? 4 : 0) | (arms->right ? 8 : 0);
        switch (bits) {
            case 3: return ACS_VLINE;
            case 12: return ACS_HLINE;
            case 7: return ACS_RTEE;
            case 11: return ACS_LTEE;
            case 14: return ACS_TTEE;
            case 13: return ACS_BTEE;
            case 15: return ACS_PLUS;
            case 10: return ACS_ULCORNER;
            case 6: return ACS_URCORNER;
            case 9: return ACS_LLCORNER;
            case 5: return ACS_LRCORNER;
            default: break;
        }
    }
    switch (code) {
        case 176: case 177: case 178: return ACS_CKBOARD;
        case 219: case 220: case 221: case 222: case 223: case 254: return ACS_BLOCK;
        case 4: return ACS_DIAMOND;
        case 7: case 249: return ACS_BULLET;
        case 16: case 26: return ACS_RARROW;
        case 17: case 27: return ACS_LARROW;
        case 24: case 30: return ACS_UARROW;
        case 25: case 31: return ACS_DARROW;
        case 156: return ACS_STERLING;
        case 227: return ACS_PI;
        case 241: return ACS_PLMINUS;
        case 242: return ACS_GEQUAL;
        case 243: return ACS_LEQUAL;
        case 248: return ACS_DEGREE;
        default: return static_cast<unsigned char>(asciiFallback(code));
    }
}

void Terminal::Impl::putCell(int y, int x, const Cell& cell) {
    Look look = lookOf(cell);
    std::uint8_t code = look.code;
    if (drawable_[code]) {
        wchar_t text[2] = {static_cast<wchar_t>(terminalGlyph(code)), L'\0'};
        cchar_t glyph;
        setcchar(&glyph, text, look.attributes, look.pair, nullptr);
        mvwadd_wch(stdscr, y, x, &glyph);
    } else {
        mvwaddch(stdscr, y, x, fallbackGlyph(code) | look.attributes | COLOR_PAIR(look.pair));
    }
}

void Terminal::Impl::resetCursorStyle() {
    if (cursorStyled) writeAll(STDOUT_FILENO, restore.cursorReset, restore.cursorResetLength);
    cursorStyled = 0;
    cursorShape_ = -1;
    wantedShape_ = -1;
}

void Terminal::Impl::placeCursor(const CursorState& cursor, bool moveCurses) {
    bool onView = cursor.visible && cursor.row <= shownRows_;
    int wanted = 0;
    if (onView) {
        // Overwrite shows an underline, insert a block, as on the PC; without
        // cursor styles, the terminal's normal and very visible cursors.
        if (!cursorStyle_.empty()) {
            wantedShape_ = cursor.insert ? 1 : 3;
            wanted = 1;
        } else {
            wanted = cursor.insert ? 2 : 1;
        }
        if (moveCurses) wmove(stdscr, originRow_ + cursor.row - 1, originColumn_ + std::min(cursor.column, kColumns) - 1);
    }
    if (wanted != visibility_ && visibility_ != -1) {
        int previous = curs_set(wanted);
        if (previous == ERR && wanted == 2) curs_set(1);
        visibility_ = wanted;
    }
}

bool Terminal::Impl::breakPending() const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [](const PcKey& key) { return !key.extended && key.code == kBreakCode; });
}

// The words of `text` in lines of at most `width` characters; a word longer
// than a whole line is cut.
std::vector<std::string> wrapWords(const std::string& text, int width) {
    std::vector<std::string> wrapped;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(width)) {
            wrapped.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) wrapped.push_back(line);
    for (std::string& each : wrapped) each.resize(std::min(each.size(), static_cast<std::size_t>(std::max(width, 1))));
    return wrapped;
}

void Terminal::Impl::showTooSmall() {
    leaveCellWriter();
    if (ownWriter_) writer_.forget();
    wbkgdset(stdscr, ' ');
    werase(stdscr);
    // Wrapped to the window, so the size it needs shows however narrow it is;
    // the last column stays free, as a margin.
    int width = std::max(COLS - 1, 1);
    std::vector<std::string> notice = wrapWords("LEXIBOX needs a window of 80 columns by 24 rows.", width);
    for (std::string& line : wrapWords("This one is " + std::to_string(COLS) + " by " + std::to_string(LINES) +
                                           ": please enlarge it.",
                                       width)) {
        notice.push_back(std::move(line));
    }
    int count = std::min(static_cast<int>(notice.size()), LINES);
    int top = std::max(0, (LINES - count) / 2);
    for (int i = 0; i < count; ++i) {
        const std::string& line = notice[static_cast<std::size_t>(i)];
        mvwaddnstr(stdscr, top + i, std::max(0, (COLS - static_cast<int>(line.size())) / 2), line.c_str(), width);
    }
    if (visibility_ != -1) {
        curs_set(0);
        visibility_ = 0;
    }
    clearok(curscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
}

bool Terminal::Impl::ensureRoom() {
    while (COLS < kColumns || LINES < kMinimumRows) {
        if (!tooSmall_) {
            showTooSmall();
            tooSmall_ = true;
        }
        // Ctrl-C still ends the game from a window too small to play in: the
        // keyboard finds it at its next read, wherever it is among the keys.
        if (breakPending()) return false;
        readEvent(kLongestRestMs);
        serviceSignals();
    }
    if (tooSmall_) {
        tooSmall_ = false;
        redrawAll_ = true;
    }
    return true;
}

void Terminal::Impl::present(const TextScreen& screen) {
    if (!active_) return;
    if (terminalHungUp()) loseTerminal();
    lastScreen_ = &screen;
    serviceSignals();
    CursorState cursor{screen.cursorVisible(), screen.cursorInsertShape(), screen.cursorRow(), screen.cursorRawColumn()};
    if (!redrawAll_ && !tooSmall_ && screen.changeCount() == lastChange_ && cursor == lastCursor_) return;
    if (!ensureRoom()) return;

    shownRows_ = LINES >= kRows ? kRows : kMinimumRows;
    originRow_ = (LINES - shownRows_) / 2;
    originColumn_ = (COLS - kColumns) / 2;
    bool all = redrawAll_ || (ownWriter_ && !writer_.holdsScreen());
    const Page& page = screen.shown();
    if (!all && ownWriter_) {
        std::optional<std::pair<int, int>> place;
        if (cursor.visible && cursor.row <= shownRows_) {
            place = {originRow_ + cursor.row - 1, originColumn_ + std::min(cursor.column, kColumns) - 1};
        }
        std::string bytes = writer_.frame(windowFaces(page), place);
        writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
        last_ = page;
        placeCursor(cursor, false);
    } else {
        if (all) {
            leaveCellWriter();
            prepareCellWriter();
            // The margins of a larger window are PC black too.
            wbkgdset(stdscr, ' ' | COLOR_PAIR(lookOf(Cell{32, 0x07}).pair));
            werase(stdscr);
            clearok(curscr, TRUE);
        }
        for (int row = 0; row < shownRows_; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                std::size_t index = static_cast<std::size_t>(row * kColumns + column);
                const Cell& cell = page[index];
                if (all || !(cell == last_[index])) {
                    putCell(originRow_ + row, originColumn_ + column, cell);
                    last_[index] = cell;
                }
            }
        }
        placeCursor(cursor, true);
        wnoutrefresh(stdscr);
        doupdate();
        if (ownWriter_) writer_.shownByCurses(windowFaces(page));
    }
    // Curses has no notion of cursor shapes; the style goes straight to the
    // terminal once curses has written out everything before it.
    if (wantedShape_ != cursorShape_ && wantedShape_ > 0) {
        std::string style = tiparm(cursorStyle_.c_str(), wantedShape_);
        writeAll(STDOUT_FILENO, style.data(), style.size());
        cursorShape_ = wantedShape_;
        cursorStyled = 1;
    }
    lastChange_ = screen.changeCount();
    lastCursor_ = cursor;
    redrawAll_ = false;
}

void Terminal::Impl::ringBell() {
    if (active_) beep();
}

void Terminal::Impl::takeCharacter(wint_t character) {
    const DecodedCharacter decoded = decodeCharacter(static_cast<char32_t>(character));
    if (decoded.meaning == DecodedCharacter::Meaning::Suspend) suspend();
    if (decoded.meaning == DecodedCharacter::Meaning::Key) pending_.push_back(decoded.key);
}

void Terminal::Impl::takeKeyCode(int keyCode) {
    switch (keyCode) {
        case KEY_RESIZE:
            // Everything is drawn again at the new size; a notice that is still
            // needed is drawn again too, with the new size in it.
            redrawAll_ = true;
            tooSmall_ = false;
            return;
        case KEY_BACKSPACE: pending_.push_back(PcKey{8, false}); return;
        case KEY_ENTER: pending_.push_back(PcKey{13, false}); return;
        default: break;
    }
    if (int scanCode = scanCodeOf(keyCode); scanCode != 0) pending_.push_back(PcKey{scanCode, true});
}

// Esc and another key in the same instant are one Alt chord, which the
// terminal sends as the two together; an Esc with nothing right behind it is
// the Esc key.
void Terminal::Impl::takeEscape() {
    wint_t next = 0;
    int kind = nextEvent(next);
    if (kind == ERR) {
        pending_.push_back(PcKey{kEscapeCode, false});
        return;
    }
    if (kind == KEY_CODE_YES) {
        switch (next) {
            case KEY_RESIZE:
                pending_.push_back(PcKey{kEscapeCode, false});
                takeKeyCode(KEY_RESIZE);
                return;
            case KEY_BACKSPACE: pending_.push_back(PcKey{14, true}); return;
            case KEY_ENTER: pending_.push_back(PcKey{28, true}); return;
            default:
                // Alt with a function or cursor key counts as that key, as it
                // does when the terminal sends the modifier in the sequence.
                takeKeyCode(static_cast<int>(next));
                return;
        }
    }
    if (next == kBreakCode || next == kSuspendCode) {
        // Ctrl-C and Ctrl-Z keep their meaning whatever came before them.
        pending_.push_back(PcKey{kEscapeCode, false});
        takeCharacter(next);
        return;
    }
    pending_.push_back(decodeAltChord(static_cast<char32_t>(next)));
}

// One event from curses, which never waits here. A terminal that has gone
// ends the program.
int Terminal::Impl::nextEvent(wint_t& character) {
    errno = 0;
    int kind = wget_wch(stdscr, &character);
    if (kind == ERR && (errno == EIO || inputEnded())) loseTerminal();
    return kind;
}

// Rests until input arrives, the terminal hangs up, a signal comes or the
// time is up; false only when the time is up.
bool Terminal::Impl::restForInput(int milliseconds) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec limit{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
    return ppoll(&input, 1, &limit, &restMask_) != 0;
}

bool Terminal::Impl::readEvent(int milliseconds) {
    wint_t character = 0;
    int kind = nextEvent(character);
    if (kind == ERR) {
        if (milliseconds <= 0 || !restForInput(milliseconds)) return false;
        kind = nextEvent(character);
        if (kind == ERR) return false;
    }
    if (kind == KEY_CODE_YES) {
        takeKeyCode(static_cast<int>(character));
    } else if (character == kEscapeCode) {
        takeEscape();
    } else {
        takeCharacter(character);
    }
    return true;
}

void Terminal::Impl::loseTerminal() {
    // Nothing more may reach a terminal that has gone, not even the give-back:
    // from here on curses writes to nowhere, and so would a signal handler.
    lost_ = true;
    terminalOwned = 0;
    int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        dup2(nowhere, STDOUT_FILENO);
        close(nowhere);
    }
    endProgram();
}

void Terminal::Impl::suspend() {
    resetCursorStyle();
    leaveCellWriter();
    endwin();
    terminalOwned = 0;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &standard, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    // Stops here until the shell continues the game. Without job control (an
    // orphaned process group) the signal is dropped and the game goes on.
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    terminalOwned = 1;
    continued = 0;
    redrawAll_ = true;
}

void Terminal::Impl::serviceSignals() {
    // A wait signal that came while the game was busy (a resize during a
    // tone) is let in now rather than at the next rest.
    sigset_t waiting;
    if (sigpending(&waiting) == 0 && std::any_of(std::begin(kWaitSignals), std::end(kWaitSignals),
                                                 [&](int number) { return sigismember(&waiting, number) == 1; })) {
        sigset_t busy;
        pthread_sigmask(SIG_SETMASK, &restMask_, &busy);
        pthread_sigmask(SIG_SETMASK, &busy, nullptr);
    }
    if (stopRequested) {
        stopRequested = 0;
        suspend();
    }
    if (continued) {
        // Someone else may have had the terminal meanwhile.
        continued = 0;
        reset_prog_mode();
        redrawAll_ = true;
    }
}

void Terminal::Impl::redrawIfNeeded() {
    if ((redrawAll_ || tooSmall_) && lastScreen_ != nullptr) present(*lastScreen_);
}

void Terminal::Impl::collect(std::deque<PcKey>& buffer, Nanos wait) {
    if (!active_) return;
    serviceSignals();
    while (readEvent(0)) {
    }
    if (pending_.empty() && wait > Nanos{0}) {
        auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        int limit = static_cast<int>(std::min<long long>(milliseconds, kLongestRestMs));
        if (readEvent(limit)) {
            while (readEvent(0)) {
            }
        }
    }
    serviceSignals();
    redrawIfNeeded();
    while (!pending_.empty()) {
        buffer.push_back(pending_.front());
        pending_.pop_front();
    }
}

void Terminal::Impl::giveBack() {
    if (!active_) return;
    active_ = false;
    resetCursorStyle();
    leaveCellWriter();
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    terminalOwned = 0;
    restoreSignalHandlers();
    // A terminal that has gone gets neither its modes back nor anything on
    // standard error.
    if (restore.haveModes && !lost_) tcsetattr(STDIN_FILENO, TCSADRAIN, &restore.modes);
    if (restore.savedError >= 0) {
        if (!lost_) dup2(restore.savedError, STDERR_FILENO);
        close(restore.savedError);
        restore.savedError = -1;
    }
}

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {}
Terminal::~Terminal() = default;

void Terminal::present(const TextScreen& screen) { impl_->present(screen); }
void Terminal::ringBell() { impl_->ringBell(); }
void Terminal::collect(std::deque<PcKey>& buffer, Nanos timeout) { impl_->collect(buffer, timeout); }

}  // namespace lexibox
