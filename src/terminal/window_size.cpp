#include "terminal/window_size.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstdlib>

#include "console/text_screen.h"
#include "terminal/terminfo.h"

namespace lexibox {

namespace {

constexpr int kMinimumRows = kRows - 1;  // row 25 only ever holds background

int fromVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return 0;
    char* end = nullptr;
    long number = std::strtol(value, &end, 10);
    return end != value && *end == '\0' && number > 0 && number <= 65535 ? static_cast<int>(number) : 0;
}

}  // namespace

WindowSize windowSizeOf(int descriptor) {
    winsize window{};
    WindowSize size;
    if (ioctl(descriptor, TIOCGWINSZ, &window) == 0) size = WindowSize{window.ws_row, window.ws_col};
    if (size.rows <= 0) size.rows = fromVariable("LINES");
    if (size.columns <= 0) size.columns = fromVariable("COLUMNS");
    if (size.rows <= 0) size.rows = std::max(terminfoNumber("lines"), 0);
    if (size.columns <= 0) size.columns = std::max(terminfoNumber("cols"), 0);
    return size;
}

Layout layoutFor(WindowSize size) {
    Layout layout;
    if (size.columns < kColumns || size.rows < kMinimumRows) return layout;
    if (size.columns > kLargestColumns || size.rows > kLargestRows) {
        layout.fit = Layout::Fit::TooLarge;
        return layout;
    }
    layout.fit = Layout::Fit::Plays;
    layout.rows = size.rows >= kRows ? kRows : kMinimumRows;
    layout.top = (size.rows - layout.rows) / 2;
    layout.left = (size.columns - kColumns) / 2;
    return layout;
}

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

std::vector<std::string> noticeFor(WindowSize size, Layout::Fit fit) {
    const int width = std::max(size.columns - 1, 1);
    const bool tooLarge = fit == Layout::Fit::TooLarge;
    const std::string need = tooLarge ? "LEXIBOX fills a window of at most " + std::to_string(kLargestColumns) +
                                            " columns by " + std::to_string(kLargestRows) + " rows."
                                      : "LEXIBOX needs a window of 80 columns by 24 rows.";
    const std::string shown = "This one is " + std::to_string(size.columns) + " by " + std::to_string(size.rows) +
                              (tooLarge ? ": please make it smaller." : ": please enlarge it.");
    std::vector<std::string> notice = wrapWords(need, width);
    for (std::string& line : wrapWords(shown, width)) notice.push_back(std::move(line));
    return notice;
}

}  // namespace lexibox
