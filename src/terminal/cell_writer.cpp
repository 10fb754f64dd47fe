#include "terminal/cell_writer.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "console/utf8.h"

namespace lexibox {

namespace {

// Gaps of unchanged cells longer than this are always crossed by a cursor move.
constexpr int kLongestBridge = 8;

// The parameters of a plain ESC [ ... m sequence, so that several join into one.
std::optional<std::string_view> graphicParameters(std::string_view sequence) {
    if (sequence.size() < 3 || sequence.substr(0, 2) != "\x1b[" || sequence.back() != 'm') return std::nullopt;
    std::string_view inside = sequence.substr(2, sequence.size() - 3);
    for (char character : inside) {
        if ((character < '0' || character > '9') && character != ';') return std::nullopt;
    }
    return inside;
}

// What curses draws for a line-drawing glyph the terminal's set lacks.
char plainLineGlyph(char32_t letter) {
    switch (letter) {
        case 'q': return '-';
        case 'x': return '|';
        case 'a': return ':';
        case 'f': return '\'';
        case 'g': case '0': return '#';
        case '~': return 'o';
        case ',': case 'y': return '<';
        case '+': case 'z': return '>';
        case '.': return 'v';
        case '-': return '^';
        case '{': return '*';
        case '}': return 'f';
        default: return '+';
    }
}

bool blank(const Face& face) { return face.glyph == U' ' && !face.lineDrawing; }

// The VT100 line-drawing letter of the characters a terminal shows for it.
char lineLetterOf(char32_t glyph) {
    switch (glyph) {
        case U'\u2500': return 'q';
        case U'\u2502': return 'x';
        case U'\u250C': return 'l';
        case U'\u2510': return 'k';
        case U'\u2514': return 'm';
        case U'\u2518': return 'j';
        case U'\u251C': return 't';
        case U'\u2524': return 'u';
        case U'\u252C': return 'w';
        case U'\u2534': return 'v';
        case U'\u253C': return 'n';
        default: return '\0';
    }
}

// The reset of the pen, which leaves the line-drawing set too: with its end
// after it where the reset does not hold one.
std::string penReset(const TerminalDescription& terminal) {
    if (terminal.lineDrawingOff.empty() || terminal.reset.find(terminal.lineDrawingOff) != std::string::npos) {
        return terminal.reset;
    }
    return terminal.reset + terminal.lineDrawingOff;
}

std::string shortest(std::initializer_list<std::optional<std::string>> candidates) {
    std::optional<std::string> best;
    for (const auto& candidate : candidates) {
        if (candidate && (!best || candidate->size() < best->size())) best = candidate;
    }
    return best.value_or(std::string());
}

}  // namespace

CellWriter::CellWriter(TerminalDescription terminal, bool unicode)
    : terminal_(std::move(terminal)), unicode_(unicode) {
    // A reset that holds ESC [ m can be the 0 at the head of the next colour
    // sequence once the pen is known.
    mergeable_ = terminal_.reset.find("\x1b[m") != std::string::npos ||
                 terminal_.reset.find("\x1b[0m") != std::string::npos;
    const std::string& letters = terminal_.lineDrawingLetters;
    if (!terminal_.lineDrawingOn.empty()) {
        for (std::size_t at = 0; at + 1 < letters.size(); at += 2) {
            auto letter = static_cast<unsigned char>(letters[at]);
            auto own = static_cast<unsigned char>(letters[at + 1]);
            if (letter < 128 && own > 32 && own < 127) lineLetters_[letter] = static_cast<char>(own);
        }
    }
    // The single lines are one byte each from the line-drawing set, where the
    // set shows the very same characters as UTF-8 would; terminals that say
    // they ignore the set in UTF-8 (U8) get UTF-8.
    shortLines_ = unicode_ && !terminal_.lineDrawingOffInUtf8 && lineLetters_['q'] == 'q';
    // A terminal of ECMA-48 colours takes ECMA-48's ends of bold, blink and
    // reverse too, which keep the colours where a reset would lose them.
    attributeEnds_ = mergeable_ && terminal_.colours >= 8 && terminal_.bold == "\x1b[1m" &&
                     terminal_.blink == "\x1b[5m" && (terminal_.reverse.empty() || terminal_.reverse == "\x1b[7m");
}

Face CellWriter::asSent(const Face& face, bool lineSetOn, int run) const {
    if (!shortLines_ || face.lineDrawing) return face;
    const char letter = lineLetterOf(face.glyph);
    // Into the set and out of it costs more than a glyph or two saves.
    if (letter == '\0' || lineLetters_[static_cast<unsigned char>(letter)] != letter || (!lineSetOn && run < 3)) {
        return face;
    }
    Face sent = face;
    sent.glyph = static_cast<unsigned char>(letter);
    sent.lineDrawing = true;
    return sent;
}

void CellWriter::forget() {
    known_ = false;
    state_ = State{};
    visibility_ = -1;
    shape_ = -1;
}

std::string CellWriter::giveBackBytes(const TerminalDescription& terminal) {
    std::string bytes = penReset(terminal) + terminal.normalColours + terminal.cursorNormal;
    if (terminal.autoMargins && !terminal.wrapGlitch) bytes += terminal.marginsOn;
    return bytes;
}

std::string CellWriter::cursorShapeReset() const {
    return terminal_.cursorStyle.empty() ? std::string() : withParameters(terminal_.cursorStyle, 0);
}

std::string CellWriter::moveTo(const Place& from, int row, int column) const {
    if (from.row == row && from.column == column) return {};
    std::string best = withParameters(terminal_.cursorAddress, row, column);
    if (!from.known()) return best;
    auto times = [](const std::string& one, const std::string& many, int count) -> std::optional<std::string> {
        if (count == 1 && !one.empty()) return one;
        if (!many.empty()) return withParameters(many, count);
        if (!one.empty() && count <= 4) {
            std::string repeated;
            for (int k = 0; k < count; ++k) repeated += one;
            return repeated;
        }
        return std::nullopt;
    };
    auto horizontal = [&](int start) -> std::optional<std::string> {
        if (start == column) return std::string();
        std::optional<std::string> absolute;
        if (!terminal_.column.empty()) absolute = withParameters(terminal_.column, column);
        std::optional<std::string> fromLeft;
        if (!terminal_.carriageReturn.empty()) {
            if (column == 0) {
                fromLeft = terminal_.carriageReturn;
            } else if (auto on = times(terminal_.rightOne, terminal_.right, column)) {
                fromLeft = terminal_.carriageReturn + *on;
            }
        }
        std::optional<std::string> relative;
        if (column > start) relative = times(terminal_.rightOne, terminal_.right, column - start);
        if (column < start) relative = times(terminal_.leftOne, terminal_.left, start - column);
        std::string found = shortest({absolute, fromLeft, relative});
        if (found.empty()) return std::nullopt;
        return found;
    };
    auto vertical = [&](int start) -> std::optional<std::string> {
        if (start == row) return std::string();
        std::optional<std::string> absolute;
        if (!terminal_.row.empty()) absolute = withParameters(terminal_.row, row);
        std::optional<std::string> relative;
        if (row > start) relative = times(terminal_.downOne, terminal_.down, row - start);
        if (row < start) relative = times(terminal_.upOne, terminal_.up, start - row);
        std::string found = shortest({absolute, relative});
        if (found.empty()) return std::nullopt;
        return found;
    };
    auto consider = [&](std::optional<std::string> first, std::optional<std::string> second) {
        if (first && second && first->size() + second->size() < best.size()) best = *first + *second;
    };
    if (from.column < shown_.windowColumns) {
        consider(vertical(from.row), horizontal(from.column));
    } else if (!terminal_.carriageReturn.empty()) {
        // At the right margin the terminals differ in what a relative move
        // does; a carriage return puts every one of them back at the left.
        std::optional<std::string> back = terminal_.carriageReturn;
        auto down = vertical(from.row);
        if (down) consider(*back + *down, horizontal(0));
    }
    return best;
}

void CellWriter::penFor(State& state, const Face& face, std::string& out) const {
    const bool inkShows = !blank(face) || face.reverse;
    // The pen for `face` from `pen`, ending attributes with a reset or, where
    // the terminal has them, with ECMA-48's own ends of each (22, 25, 27).
    auto build = [&](Pen pen, bool ends, std::string& bytes) {
        std::string parameters;
        auto add = [&](std::string_view sequence) {
            auto inside = mergeable_ ? graphicParameters(sequence) : std::nullopt;
            if (!inside) {
                bytes += sequence;
                return;
            }
            if (!parameters.empty()) parameters += ';';
            parameters += *inside;
        };
        const bool endBlink = pen.blink && !face.blink;
        const bool endReverse = pen.reverse && !face.reverse;
        const bool endBold = inkShows && pen.bold && !face.bold;
        const bool toDefault = (inkShows && face.foreground < 0 && pen.foreground >= 0) ||
                               (face.background < 0 && pen.background >= 0);
        if (!pen.known || toDefault || ((endBlink || endReverse || endBold) && !ends)) {
            if (pen.known && mergeable_) {
                parameters = "0";
            } else {
                bytes += penReset(terminal_);
                pen.lineDrawing = false;
            }
            const bool lineDrawing = pen.lineDrawing;
            pen = Pen{};
            pen.known = true;
            pen.lineDrawing = lineDrawing;
        } else {
            if (endBold) add("\x1b[22m");
            if (endBlink) add("\x1b[25m");
            if (endReverse) add("\x1b[27m");
            pen.bold = pen.bold && !endBold;
            pen.blink = pen.blink && !endBlink;
            pen.reverse = pen.reverse && !endReverse;
        }
        if (inkShows && face.bold && !pen.bold) {
            add(terminal_.bold);
            pen.bold = true;
        }
        if (face.blink && !pen.blink) {
            add(terminal_.blink);
            pen.blink = true;
        }
        if (face.reverse && !pen.reverse) {
            add(terminal_.reverse);
            pen.reverse = true;
        }
        if (inkShows && face.foreground >= 0 && face.foreground != pen.foreground) {
            add(terminal_.foreground[static_cast<std::size_t>(face.foreground)]);
            pen.foreground = face.foreground;
        }
        if (face.background >= 0 && face.background != pen.background) {
            add(terminal_.background[static_cast<std::size_t>(face.background)]);
            pen.background = face.background;
        }
        if (!parameters.empty()) bytes += "\x1b[" + parameters + "m";
        return pen;
    };
    std::string bytes;
    Pen pen = build(state.pen, false, bytes);
    if (attributeEnds_ && state.pen.known) {
        std::string ended;
        Pen endedPen = build(state.pen, true, ended);
        if (ended.size() < bytes.size()) {
            bytes = std::move(ended);
            pen = endedPen;
        }
    }
    out += bytes;
    state.pen = pen;
    // A blank is a blank in either set.
    const bool lineSet = face.lineDrawing && face.glyph < 128 && lineLetters_[face.glyph] != 0;
    if (!blank(face) && lineSet != state.pen.lineDrawing) {
        out += lineSet ? terminal_.lineDrawingOn : terminal_.lineDrawingOff;
        state.pen.lineDrawing = lineSet;
    }
}

void CellWriter::glyphBytes(const Face& face, std::string& out) const {
    const char32_t glyph = face.glyph;
    if (face.lineDrawing) {
        char own = glyph < 128 ? lineLetters_[glyph] : '\0';
        out += own != '\0' ? own : plainLineGlyph(glyph);
        return;
    }
    // Nothing goes out as a control character, C0, DEL or C1, whatever a cell holds.
    if (glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) {
        out += '?';
        return;
    }
    if (glyph < 0x80) {
        out += static_cast<char>(glyph);
        return;
    }
    if (unicode_) {
        appendUtf8(out, glyph);
        return;
    }
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(glyph), &state);
    bool printable = length != static_cast<std::size_t>(-1) && length > 0;
    for (std::size_t k = 0; printable && k < length; ++k) {
        auto byte = static_cast<unsigned char>(bytes[k]);
        printable = byte >= 0x20 && (byte < 0x7F || byte >= 0xA0);
    }
    if (printable) {
        out.append(bytes, length);
    } else {
        out += '?';
    }
}

void CellWriter::put(State& state, const Face& face, std::string& out) const {
    penFor(state, face, out);
    glyphBytes(face, out);
    if (state.at.known()) state.at.column = std::min(state.at.column + 1, shown_.windowColumns);
}

bool CellWriter::erasable(const Face& face) const {
    if (!blank(face) || face.blink || face.reverse || face.bold) return false;
    // Without bce an erase leaves the terminal's own background.
    return terminal_.backgroundErase || face.background < 0;
}

std::string CellWriter::spanBytes(State& state, int windowRow, int left, const Face* target, const Face* shown,
                                  int count) const {
    std::string out;
    const bool lastRow = windowRow == shown_.windowRows - 1;
    // Writing the bottom right cell would scroll a terminal that wraps at once.
    const bool cornerScrolls = lastRow && terminal_.autoMargins && !terminal_.wrapGlitch &&
                               terminal_.marginsOff.empty();
    int at = 0;
    while (at < count) {
        if (target[at] == shown[at] || (cornerScrolls && left + at == shown_.windowColumns - 1)) {
            ++at;
            continue;
        }
        const int column = left + at;
        // Get there: a cursor move, or the unchanged cells on the way written
        // again when that is shorter.
        std::string move = moveTo(state.at, windowRow, column);
        if (!move.empty() && state.at.row == windowRow && state.at.column >= left && state.at.column < column &&
            column - state.at.column <= kLongestBridge) {
            State trial = state;
            std::string bridge;
            for (int k = state.at.column - left; k < at; ++k) put(trial, target[k], bridge);
            if (bridge.size() <= move.size()) {
                out += bridge;
                state = trial;
                move.clear();
            }
        }
        if (!move.empty()) {
            out += move;
            state.at = Place{windowRow, column};
        }

        // The run of one face from here to the last of its cells that changed.
        const Face& face = target[at];
        int run = 1;
        for (int k = at + 1; k < count && target[k] == face; ++k) {
            if (!(shown[k] == face) && !(cornerScrolls && left + k == shown_.windowColumns - 1)) run = k - at + 1;
        }
        State written = state;
        std::string best;
        // The single lines from here on, of any kind: a corner before its
        // line goes into the line-drawing set with it.
        int lines = 0;
        while (at + lines < count && shortLines_ && !target[at + lines].lineDrawing &&
               lineLetterOf(target[at + lines].glyph) != '\0') {
            ++lines;
        }
        const Face sent = asSent(face, state.pen.lineDrawing, std::max(run, lines));
        for (int k = 0; k < run; ++k) put(written, sent, best);
        if (run > 1 && !terminal_.eraseCharacters.empty() && erasable(face)) {
            // The erase leaves the cursor where it is; the move on counts too.
            State erased = state;
            std::string bytes;
            penFor(erased, face, bytes);
            bytes += withParameters(terminal_.eraseCharacters, run);
            std::size_t onward = at + run < count ? moveTo(erased.at, windowRow, column + run).size() : 0;
            if (bytes.size() + onward < best.size()) {
                best = std::move(bytes);
                written = erased;
            }
        }
        out += best;
        state = written;
        at += run;
    }
    return out;
}

std::optional<std::string> CellWriter::erasedRowBytes(State& state, int windowRow, int left, const Face* target,
                                                      const Face* shown, int count, bool reachesRightEdge) const {
    if (terminal_.eraseLine.empty()) return std::nullopt;
    int first = 0;
    while (first < count && target[first] == shown[first]) ++first;
    // The commonest blank from there on, if the erase can make it.
    const std::optional<Face> common = commonestBlank(target + first, target + count);
    // The erase runs to the window's edge, over the margin if there is one.
    if (!common || !(reachesRightEdge || *common == shown_.margin)) return std::nullopt;
    std::string bytes = moveTo(state.at, windowRow, left + first);
    state.at = Place{windowRow, left + first};
    penFor(state, *common, bytes);
    bytes += terminal_.eraseLine;
    std::vector<Face> after(shown, shown + count);
    std::fill(after.begin() + first, after.end(), *common);
    bytes += spanBytes(state, windowRow, left, target, after.data(), count);
    return bytes;
}

std::string CellWriter::rowBytes(State& state, int windowRow, int left, const Face* target, const Face* shown,
                                 int count, bool reachesRightEdge) const {
    State plain = state;
    std::string best = spanBytes(plain, windowRow, left, target, shown, count);
    State chosen = plain;
    if (!best.empty()) {
        State erased = state;
        std::optional<std::string> bytes = erasedRowBytes(erased, windowRow, left, target, shown, count, reachesRightEdge);
        if (bytes && bytes->size() < best.size()) {
            best = std::move(*bytes);
            chosen = erased;
        }
    }
    state = chosen;
    return best;
}

void CellWriter::clearTo(State& state, const Face& face, std::string& out) const {
    penFor(state, face, out);
    out += terminal_.clear.empty() ? withParameters(terminal_.cursorAddress, 0, 0) + "\x1b[J" : terminal_.clear;
    state.at = Place{0, 0};
}

void CellWriter::paintMargins(State& state, const Frame& frame, std::string& out) const {
    const Face unknown{U'\0'};
    auto paint = [&](int row, int first, int count) {
        if (count <= 0) return;
        std::vector<Face> target(static_cast<std::size_t>(count), frame.margin);
        std::vector<Face> shown(static_cast<std::size_t>(count), unknown);
        out += spanBytes(state, row, first, target.data(), shown.data(), count);
    };
    for (int row = 0; row < frame.windowRows; ++row) {
        if (row < frame.top || row >= frame.top + frame.rows) {
            paint(row, 0, frame.windowColumns);
        } else {
            paint(row, 0, frame.left);
            paint(row, frame.left + frame.columns, frame.windowColumns - frame.left - frame.columns);
        }
    }
}

std::optional<Face> CellWriter::commonestBlank(const Face* first, const Face* last) const {
    std::map<std::pair<short, short>, int> blanks;
    for (const Face* face = first; face != last; ++face) {
        if (erasable(*face)) ++blanks[{face->background, face->foreground}];
    }
    auto most = std::max_element(blanks.begin(), blanks.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == blanks.end()) return std::nullopt;
    Face face;
    face.background = most->first.first;
    face.foreground = most->first.second;
    return face;
}

Face CellWriter::commonBlank(const Frame& frame) const {
    const Face* cells = frame.cells.data();
    return commonestBlank(cells, cells + frame.cells.size()).value_or(Face{});
}

std::string CellWriter::cursorBytes(State& state, const CursorLook& cursor) {
    std::string out;
    // Overwrite shows an underline, insert a block, as on the PC; without
    // cursor styles, the terminal's normal and very visible cursors.
    int wanted = 0;
    if (cursor.visible) {
        wanted = terminal_.cursorStyle.empty() && cursor.insert && !terminal_.cursorVisible.empty() ? 2 : 1;
        out += moveTo(state.at, cursor.row, cursor.column);
        state.at = Place{cursor.row, cursor.column};
    }
    if (wanted != visibility_) {
        if (wanted == 0) {
            out += terminal_.cursorHidden;
        } else {
            out += terminal_.cursorNormal;
            if (wanted == 2) out += terminal_.cursorVisible;
        }
        visibility_ = wanted;
    }
    if (cursor.visible && !terminal_.cursorStyle.empty()) {
        const int shape = cursor.insert ? 1 : 3;
        if (shape != shape_) {
            out += withParameters(terminal_.cursorStyle, shape);
            shape_ = shape;
            shaped_ = true;
        }
    }
    return out;
}

std::string CellWriter::cellsBytes(State& state, const Frame& frame, const std::vector<Face>& shown) const {
    // The changed cells in pieces: runs of a row, joined across gaps short
    // enough to be written again on the way, or a whole row's rest where an
    // erase pays.
    struct Piece {
        int row;
        int first;
        int count;
        bool erases;
    };
    std::vector<Piece> pieces;
    const bool reachesRightEdge = frame.left + frame.columns == frame.windowColumns;
    for (int row = 0; row < frame.rows; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.columns);
        const Face* target = &frame.cells[start];
        const Face* was = &shown[start];
        int column = 0;
        std::vector<Piece> ofRow;
        while (column < frame.columns) {
            if (target[column] == was[column]) {
                ++column;
                continue;
            }
            int last = column;
            for (int k = column + 1; k < frame.columns && k - last <= kLongestBridge; ++k) {
                if (!(target[k] == was[k])) last = k;
            }
            ofRow.push_back(Piece{row, column, last - column + 1, false});
            column = last + 1;
        }
        if (ofRow.empty()) continue;
        if (!terminal_.eraseLine.empty()) {
            // Whether an erase of the row's rest pays, from the state now.
            State plain = state;
            const std::string alone = spanBytes(plain, frame.top + row, frame.left, target, was, frame.columns);
            State erased = state;
            const std::optional<std::string> withErase =
                alone.empty() ? std::nullopt
                              : erasedRowBytes(erased, frame.top + row, frame.left, target, was, frame.columns,
                                               reachesRightEdge);
            if (withErase && withErase->size() < alone.size()) {
                ofRow.assign(1, Piece{row, ofRow.front().first, frame.columns - ofRow.front().first, true});
            }
        }
        pieces.insert(pieces.end(), ofRow.begin(), ofRow.end());
    }

    // Each piece in turn, the one cheapest to reach from where the last ended
    // first: its move and its colours.
    std::string out;
    std::vector<bool> done(pieces.size(), false);
    for (std::size_t left = pieces.size(); left > 0; --left) {
        std::size_t best = pieces.size();
        std::size_t bestCost = 0;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (done[k]) continue;
            const Piece& piece = pieces[k];
            const std::size_t cell = static_cast<std::size_t>(piece.row * frame.columns + piece.first);
            State trial = state;
            std::string start = moveTo(trial.at, frame.top + piece.row, frame.left + piece.first);
            penFor(trial, frame.cells[cell], start);
            if (best == pieces.size() || start.size() < bestCost) {
                best = k;
                bestCost = start.size();
            }
        }
        done[best] = true;
        const Piece& piece = pieces[best];
        const std::size_t start = static_cast<std::size_t>(piece.row) * static_cast<std::size_t>(frame.columns);
        if (piece.erases) {
            out += rowBytes(state, frame.top + piece.row, frame.left, &frame.cells[start], &shown[start],
                            frame.columns, reachesRightEdge);
        } else {
            const std::size_t from = start + static_cast<std::size_t>(piece.first);
            out += spanBytes(state, frame.top + piece.row, frame.left + piece.first, &frame.cells[from], &shown[from],
                             piece.count);
        }
    }
    return out;
}

std::string CellWriter::frame(const Frame& frame) {
    std::string out;
    State state = state_;
    const bool margins = frame.rows < frame.windowRows || frame.columns < frame.windowColumns;
    const bool sameGeometry = known_ && shown_.windowRows == frame.windowRows &&
                              shown_.windowColumns == frame.windowColumns && shown_.top == frame.top &&
                              shown_.left == frame.left && shown_.rows == frame.rows &&
                              shown_.columns == frame.columns && shown_.margin == frame.margin;
    const std::size_t cellCount = static_cast<std::size_t>(frame.rows) * static_cast<std::size_t>(frame.columns);
    bool drawn = false;
    if (!sameGeometry) {
        shown_.windowRows = frame.windowRows;
        shown_.windowColumns = frame.windowColumns;
        shown_.top = frame.top;
        shown_.left = frame.left;
        shown_.rows = frame.rows;
        shown_.columns = frame.columns;
        shown_.margin = frame.margin;
        // Cleared in the margin's colour, or else the page's commonest, where
        // the terminal clears in colour at all.
        Face cleared;
        if (margins && erasable(frame.margin)) {
            cleared = frame.margin;
        } else if (!margins) {
            cleared = commonBlank(frame);
        }
        if (terminal_.autoMargins && !terminal_.wrapGlitch && !terminal_.marginsOff.empty()) {
            out += terminal_.marginsOff;
        }
        state.pen = Pen{};
        clearTo(state, cleared, out);
        shown_.cells.assign(cellCount, cleared);
        if (margins && !(cleared == frame.margin)) paintMargins(state, frame, out);
        known_ = true;
    } else if (terminal_.backgroundErase && !terminal_.clear.empty() && !margins) {
        // A screen that changes nearly all over may be cheaper cleared in its
        // commonest blank and drawn again.
        std::size_t changed = 0;
        for (std::size_t k = 0; k < cellCount; ++k) changed += frame.cells[k] == shown_.cells[k] ? 0U : 1U;
        if (changed * 4 > cellCount) {
            const Face cleared = commonBlank(frame);
            State fresh = state;
            std::string redrawn;
            clearTo(fresh, cleared, redrawn);
            const std::vector<Face> blankCells(cellCount, cleared);
            redrawn += cellsBytes(fresh, frame, blankCells);
            State kept = state;
            std::string difference = cellsBytes(kept, frame, shown_.cells);
            const bool redraw = redrawn.size() < difference.size();
            out += redraw ? redrawn : difference;
            state = redraw ? fresh : kept;
            drawn = true;
        }
    }
    if (!drawn) out += cellsBytes(state, frame, shown_.cells);
    shown_.cells = frame.cells;
    out += cursorBytes(state, frame.cursor);
    state_ = state;
    return out;
}

std::string CellWriter::leave() {
    std::string out;
    if (shaped_) out += cursorShapeReset();
    if (known_ && terminal_.leaveScreen.empty()) {
        // Without a screen of its own the game's last screen stays; the
        // shell goes on below it.
        out += moveTo(state_.at, shown_.windowRows - 1, 0);
    }
    out += giveBackBytes(terminal_);
    forget();
    shaped_ = false;
    return out;
}

}  // namespace lexibox
