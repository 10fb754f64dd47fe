#include "curses_replay.h"

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

// curses.h defines macros with everyday names, so it comes last.
#include <curses.h>

namespace lexibox::bench {

namespace {

// The terminal's colour numbers for the PC's, as the game chooses them.
short colourFor(const std::string& type, int pc) {
    static constexpr std::array<short, 16> kPalette256 = {16, 19, 34, 37, 124, 127, 130, 248,
                                                          240, 63, 83, 87, 203, 207, 227, 231};
    static constexpr std::array<short, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    if (pc < 0) return -1;
    if (type.find("256color") != std::string::npos) return kPalette256[static_cast<std::size_t>(pc & 15)];
    short ansi = kAnsi[static_cast<std::size_t>(pc & 7)];
    if (type.find("16color") != std::string::npos) return static_cast<short>(ansi + (pc & 8));
    return ansi;
}

// An environment variable set for the length of the replay.
class Setting {
public:
    Setting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~Setting() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

std::vector<std::size_t> cursesBytes(const std::string& type, int rows, int columns,
                                     const std::vector<std::vector<support::ScreenCell>>& screens) {
    std::vector<std::size_t> written;
    const std::string locale = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    if (out == nullptr || in == nullptr) return written;
    {
        // Output to a file has no window size: curses takes it from here.
        Setting lines("LINES", std::to_string(rows).c_str());
        Setting cols("COLUMNS", std::to_string(columns).c_str());
        SCREEN* screen = newterm(type.c_str(), out, in);
        if (screen != nullptr) {
            set_term(screen);
            raw();
            noecho();
            nonl();
            curs_set(0);
            start_color();
            use_default_colors();
            std::map<std::pair<short, short>, short> pairs;
            auto pairFor = [&](short foreground, short background) -> short {
                auto [at, added] = pairs.try_emplace({foreground, background}, static_cast<short>(pairs.size() + 1));
                if (added) init_pair(at->second, foreground, background);
                return at->second;
            };
            for (const auto& cells : screens) {
                for (int row = 0; row < rows; ++row) {
                    for (int column = 0; column < columns; ++column) {
                        const support::ScreenCell& cell = cells[static_cast<std::size_t>(row * columns + column)];
                        attr_t attributes = (cell.bold ? A_BOLD : A_NORMAL) | (cell.blink ? A_BLINK : A_NORMAL) |
                                            (cell.reverse ? A_REVERSE : A_NORMAL);
                        const wchar_t text[2] = {static_cast<wchar_t>(cell.character), L'\0'};
                        cchar_t shown;
                        setcchar(&shown, text, attributes,
                                 pairFor(colourFor(type, cell.foreground), colourFor(type, cell.background)), nullptr);
                        mvwadd_wch(stdscr, row, column, &shown);
                    }
                }
                wnoutrefresh(stdscr);
                doupdate();
                std::fflush(out);
                written.push_back(static_cast<std::size_t>(std::ftell(out)));
            }
            endwin();
            delscreen(screen);
            std::fflush(out);
            if (!written.empty()) written.back() = static_cast<std::size_t>(std::ftell(out));
        }
    }
    std::fclose(out);
    std::fclose(in);
    std::setlocale(LC_CTYPE, locale.c_str());
    return written;
}

}  // namespace lexibox::bench
