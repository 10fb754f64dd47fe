#include "console/keyboard.h"

#include <chrono>
#include <cmath>

#include "console/program_end.h"
#include "console/speaker.h"
#include "console/text_screen.h"

namespace lexibox {

namespace {
constexpr int kBreakKey = 3;  // Ctrl-C
// How long a poll that finds nothing gives the processor away.
constexpr Nanos kPollRest = std::chrono::milliseconds(4);
constexpr Nanos kWaitSlice = std::chrono::milliseconds(500);
}  // namespace

Keyboard::Keyboard(TextScreen& screen, Display& display, KeySource& source, Clock& clock, Speaker& speaker)
    : screen_(screen), display_(display), source_(source), clock_(clock), speaker_(speaker) {}

bool Keyboard::fetch(Nanos timeout) {
    if (buffer_.empty()) source_.collect(buffer_, timeout);
    if (!buffer_.empty() && !buffer_.front().extended && buffer_.front().code == kBreakKey) endProgram();
    return !buffer_.empty();
}

PcKey Keyboard::nextKey() {
    display_.present(screen_);
    while (!fetch(kWaitSlice)) {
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
    if (!fetch(Nanos{0}) && !fetch(kPollRest)) return {};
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

std::string Keyboard::readLine() {
    // Placeholder until the line editor lands: reads up to Enter, no editing.
    std::string line;
    screen_.setCursorVisible(true);
    for (;;) {
        PcKey key = nextKey();
        if (key.extended) continue;
        if (key.code == 13) break;
        line += static_cast<char>(key.code);
        screen_.write(std::string(1, static_cast<char>(key.code)));
    }
    screen_.setCursorVisible(false);
    screen_.writeLine("");
    return parseDataField(line).value;
}

DataField parseDataField(const std::string& line) {
    return DataField{true, line};
}

}  // namespace lexibox
