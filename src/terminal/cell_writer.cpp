#include "terminal/cell_writer.h"

#include <cstring>
#include <string_view>

#include "console/utf8.h"

// curses.h defines macros with everyday names, so it comes last.
#include <curses.h>
#include <term.h>

namespace lexibox {

namespace {

// Gaps of unchanged cells longer than this are always crossed by a cursor move.
constexpr int kLongestBridge = 8;

bool flag(const char* name) { return tigetflag(const_cast<char*>(name)) > 0; }

std::string withParameters(const std::string& capability, int first, int second = 0) {
    if (capability.empty()) return {};
    const char* text = tiparm(capability.c_str(), first, second);
    return text == nullptr ? std::string() : std::string(text);
}

// The parameters of a plain ESC [ ... m sequence, so that several join into one.
std::optional<std::string_view> selectGraphicParameters(const std::string& sequence) {
    if (sequence.size() < 3 || sequence.compare(0, 2, "\x1b[") != 0 || sequence.back() != 'm') return std::nullopt;
    std::string_view inside(sequence.data() + 2, sequence.size() - 3);
    for (char character : inside) {
        if ((character < '0' || character > '9') && character != ';') return std::nullopt;
    }
    return inside;
}

bool blank(const Face& face) { return face.glyph == U' '; }

}  // namespace

std::string terminfoString(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    std::string text;
    for (const char* at = value; *at != '\0'; ++at) {
        if (at[0] == '$' && at[1] == '<') {
            if (const char* close = std::strchr(at, '>')) {
                at = close;
                continue;
            }
        }
        text += *at;
    }
    return text;
}

bool CellWriter::prepare(int rowCount, int columnCount) {
    rows_ = rowCount;
    columns_ = columnCount;
    reset_ = terminfoString("sgr0");
    cup_ = terminfoString("cup");
    hpa_ = terminfoString("hpa");
    vpa_ = terminfoString("vpa");
    cuf_ = terminfoString("cuf");
    erase_ = terminfoString("el");
    blink_ = terminfoString("blink");
    bold_ = terminfoString("bold");
    std::string setaf = terminfoString("setaf");
    std::string setab = terminfoString("setab");
    if (reset_.empty() || cup_.empty() || setaf.empty() || setab.empty()) return false;
    // Writing the last cell of a row must leave the cursor there (xenl), or
    // the bottom right corner would scroll the whole screen.
    if (!flag("xenl") && flag("am")) return false;
    for (int colour = 0; colour < 256; ++colour) {
        setForeground_[static_cast<std::size_t>(colour)] = withParameters(setaf, colour);
        setBackground_[static_cast<std::size_t>(colour)] = withParameters(setab, colour);
    }
    eraseInBackground_ = flag("bce") && !erase_.empty();
    // The repeat is used as ECMA-48 has it, and only where the description
    // says the terminal has it in that form.
    canRepeat_ = terminfoString("rep") == "%p1%c\x1b[%p2%{1}%-%db";
    // A reset that ends in ESC [ m can be the 0 at the head of the next
    // colour sequence once the pen is known.
    mergeColours_ = reset_.find("\x1b[m") != std::string::npos;
    shown_.clear();
    return true;
}

void CellWriter::shownByCurses(std::vector<Face> faces) {
    shown_ = std::move(faces);
    pen_ = Pen{};
    row_ = column_ = -1;
    dirty_ = false;
}

std::string CellWriter::moveTo(int row, int column) const {
    if (row == row_ && column == column_) return {};
    std::string best = withParameters(cup_, row, column);
    auto consider = [&](std::string candidate) {
        if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
    };
    // From a known place short of the wrap only: at the right margin the
    // terminals differ in what a relative move does.
    if (row_ >= 0 && column_ >= 0 && column_ < columns_) {
        if (row == row_) {
            consider(withParameters(hpa_, column));
            if (column > column_) consider(withParameters(cuf_, column - column_));
        }
        if (column == column_) consider(withParameters(vpa_, row));
    }
    return best;
}

void CellWriter::penFor(const Face& face, std::string& out) {
    const bool onlyBackground = blank(face);
    std::string parameters;
    auto add = [&](const std::string& sequence) {
        auto inside = mergeColours_ ? selectGraphicParameters(sequence) : std::nullopt;
        if (!inside) {
            out += sequence;
            return;
        }
        if (!parameters.empty()) parameters += ';';
        parameters += *inside;
    };
    bool reset = !pen_.known || (!onlyBackground && ((pen_.blink && !face.blink) || (pen_.bold && !face.bold)));
    if (reset) {
        if (pen_.known && mergeColours_) {
            parameters = "0";
        } else {
            out += reset_;
        }
        pen_ = Pen{true, -1, -1, false, false};
    }
    if (!onlyBackground) {
        if (face.bold && !pen_.bold) add(bold_);
        if (face.blink && !pen_.blink) add(blink_);
        if (face.foreground != pen_.foreground && face.foreground >= 0) {
            add(setForeground_[static_cast<std::size_t>(face.foreground)]);
        }
        pen_.foreground = face.foreground;
        pen_.bold = face.bold;
        pen_.blink = face.blink;
    }
    if (face.background != pen_.background && face.background >= 0) {
        add(setBackground_[static_cast<std::size_t>(face.background)]);
        pen_.background = face.background;
    }
    if (!parameters.empty()) out += "\x1b[" + parameters + "m";
}

void CellWriter::put(const Face& face, std::string& out) {
    penFor(face, out);
    appendUtf8(out, face.glyph);
    if (column_ >= 0) column_ = std::min(column_ + 1, columns_);
}

std::string CellWriter::frame(const std::vector<Face>& faces, std::optional<std::pair<int, int>> cursor) {
    std::string out;
    if (faces.size() != shown_.size()) return out;
    for (int row = 0; row < rows_; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_);
        auto at = [&](int column) -> const Face& { return faces[start + static_cast<std::size_t>(column)]; };
        auto changed = [&](int column) { return !(at(column) == shown_[start + static_cast<std::size_t>(column)]); };
        int column = 0;
        while (column < columns_) {
            if (!changed(column)) {
                ++column;
                continue;
            }
            // Get there: a cursor move, or the unchanged cells on the way
            // written again when that is shorter.
            std::string move = moveTo(row, column);
            if (!move.empty() && row == row_ && column_ >= 0 && column_ < column && column - column_ <= kLongestBridge) {
                Pen pen = pen_;
                int from = column_;
                std::string bridge;
                for (int k = from; k < column; ++k) put(at(k), bridge);
                if (bridge.size() <= move.size()) {
                    out += bridge;
                    move.clear();
                } else {
                    pen_ = pen;
                    column_ = from;
                }
            }
            if (!move.empty()) {
                out += move;
                row_ = row;
                column_ = column;
            }

            // A row that is blank in one colour from here on is one erase.
            const Face& face = at(column);
            if (eraseInBackground_ && blank(face)) {
                int lastChanged = column;
                bool allBlank = true;
                for (int k = column; k < columns_ && allBlank; ++k) {
                    allBlank = at(k) == face;
                    if (changed(k)) lastChanged = k;
                }
                if (allBlank && lastChanged - column + 1 > static_cast<int>(erase_.size())) {
                    penFor(face, out);
                    out += erase_;
                    column = columns_;
                    continue;
                }
            }

            // A run of one glyph: the glyph once and a repeat, when that is shorter.
            int run = 1;
            while (column + run < columns_ && changed(column + run) && at(column + run) == face) ++run;
            put(face, out);
            if (run > 1 && canRepeat_) {
                std::string glyph;
                appendUtf8(glyph, face.glyph);
                std::string repeat = "\x1b[" + std::to_string(run - 1) + "b";
                if (repeat.size() < glyph.size() * static_cast<std::size_t>(run - 1)) {
                    out += repeat;
                    column_ = std::min(column_ + run - 1, columns_);
                    column += run;
                    continue;
                }
            }
            ++column;
            for (int k = 1; k < run; ++k, ++column) put(face, out);
        }
    }
    if (cursor) {
        out += moveTo(cursor->first, cursor->second);
        row_ = cursor->first;
        column_ = cursor->second;
    }
    shown_ = faces;
    if (!out.empty()) dirty_ = true;
    return out;
}

std::string CellWriter::handBack(int row, int column, const std::string& normalColours) {
    std::string out = reset_ + normalColours + withParameters(cup_, row, column);
    pen_ = Pen{};
    row_ = column_ = -1;
    dirty_ = false;
    return out;
}

}  // namespace lexibox
