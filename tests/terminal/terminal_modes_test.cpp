// The modes the game plays in, made from the ones it finds, and what takes the
// terminal's screen and keys and gives them back.

#include "terminal/terminal_modes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

namespace lexibox {
namespace {

TEST(TerminalModes, RawKeepsTheLineAndTurnsOffEverythingThatWouldChangeABytesMeaning) {
    termios found{};
    found.c_iflag = ICRNL | IXON | BRKINT | IUTF8;
    found.c_oflag = OPOST | ONLCR;
    found.c_cflag = CS8 | CREAD | B38400;
    found.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    found.c_cc[VMIN] = 0;
    found.c_cc[VTIME] = 5;
    const termios raw = TerminalModes::rawFrom(found);
    // Every key as typed: Ctrl-C, Ctrl-Z and Ctrl-S are bytes for the game,
    // Enter is CR, nothing echoed.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON | BRKINT), 0u);
    // Output exactly as written: a line feed moves down and nothing else.
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    // What describes the line itself stays.
    EXPECT_EQ(raw.c_cflag, found.c_cflag);
    EXPECT_NE(raw.c_iflag & IUTF8, 0u);
}

TEST(TerminalModes, GivesBackTheModesItKept) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    tcgetattr(slave, &before);
    TerminalModes modes(slave);
    ASSERT_TRUE(modes.keep());
    ASSERT_TRUE(modes.enterRaw());
    termios playing{};
    tcgetattr(slave, &playing);
    EXPECT_EQ(playing.c_lflag & ICANON, 0u);
    modes.bringBack();
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    close(master);
    close(slave);
    TerminalModes none(master);
    EXPECT_FALSE(none.keep());
}

TEST(TerminalModes, TakeTheScreenTheKeypadAndTheLineDrawingSetWhereTheTypeHasThem) {
    TerminalDescription terminal;
    terminal.enterScreen = "<smcup>";
    terminal.leaveScreen = "<rmcup>";
    terminal.keypadOn = "<smkx>";
    terminal.keypadOff = "<rmkx>";
    terminal.lineDrawingEnable = "<enacs>";
    EXPECT_EQ(TerminalModes::takeBytes(terminal), "<smcup><smkx><enacs>");
    // The keypad first, so the shell's screen comes back as it left it.
    EXPECT_EQ(TerminalModes::giveBytes(terminal), "<rmkx><rmcup>");
    EXPECT_EQ(TerminalModes::takeBytes(TerminalDescription{}), "");
}

}  // namespace
}  // namespace lexibox
