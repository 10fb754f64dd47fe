// Where the page goes in a window, and the window's size as the terminal
// itself reports it, whatever COLUMNS and LINES say.

#include "terminal/window_size.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace lexibox {
namespace {

TEST(Layout, CentresThePageOrSaysWhyItCannot) {
    using Fit = Layout::Fit;
    struct Case {
        WindowSize size;
        Fit fit;
        int rows, top, left;
    };
    const Case cases[] = {
        {{25, 80}, Fit::Plays, 25, 0, 0},     {{24, 80}, Fit::Plays, 24, 0, 0},
        {{31, 100}, Fit::Plays, 25, 3, 10},   {{26, 81}, Fit::Plays, 25, 0, 0},
        {{23, 80}, Fit::TooSmall, 0, 0, 0},   {{25, 79}, Fit::TooSmall, 0, 0, 0},
        {{0, 0}, Fit::TooSmall, 0, 0, 0},     {{1000, 1000}, Fit::Plays, 25, 487, 460},
        {{65535, 65535}, Fit::TooLarge, 0, 0, 0}, {{30, 1001}, Fit::TooLarge, 0, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.size.columns) + " by " + std::to_string(test.size.rows));
        const Layout layout = layoutFor(test.size);
        EXPECT_EQ(layout.fit, test.fit);
        if (test.fit != Fit::Plays) continue;
        EXPECT_EQ(layout.rows, test.rows);
        EXPECT_EQ(layout.top, test.top);
        EXPECT_EQ(layout.left, test.left);
    }
}

TEST(Notice, FitsTheWindowAndNamesItsSize) {
    struct Case {
        WindowSize size;
        Layout::Fit fit;
        std::string named;
    };
    const Case cases[] = {{{10, 20}, Layout::Fit::TooSmall, "20 by 10"},
                          {{22, 70}, Layout::Fit::TooSmall, "70 by 22"},
                          {{65535, 65535}, Layout::Fit::TooLarge, "65535 by 65535"},
                          {{3, 4}, Layout::Fit::TooSmall, "Thi"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.named);
        std::string all;
        for (const std::string& line : noticeFor(test.size, test.fit)) {
            EXPECT_LE(static_cast<int>(line.size()), std::max(test.size.columns - 1, 1)) << line;
            all += line + " ";
        }
        EXPECT_NE(all.find(test.named), std::string::npos) << all;
    }
}

// COLUMNS and LINES only stand in where the terminal reports no size.
TEST(WindowSizeOf, TheWindowsOwnSizeWinsOverTheEnvironment) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    setenv("COLUMNS", "20", 1);
    setenv("LINES", "10", 1);
    EXPECT_EQ(windowSizeOf(slave), (WindowSize{25, 80}));
    int notATerminal = open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(windowSizeOf(notATerminal), (WindowSize{10, 20}));
    close(notATerminal);
    unsetenv("COLUMNS");
    unsetenv("LINES");
    close(master);
    close(slave);
}

}  // namespace
}  // namespace lexibox
