#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "terminal/cell_writer.h"
#include "terminal/diagnostics_log.h"
#include "terminal/key_decoder.h"
#include "terminal/terminal_look.h"
#include "terminal/terminal_signals.h"

// curses.h defines macros with everyday names (timeout, erase, clear), so it
// comes after every other header.
#include <curses.h>
#include <term.h>

namespace lexibox {

namespace {

constexpr int kBreakCode = 3;      // Ctrl-C, which the keyboard turns into the end of the program
// The longest the game rests in one wait for input. A key, a resize, a
// hang-up or a signal ends the rest at once, so this only bounds how long a
// wait runs before its caller looks again.
constexpr int kLongestRestMs = 60'000;
constexpr int kMinimumRows = kRows - 1;  // row 25 only ever holds background

// True when the terminal will give no more keys: hung up, or at the end of its
// input (readable, yet with nothing to read).
bool inputEnded() {
    if (terminalHungUp()) return true;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0 || !(input.revents & POLLIN)) return false;
    int waiting = 0;
    return ioctl(STDIN_FILENO, FIONREAD, &waiting) != 0 || waiting == 0;
}

struct CursorState {
    bool visible = false;
    bool insert = false;
    int row = 1;
    int column = 1;
    bool operator==(const CursorState&) const = default;
};

// When bytes come in, on the clock the key decoder reckons with.
Nanos arrivalNow() { return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch()); }

// The line-drawing glyph as curses draws it from the terminal's alternate
// character set; curses knows it only once it has started.
chtype lineDrawing(LineGlyph glyph) {
    switch (glyph) {
        case LineGlyph::VerticalLine: return ACS_VLINE;
        case LineGlyph::HorizontalLine: return ACS_HLINE;
        case LineGlyph::RightTee: return ACS_RTEE;
        case LineGlyph::LeftTee: return ACS_LTEE;
        case LineGlyph::TopTee: return ACS_TTEE;
        case LineGlyph::BottomTee: return ACS_BTEE;
        case LineGlyph::Plus: return ACS_PLUS;
        case LineGlyph::UpperLeftCorner: return ACS_ULCORNER;
        case LineGlyph::UpperRightCorner: return ACS_URCORNER;
        case LineGlyph::LowerLeftCorner: return ACS_LLCORNER;
        case LineGlyph::LowerRightCorner: return ACS_LRCORNER;
        case LineGlyph::Checkerboard: return ACS_CKBOARD;
        case LineGlyph::Block: return ACS_BLOCK;
        case LineGlyph::Diamond: return ACS_DIAMOND;
        case LineGlyph::Bullet: return ACS_BULLET;
        case LineGlyph::RightArrow: return ACS_RARROW;
        case LineGlyph::LeftArrow: return ACS_LARROW;
        case LineGlyph::UpArrow: return ACS_UARROW;
        case LineGlyph::DownArrow: return ACS_DARROW;
        case LineGlyph::Sterling: return ACS_STERLING;
        case LineGlyph::Pi: return ACS_PI;
        case LineGlyph::PlusMinus: return ACS_PLMINUS;
        case LineGlyph::GreaterEqual: return ACS_GEQUAL;
        case LineGlyph::LessEqual: return ACS_LEQUAL;
        case LineGlyph::Degree: return ACS_DEGREE;
    }
    return ACS_BLOCK;
}

}  // namespace

void holdTerminalSignals() { TerminalSignals::holdWaitSignals(); }

class Terminal::Impl {
public:
    Impl();
    ~Impl() { giveBack(); }

    void present(const TextScreen& screen);
    void ringBell();
    void collect(std::deque<PcKey>& buffer, Nanos wait);
    void giveBack();

private:
    static void checkTerminalType();
    void chooseLook();
    void prepareGiveBack();
    std::vector<Face> windowFaces(const Page& page) const;
    void prepareCellWriter();
    void leaveCellWriter();
    void putCell(int y, int x, const Cell& cell);
    void placeCursor(const CursorState& cursor, bool moveCurses);
    bool ensureRoom();
    void showTooSmall();
    bool breakPending() const;
    bool readInput(int milliseconds);
    bool readBytes(int milliseconds);
    int nextByte();
    int restLimit(int milliseconds) const;
    void takeDecoded();
    bool restForInput(int milliseconds);
    [[noreturn]] void loseTerminal();
    void serviceSignals();
    void suspend();
    void redrawIfNeeded();
    void resetCursorStyle();

    SCREEN* screen_ = nullptr;
    bool active_ = false;
    bool unicode_ = false;
    TerminalSignals signals_;
    TerminalLook look_;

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

    KeyDecoder decoder_;
    std::vector<DecodedInput> decoded_;
    std::deque<PcKey> pending_;
};

Terminal::Impl::Impl() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        throw TerminalUnavailable("standard input and output must be a terminal");
    }
    checkTerminalType();
    std::setlocale(LC_CTYPE, "");
    unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    signals_.keepModes();

    // Libraries (the sound system above all), assertions and sanitizers print
    // on standard error, which is the game's screen; until the terminal is
    // given back it goes to the diagnostics log, or nowhere if there is none.
    int quiet = openDiagnosticsLog();
    if (quiet < 0) quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    signals_.setAsideStandardError(quiet);

    // Handlers go in before curses starts, so that it keeps its own out of the way.
    signals_.install();
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
        signals_.uninstall();
        signals_.bringBackStandardError(true);
        const char* type = std::getenv("TERM");
        throw TerminalUnavailable(std::string("cannot use the terminal type \"") + (type ? type : "") + "\"");
    }
    active_ = true;
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // The key decoder reads the terminal's bytes itself.
    keypad(stdscr, FALSE);
    // Curses only ever looks for input; the game rests in restForInput.
    wtimeout(stdscr, 0);
    // Curses would otherwise cut a refresh short whenever a key is waiting, and
    // keys typed ahead must never leave a half-drawn screen.
    typeahead(-1);
    visibility_ = curs_set(0) == ERR ? -1 : 0;
    decoder_ = KeyDecoder(terminfoKeySequences());
    chooseLook();
    cursorStyle_ = terminfoString("Ss");
    prepareGiveBack();
    signals_.setOwned(true);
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

void Terminal::Impl::chooseLook() {
    TerminalCapabilities capabilities;
    if (has_colors() && start_color() != ERR) {
        capabilities.colours = COLORS;
        capabilities.colourPairs = COLOR_PAIRS;
    }
    capabilities.unicode = unicode_;
    capabilities.printable = printableGlyphs(unicode_);
    look_ = TerminalLook(capabilities);
    for (const ColourPair& pair : look_.pairs()) init_pair(pair.number, pair.foreground, pair.background);
}

void Terminal::Impl::prepareGiveBack() {
    std::string reset;
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) reset += terminfoString(name);
    signals_.prepareGiveBack(reset, terminfoString("Se"));
}

std::vector<Face> Terminal::Impl::windowFaces(const Page& page) const {
    // The margins of a larger window are PC black.
    std::vector<Face> faces(static_cast<std::size_t>(LINES) * static_cast<std::size_t>(COLS), look_.faceOf(Cell{32, 0x07}));
    for (int row = 0; row < shownRows_; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            std::size_t window = static_cast<std::size_t>((originRow_ + row) * COLS + originColumn_ + column);
            faces[window] = look_.faceOf(page[static_cast<std::size_t>(row * kColumns + column)]);
        }
    }
    return faces;
}

void Terminal::Impl::prepareCellWriter() {
    ownWriter_ = look_.suitsCellWriter() && writer_.prepare(LINES, COLS);
    if (!ownWriter_) return;
    // What curses leaves in force after an update: the normal look in pair 0.
    short foreground = -1, background = -1;
    pair_content(0, &foreground, &background);
    normalColours_ = terminfoString("op");
    if (foreground >= 0) normalColours_ += tiparm(terminfoString("setaf").c_str(), foreground);
    if (background >= 0) normalColours_ += tiparm(terminfoString("setab").c_str(), background);
}

void Terminal::Impl::leaveCellWriter() {
    if (!ownWriter_ || !writer_.dirty()) return;
    std::string back = writer_.handBack(getcury(curscr), getcurx(curscr), normalColours_);
    writeAll(STDOUT_FILENO, back);
}

void Terminal::Impl::putCell(int y, int x, const Cell& cell) {
    const CellLook look = look_.lookOf(cell);
    attr_t attributes = (look.blink ? A_BLINK : A_NORMAL) | (look.bold ? A_BOLD : A_NORMAL) |
                        (look.reverse ? A_REVERSE : A_NORMAL);
    const Glyph glyph = look_.glyphOf(look.code);
    switch (glyph.kind) {
        case Glyph::Kind::Own: {
            wchar_t text[2] = {static_cast<wchar_t>(glyph.character), L'\0'};
            cchar_t shown;
            setcchar(&shown, text, attributes, look.pair, nullptr);
            mvwadd_wch(stdscr, y, x, &shown);
            return;
        }
        case Glyph::Kind::LineDrawing:
            mvwaddch(stdscr, y, x, lineDrawing(glyph.line) | attributes | COLOR_PAIR(look.pair));
            return;
        case Glyph::Kind::Ascii:
            mvwaddch(stdscr, y, x, static_cast<chtype>(glyph.character) | attributes | COLOR_PAIR(look.pair));
            return;
    }
}

void Terminal::Impl::resetCursorStyle() {
    signals_.resetCursorStyle();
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
        readInput(restLimit(kLongestRestMs));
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
    // Keys typed while the game is busy get the time they came, not the time
    // the game next reads: an Esc and a key typed apart stay apart.
    readBytes(0);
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
        writeAll(STDOUT_FILENO, bytes);
        last_ = page;
        placeCursor(cursor, false);
    } else {
        if (all) {
            leaveCellWriter();
            prepareCellWriter();
            // The margins of a larger window are PC black too.
            wbkgdset(stdscr, ' ' | COLOR_PAIR(look_.lookOf(Cell{32, 0x07}).pair));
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
        writeAll(STDOUT_FILENO, style);
        cursorShape_ = wantedShape_;
        signals_.noteCursorStyled();
    }
    lastChange_ = screen.changeCount();
    lastCursor_ = cursor;
    redrawAll_ = false;
}

void Terminal::Impl::ringBell() {
    if (active_) beep();
}

// What the terminal has sent, decoded into the keys waiting for the game.
// Waits up to `milliseconds` when nothing is there; true when anything came.
bool Terminal::Impl::readInput(int milliseconds) {
    bool came = readBytes(milliseconds);
    takeDecoded();
    return came;
}

// The terminal's bytes go to the key decoder with the time they came in, and a
// resize that curses noticed has everything drawn again.
bool Terminal::Impl::readBytes(int milliseconds) {
    std::string bytes;
    bool came = false;
    for (;;) {
        int next = nextByte();
        if (next == ERR) {
            if (came || milliseconds <= 0 || !restForInput(milliseconds)) break;
            milliseconds = 0;
            continue;
        }
        came = true;
        if (next == KEY_RESIZE) {
            // Everything is drawn again at the new size; a notice that is still
            // needed is drawn again too, with the new size in it.
            redrawAll_ = true;
            tooSmall_ = false;
        } else if (next >= 0 && next <= 0xFF) {
            bytes += static_cast<char>(next);
        }
    }
    if (!bytes.empty()) decoder_.feed(bytes, arrivalNow());
    return came;
}

// One byte from curses, which never waits here. A terminal that has gone ends
// the program.
int Terminal::Impl::nextByte() {
    errno = 0;
    int next = wgetch(stdscr);
    if (next == ERR && (errno == EIO || inputEnded())) loseTerminal();
    return next;
}

// A rest of at most `milliseconds`, cut short where a held Esc or sequence
// start settles, so that it reaches the game once it is known to be alone.
int Terminal::Impl::restLimit(int milliseconds) const {
    std::optional<Nanos> settles = decoder_.settlesAt();
    if (!settles) return milliseconds;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*settles - arrivalNow()).count();
    return static_cast<int>(std::clamp<long long>(left, 1, milliseconds));
}

void Terminal::Impl::takeDecoded() {
    decoder_.take(arrivalNow(), decoded_);
    for (const DecodedInput& input : decoded_) {
        if (input.kind == DecodedInput::Kind::Suspend) {
            suspend();
        } else {
            pending_.push_back(input.key);
        }
    }
    decoded_.clear();
}

// Rests until input arrives, the terminal hangs up, a signal comes or the
// time is up; false only when the time is up.
bool Terminal::Impl::restForInput(int milliseconds) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec limit{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
    return ppoll(&input, 1, &limit, &signals_.restMask()) != 0;
}

void Terminal::Impl::loseTerminal() {
    // Nothing more may reach a terminal that has gone, not even the give-back:
    // from here on curses writes to nowhere, and so would a signal handler.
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
    resetCursorStyle();
    leaveCellWriter();
    endwin();
    signals_.setOwned(false);
    signals_.stopHere();
    signals_.setOwned(true);
    redrawAll_ = true;
}

void Terminal::Impl::serviceSignals() {
    signals_.admitWaitingSignals();
    if (signals_.takeStopRequest()) suspend();
    if (signals_.takeContinued()) {
        // Someone else may have had the terminal meanwhile.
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
    readInput(0);
    if (pending_.empty() && wait > Nanos{0}) {
        auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
        readInput(restLimit(static_cast<int>(std::min<long long>(milliseconds, kLongestRestMs))));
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
    signals_.setOwned(false);
    signals_.uninstall();
    // A terminal that has gone gets neither its modes back nor anything on
    // standard error.
    if (!lost_) signals_.bringBackModes();
    signals_.bringBackStandardError(!lost_);
}

Terminal::Terminal() : impl_(std::make_unique<Impl>()) {}
Terminal::~Terminal() = default;

void Terminal::present(const TextScreen& screen) { impl_->present(screen); }
void Terminal::ringBell() { impl_->ringBell(); }
void Terminal::collect(std::deque<PcKey>& buffer, Nanos timeout) { impl_->collect(buffer, timeout); }

}  // namespace lexibox
