#include "web/page_devices.h"

#include <emscripten.h>

#include <cmath>

#include "console/pc_keys.h"

namespace lexibox {

// The page's script keeps its state in `lexiboxPage` (lexibox_page.js).
EM_JS(void, pagePaint, (const std::uint16_t* cells, int cursorRow, int cursorColumn, int cursorShape), {
    lexiboxPage.paint(HEAPU16.subarray(cells >> 1, (cells >> 1) + 2000), cursorRow, cursorColumn, cursorShape);
});
EM_JS(void, pageBell, (), { lexiboxPage.bell(); });
EM_JS(int, pageTakeKey, (), { return lexiboxPage.takeKey(); });
EM_JS(void, pageExpect, (const char* asks, int player, const char* named, int length), {
    lexiboxPage.expect({ asks: UTF8ToString(asks), player: player, named: UTF8ToString(named), length: length });
});
EM_ASYNC_JS(void, pageWaitForKey, (double milliseconds), { await lexiboxPage.waitForKey(milliseconds); });
EM_JS(void, pageTone, (double frequency, double startMilliseconds, double endMilliseconds), {
    lexiboxPage.tone(frequency, startMilliseconds, endMilliseconds);
});
EM_ASYNC_JS(void, pageSleepUntil, (double milliseconds), { await lexiboxPage.sleepUntil(milliseconds); });
EM_JS(double, pageNow, (), { return performance.now(); });
EM_JS(double, pageGameNow, (), { return lexiboxPage.gameNow(); });
EM_JS(double, pageSecondsSinceMidnight, (), {
    const now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() + now.getMilliseconds() / 1000;
});

namespace {
// An extended key comes from the script as its scan code plus this flag.
constexpr int kExtendedFlag = 0x100;

constexpr PcKey extended(int scanCode) { return PcKey{scanCode, true}; }

constexpr PageNamedKey kNamedKeys[] = {
    {"Enter", {key::kEnter, false}},
    {"Backspace", {key::kBackspace, false}},
    {"Tab", {'\t', false}},
    {"Escape", {key::kEscape, false}},
    {"Control+c", {key::kBreak, false}},
    {"Shift+Tab", extended(scan::ShiftTab)},
    {"Home", extended(scan::Home)},
    {"ArrowUp", extended(scan::Up)},
    {"PageUp", extended(scan::PageUp)},
    {"ArrowLeft", extended(scan::Left)},
    {"ArrowRight", extended(scan::Right)},
    {"End", extended(scan::End)},
    {"ArrowDown", extended(scan::Down)},
    {"PageDown", extended(scan::PageDown)},
    {"Insert", extended(scan::Insert)},
    {"Delete", extended(scan::Delete)},
    {"F1", extended(scan::F1)},
    {"F2", extended(scan::F1 + 1)},
    {"F3", extended(scan::F1 + 2)},
    {"F4", extended(scan::F1 + 3)},
    {"F5", extended(scan::F1 + 4)},
    {"F6", extended(scan::F1 + 5)},
    {"F7", extended(scan::F1 + 6)},
    {"F8", extended(scan::F1 + 7)},
    {"F9", extended(scan::F1 + 8)},
    {"F10", extended(scan::F10)},
    {"F11", extended(scan::F11)},
    {"F12", extended(scan::F12)},
    {"Shift+F1", extended(scan::ShiftF1)},
    {"Shift+F2", extended(scan::ShiftF1 + 1)},
    {"Shift+F3", extended(scan::ShiftF1 + 2)},
    {"Shift+F4", extended(scan::ShiftF1 + 3)},
    {"Shift+F5", extended(scan::ShiftF1 + 4)},
    {"Shift+F6", extended(scan::ShiftF1 + 5)},
    {"Shift+F7", extended(scan::ShiftF1 + 6)},
    {"Shift+F8", extended(scan::ShiftF1 + 7)},
    {"Shift+F9", extended(scan::ShiftF1 + 8)},
    {"Shift+F10", extended(scan::ShiftF1 + 9)},
    {"Shift+F11", extended(scan::ShiftF11)},
    {"Shift+F12", extended(scan::ShiftF11 + 1)},
};

// The page's script names what is asked as the console does.
const char* askedName(KeyRequest::Asks asks) {
    switch (asks) {
        case KeyRequest::Asks::AnyKey: return "AnyKey";
        case KeyRequest::Asks::Instructions: return "Instructions";
        case KeyRequest::Asks::Sound: return "Sound";
        case KeyRequest::Asks::CommandMenu: return "CommandMenu";
        case KeyRequest::Asks::Letter: return "Letter";
        case KeyRequest::Asks::Rounds: return "Rounds";
        case KeyRequest::Asks::Name: return "Name";
        case KeyRequest::Asks::Answer: return "Answer";
        case KeyRequest::Asks::LogonConfirm: return "LogonConfirm";
    }
    return "AnyKey";
}
}  // namespace

std::span<const PageNamedKey> pageNamedKeys() { return kNamedKeys; }

void PageDisplay::present(const TextScreen& screen) {
    // Presents come at every wait; most find nothing new, and those cost no
    // trip into the script at all.
    if (screen.changeCount() == lastChange_) return;
    lastChange_ = screen.changeCount();
    // A screen that writes the same text again (the command menu does, at
    // every poll) changes nothing the page needs to hear about.
    const Page& page = screen.shown();
    bool changed = false;
    for (std::size_t i = 0; i < page.size(); ++i) {
        auto value = static_cast<std::uint16_t>(page[i].code | (page[i].attribute << 8));
        changed |= cells_[i] != value;
        cells_[i] = value;
    }
    // The cursor is drawn in the colour the next typed character will take,
    // so it shows on a field not written yet (black on black, say).
    int shape = !screen.cursorVisible() ? 0 : screen.cursorInsertShape() ? 2 : 1;
    if (shape != 0) shape |= screen.currentForeground() << 4;
    // Behind column 80 the cursor shows where the next character will go.
    int row = screen.cursorRow();
    int column = screen.cursorRawColumn();
    if (column > kColumns) column = kColumns;
    if (!changed && !firstPresent_ && row == cursor_[0] && column == cursor_[1] && shape == cursor_[2]) return;
    firstPresent_ = false;
    cursor_ = {row, column, shape};
    pagePaint(cells_.data(), row, column, shape);
}

void PageDisplay::ringBell() { pageBell(); }

void PageKeys::collect(std::deque<PcKey>& buffer, Nanos timeout) {
    auto takeAll = [&buffer] {
        bool any = false;
        for (int key = pageTakeKey(); key != 0; key = pageTakeKey()) {
            buffer.push_back(PcKey{key & 0xFF, (key & kExtendedFlag) != 0});
            any = true;
        }
        return any;
    };
    if (takeAll()) {
        quietSince_ = pageNow();
        return;
    }
    if (timeout <= Nanos{0}) return;
    double milliseconds = static_cast<double>(timeout.count()) / 1e6;
    // Every wake-up of a page costs the browser far more than a process's
    // costs the system: a screen that polls for keys every few milliseconds
    // would keep a core's percent busy. Once a second has passed without a
    // key, short rests grow to kQuietRest; a key still ends any rest at once.
    if (milliseconds < kQuietRestMilliseconds && pageNow() - quietSince_ > kQuietAfterMilliseconds)
        milliseconds = kQuietRestMilliseconds;
    pageWaitForKey(milliseconds);
    if (takeAll()) quietSince_ = pageNow();
}

void PageKeys::expect(const KeyRequest& request, std::deque<PcKey>& /*unread*/) {
    pageExpect(askedName(request.asks), request.player, request.named.c_str(), request.length);
}

void PageAudio::play(const ToneSegment& segment) {
    double origin = clock_.originMilliseconds();
    pageTone(segment.frequency, origin + static_cast<double>(segment.start.count()) / 1e6,
             origin + static_cast<double>(segment.end.count()) / 1e6);
}

PageClock::PageClock() : startMilliseconds_(pageGameNow()) {}

Nanos PageClock::now() {
    return Nanos(static_cast<long long>(std::llround((pageGameNow() - startMilliseconds_) * 1e6)));
}

// The pause is aimed at its place on the time line, not at a length from now,
// so a pause that began late does not end late too.
void PageClock::sleepUntil(Nanos when) {
    pageSleepUntil(startMilliseconds_ + static_cast<double>(when.count()) / 1e6);
}

double PageClock::secondsSinceMidnight() { return pageSecondsSinceMidnight(); }

}  // namespace lexibox
