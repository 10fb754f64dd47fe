#include "console/keyboard.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string_view>
#include <vector>

#include "console/program_end.h"
#include "console/speaker.h"
#include "console/text_screen.h"

namespace lexibox {

namespace {
// How long a read that finds nothing gives the processor away before it
// looks again. A key (or a resize, or a signal) ends the rest at once, so a
// long rest costs no response time, and a game left waiting at the command
// menu or for "any key" wakes the processor only every few seconds.
constexpr Nanos kRest = std::chrono::seconds(10);
// A poll's rest while its caller is still changing the screen between polls
// (the command menu draws its list after its first poll): short, so what it
// draws next is on view at once.
constexpr Nanos kDrawingRest = std::chrono::milliseconds(20);

// The line-entry field.
constexpr std::size_t kLongestEntry = 255;
constexpr std::string_view kRedoMessage = "Redo from start";
// Rows 1-24 scroll up when a line end passes row 24; row 25 never moves.
constexpr int kScrollRows = 24;
}  // namespace

Keyboard::Keyboard(TextScreen& screen, Display& display, KeySource& source, Clock& clock, Speaker& speaker)
    : screen_(screen), display_(display), source_(source), clock_(clock), speaker_(speaker) {}

bool Keyboard::fetch(Nanos timeout) {
    // Every read takes in whatever has arrived, also behind keys still waiting,
    // so a Ctrl-C typed after a long paste ends the program at once instead of
    // after every key before it has been played out. Keys taken in earlier
    // were looked at then.
    std::size_t known = buffer_.size();
    source_.collect(buffer_, buffer_.empty() ? timeout : Nanos{0});
    if (std::any_of(buffer_.begin() + static_cast<std::ptrdiff_t>(known), buffer_.end(),
                    [](const PcKey& pressed) { return !pressed.extended && pressed.code == key::kBreak; })) {
        endProgram();
    }
    return !buffer_.empty();
}

PcKey Keyboard::nextKey() {
    display_.present(screen_);
    while (!fetch(kRest)) {
    }
    PcKey key = buffer_.front();
    buffer_.pop_front();
    return key;
}

std::string Keyboard::waitKey() {
    PcKey key = nextKey();
    return std::string(1, key.extended ? '\0' : static_cast<char>(key.code));
}

std::string Keyboard::pollKey() {
    display_.present(screen_);
    bool unchanged = screen_.shown() == lastPolled_;
    if (!unchanged) lastPolled_ = screen_.shown();
    if (!fetch(Nanos{0}) && !fetch(unchanged ? kRest : kDrawingRest)) return {};
    PcKey key = buffer_.front();
    buffer_.pop_front();
    if (key.extended) return std::string{'\0', static_cast<char>(key.code)};
    return std::string(1, static_cast<char>(key.code));
}

void Keyboard::waitKeyFor(int seconds) {
    display_.present(screen_);
    Nanos deadline = clock_.now() + ticksToDuration(std::round(seconds * kTicksPerSecond));
    while (!fetch(Nanos{0})) {
        Nanos now = clock_.now();
        if (now >= deadline) return;
        if (fetch(deadline - now)) return;
    }
}

namespace {

// F1-F10 plain, shifted, with Ctrl and with Alt, then F11 and F12 in the same four forms.
bool isFunctionKey(int scanCode) {
    return (scanCode >= 59 && scanCode <= 68) || (scanCode >= 84 && scanCode <= 113) ||
           (scanCode >= 133 && scanCode <= 140);
}

struct Place {
    int row = 1;
    int column = 1;
};

// One entry of the line-entry field. The screen keeps no record of where the
// field's characters went, so the entry remembers the cell of every character
// it has ever shown; edits redraw from the changed character to the farthest
// cell ever used, which leaves a blank wherever a removed character was.
class LineEntry {
public:
    LineEntry(TextScreen& screen, Speaker& speaker) : screen_(screen), speaker_(speaker) {
        // A prompt that filled column 80 leaves the cursor behind it; the
        // field then begins on the next row, where its first character would go.
        if (screen_.cursorRawColumn() > kColumns) screen_.writeLine("");
        start_ = Place{screen_.cursorRow(), screen_.cursorColumn()};
    }

    // Applies one key; true when it ends the entry.
    bool apply(const PcKey& key) {
        if (key.extended) {
            applyExtended(key.code);
            return false;
        }
        switch (key.code) {
            case key::kEnter: return true;
            case key::kEscape:
                text_.clear();
                position_ = 0;
                redrawFrom(0);
                return false;
            case key::kBackspace:
                if (position_ > 0) {
                    --position_;
                    text_.erase(position_, 1);
                    redrawFrom(position_);
                }
                return false;
            default:
                if (key.code >= 1 && key.code <= 255) type(static_cast<char>(key.code));
                return false;
        }
    }

    // Puts the screen's cursor on the edit position, for the display to show.
    void placeCursor() {
        Place place = position_ < cells_.size() ? cells_[position_] : placeAfterEnd();
        screen_.moveTo(std::clamp(place.row, 1, kRows), place.column);
    }

    // The line end after Enter, from behind the entry's last character.
    void finish() {
        if (text_.empty()) {
            screen_.moveTo(start_.row, start_.column);
        } else {
            std::size_t last = text_.size() - 1;
            screen_.moveTo(std::max(cells_[last].row, 1), cells_[last].column);
            screen_.write(std::string(1, text_[last]));
        }
        screen_.writeLine("");
    }

    const std::string& text() const { return text_; }
    bool inserting() const { return insert_; }

private:
    void applyExtended(int scanCode) {
        switch (scanCode) {
            case scan::Left:
                if (position_ > 0) --position_;
                break;
            case scan::Right:
                if (position_ < text_.size()) {
                    ++position_;
                } else if (text_.size() >= kLongestEntry) {
                    speaker_.beep();
                } else {
                    text_ += ' ';
                    redrawFrom(position_);
                    ++position_;
                }
                break;
            case scan::Home: position_ = 0; break;
            case scan::End: position_ = text_.size(); break;
            case scan::Insert: insert_ = !insert_; break;
            case scan::Delete:
                if (position_ < text_.size()) {
                    text_.erase(position_, 1);
                    redrawFrom(position_);
                }
                break;
            default:
                if (!isFunctionKey(scanCode)) speaker_.beep();
                break;
        }
    }

    void type(char character) {
        if (!insert_ && position_ < text_.size()) {
            text_[position_] = character;
            redrawFrom(position_, position_ + 1);
        } else if (text_.size() >= kLongestEntry) {
            speaker_.beep();
            return;
        } else {
            text_.insert(position_, 1, character);
            redrawFrom(position_);
        }
        ++position_;
    }

    char shownAt(std::size_t index) const { return index < text_.size() ? text_[index] : ' '; }

    void redrawFrom(std::size_t first, std::size_t last = std::string::npos) {
        std::size_t end = std::min(std::max(text_.size(), cells_.size()), last);
        for (std::size_t index = first; index < end; ++index) {
            if (index < cells_.size())
                drawAt(cells_[index], shownAt(index));
            else
                extend(shownAt(index));
        }
    }

    void drawAt(Place place, char character) {
        if (place.row < 1) return;  // scrolled off the top
        screen_.moveTo(place.row, place.column);
        screen_.write(std::string(1, character));
    }

    // Shows a character in the cell after the farthest one used, wrapping and
    // scrolling as `write` does, and follows the field up when the screen scrolls.
    void extend(char character) {
        if (cells_.empty()) {
            screen_.moveTo(start_.row, start_.column);
            screen_.write(std::string(1, character));
        } else {
            Place last = cells_.back();
            // Writing the last character again leaves the cursor behind it,
            // even behind column 80, so the next one wraps as a write would.
            drawAt(last, shownAt(cells_.size() - 1));
            screen_.write(std::string(1, character));
            if (last.column == kColumns && last.row >= kScrollRows) followScroll();
        }
        cells_.push_back(Place{screen_.cursorRow(), screen_.cursorRawColumn() - 1});
    }

    void followScroll() {
        for (Place& place : cells_)
            if (place.row <= kScrollRows) --place.row;
        if (start_.row <= kScrollRows) --start_.row;
    }

    Place placeAfterEnd() const {
        if (cells_.empty()) return start_;
        Place last = cells_.back();
        if (last.column < kColumns) return Place{last.row, last.column + 1};
        if (last.row < kScrollRows) return Place{last.row + 1, 1};
        // The next character will scroll the screen first; until then the
        // cursor waits on the last cell.
        return last;
    }

    TextScreen& screen_;
    Speaker& speaker_;
    Place start_;
    std::vector<Place> cells_;
    std::string text_;
    std::size_t position_ = 0;
    bool insert_ = false;
};

// Hides the cursor however the entry ends, also when the break key ends the program.
class VisibleCursor {
public:
    explicit VisibleCursor(TextScreen& screen) : screen_(screen) {}
    ~VisibleCursor() { screen_.setCursorVisible(false); }
    void show(bool insertShape) { screen_.setCursorVisible(true, insertShape); }

private:
    TextScreen& screen_;
};

}  // namespace

std::string Keyboard::readLine() {
    for (;;) {
        LineEntry entry(screen_, speaker_);
        {
            VisibleCursor cursor(screen_);
            for (;;) {
                entry.placeCursor();
                cursor.show(entry.inserting());
                if (entry.apply(nextKey())) break;
            }
        }
        entry.finish();
        DataField field = parseDataField(entry.text());
        if (field.accepted) return field.value;
        screen_.writeLine("");
        screen_.writeLine(kRedoMessage);
    }
}

DataField parseDataField(const std::string& line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos) return DataField{true, ""};
    std::string value;
    if (line[at] == '"') {
        std::size_t closing = line.find('"', at + 1);
        if (closing == std::string::npos) return DataField{true, line.substr(at + 1)};
        value = line.substr(at + 1, closing - at - 1);
        at = closing + 1;
    } else {
        std::size_t comma = line.find(',', at);
        value = line.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        value.erase(value.find_last_not_of(' ') + 1);
        at = comma;
    }
    if (at != std::string::npos) at = line.find_first_not_of(' ', at);
    return DataField{at == std::string::npos, value};
}

}  // namespace lexibox
