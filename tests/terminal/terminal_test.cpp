// The real terminal end to end: the terminal probe (and the game itself) run in
// a pseudo-terminal, typed at as a terminal types, read back through libvterm.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <csignal>
#include <thread>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "harness/emulated_terminal.h"
#include "support/case_names.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using support::CapturedRun;
using support::describeModes;
using support::runWithoutTerminal;
using support::sameModes;
using support::TerminalOptions;
using support::EmulatedTerminal;
namespace keys = support::keys;

constexpr int kReportRow = 20;
constexpr int kTypedRow = 21;

TerminalOptions probeOptions(const std::string& mode, const std::string& terminalType = "xterm-256color") {
    TerminalOptions options;
    options.arguments = {LEXIBOX_TERMINAL_PROBE, mode};
    options.terminalType = terminalType;
    return options;
}

// A probe that has drawn its first screen.
class Probe {
public:
    explicit Probe(TerminalOptions options) : terminal(std::move(options)) {
        started = terminal.waitForText("READY");
        terminal.settle();
    }
    explicit Probe(const std::string& mode, const std::string& terminalType = "xterm-256color")
        : Probe(probeOptions(mode, terminalType)) {}

    // Sends a key and waits for the probe to report it; the codes pollKey gave.
    std::string press(std::string_view bytes) {
        ++reported;
        terminal.send(bytes);
        std::string marker = "KEY " + std::to_string(reported) + ":";
        if (!terminal.waitForText(marker, 3s)) return "(no report)";
        terminal.settle(50ms);
        std::string row = terminal.rowText(kReportRow);
        auto from = row.find(marker) + marker.size();
        auto to = row.find_last_not_of(' ');
        return to == std::string::npos || to < from ? "" : row.substr(from + 1, to - from);
    }

    EmulatedTerminal terminal;
    bool started = false;
    int reported = 0;
};

TEST(TerminalGlyphs, EveryCodeShowsItsCodePageGlyph) {
    Probe probe("glyphs");
    ASSERT_TRUE(probe.started) << probe.terminal.screenText();
    for (int code = 0; code < 256; ++code) {
        auto cell = probe.terminal.cell(1 + code / 32, 1 + (code % 32) * 2);
        if (code == 219) {
            // Light grey all over, as a blank on light grey.
            EXPECT_EQ(cell.solidColour(), 7) << "code " << code;
        } else {
            EXPECT_EQ(cell.character, terminalGlyph(static_cast<std::uint8_t>(code))) << "code " << code;
            EXPECT_EQ(cell.code, code == 0 ? 32 : code) << "code " << code;
        }
        // The column between two codes stays blank: nothing was taken as a
        // control character that moved the cursor or erased.
        EXPECT_EQ(probe.terminal.cell(1 + code / 32, 2 + (code % 32) * 2).character, U' ') << "after code " << code;
    }
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(probe.terminal.cell(9, column).character, U' ');
}

TEST(TerminalGlyphs, WithoutUnicodeTheGlyphsFallBackInPlace) {
    TerminalOptions options = probeOptions("glyphs");
    options.environment = {{"LANG", "C"}};
    Probe probe(options);
    ASSERT_TRUE(probe.started) << probe.terminal.screenText();
    for (int code = 0; code < 256; ++code) {
        auto cell = probe.terminal.cell(1 + code / 32, 1 + (code % 32) * 2);
        EXPECT_GE(cell.character, U' ') << "code " << code;
        EXPECT_EQ(probe.terminal.cell(1 + code / 32, 2 + (code % 32) * 2).character, U' ') << "after code " << code;
    }
    struct Case {
        int code;
        char32_t shown;
    };
    // Line drawing through the terminal's alternate character set, letters
    // without their accents.
    const Case cases[] = {{65, U'A'}, {130, U'e'}, {142, U'A'}, {205, U'\u2500'}, {186, U'\u2502'}, {201, U'\u250C'}};
    for (const Case& test : cases) {
        EXPECT_EQ(probe.terminal.cell(1 + test.code / 32, 1 + (test.code % 32) * 2).character, test.shown)
            << "code " << test.code;
    }
}

TEST(TerminalGlyphs, TableHoldsTheKnownGlyphs) {
    struct Case {
        int code;
        char32_t glyph;
    };
    const Case cases[] = {{0, U' '},       {1, U'\u263A'},  {3, U'\u2665'},  {10, U'\u25D9'}, {13, U'\u266A'},
                          {27, U'\u2190'}, {32, U' '},      {65, U'A'},      {127, U'\u2302'}, {130, U'\u00E9'},
                          {174, U'\u00AB'}, {179, U'\u2502'}, {186, U'\u2551'}, {201, U'\u2554'}, {205, U'\u2550'},
                          {219, U'\u2588'}, {223, U'\u2580'}, {225, U'\u00DF'}, {254, U'\u25A0'}, {255, U'\u00A0'}};
    for (const Case& test : cases) {
        EXPECT_EQ(cp437ToUnicode(static_cast<std::uint8_t>(test.code)), test.glyph) << "code " << test.code;
        EXPECT_EQ(unicodeToCp437(test.glyph), test.code == 0 ? 32 : test.code) << "code " << test.code;
    }
    EXPECT_FALSE(unicodeToCp437(U'\u20AC').has_value());  // the euro sign is not on the page

    // What a terminal is sent differs only for the hidden-letter mark, whose
    // small square reads back as its code.
    for (int code = 0; code < 256; ++code) {
        auto byte = static_cast<std::uint8_t>(code);
        EXPECT_EQ(terminalGlyph(byte), code == 254 ? U'\u25AA' : cp437ToUnicode(byte)) << "code " << code;
    }
    EXPECT_EQ(unicodeToCp437(U'\u25AA'), 254);
}

// Each kind of terminal shows every fg/bg/blink combination as set; the only
// approximations are those an 8-colour terminal forces.
class TerminalColours : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalColours, EveryCombinationReadsBackAsSet) {
    std::string type = GetParam();
    bool eightColours = type == "xterm" || type == "linux" || type == "screen";
    Probe probe("colours", type);
    ASSERT_TRUE(probe.started) << probe.terminal.screenText();
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < 32; ++foreground) {
            SCOPED_TRACE("foreground " + std::to_string(foreground) + " background " + std::to_string(background));
            auto cell = probe.terminal.cell(1 + background, 1 + foreground * 2);
            int colour = foreground % 16;
            EXPECT_EQ(cell.blink, foreground >= 16);
            EXPECT_EQ(cell.background, background);
            if (!eightColours) {
                EXPECT_EQ(cell.character, U'X');
                EXPECT_EQ(cell.foreground, colour);
                EXPECT_FALSE(cell.bold);
                continue;
            }
            if (colour == 0 && background == 0) {
                EXPECT_EQ(cell.character, U' ');  // invisible anyway
            } else if (colour == 8 && background == 0) {
                EXPECT_EQ(cell.character, U'X');
                EXPECT_EQ(cell.foreground, 7);
            } else {
                EXPECT_EQ(cell.character, U'X');
                EXPECT_EQ(cell.foreground, colour & 7);
                EXPECT_EQ(cell.bold, colour >= 8);
            }
        }
    }
}

std::string terminalTypeName(const ::testing::TestParamInfo<const char*>& info) {
    return support::terminalTypeName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalColours,
                         ::testing::Values("xterm-256color", "tmux-256color", "xterm-16color", "xterm", "linux", "screen",
                                           "rxvt-unicode-256color"),
                         terminalTypeName);

// The full block and the small square in every colour look as the page has
// them: a block that does not blink goes out as a blank on its colour
// wherever the terminal has that colour as a background, and as the glyph
// everywhere else.
class TerminalBlocks : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalBlocks, LookAsOnThePageInEveryColour) {
    std::string type = GetParam();
    bool fullTable = type.find("256color") != std::string::npos;
    bool eightColours = type == "xterm" || type == "linux" || type == "screen";
    Probe probe("blocks", type);
    ASSERT_TRUE(probe.started) << probe.terminal.screenText();
    // A glyph in its colours, with what 8 colours make of them (as for any glyph).
    auto expectGlyph = [&](const support::ScreenCell& cell, char32_t glyph, int colour, int background, bool blink) {
        EXPECT_EQ(cell.blink, blink);
        EXPECT_EQ(cell.background, background);
        if (eightColours && colour == 0 && background == 0) {
            EXPECT_EQ(cell.character, U' ');  // invisible anyway
            return;
        }
        EXPECT_EQ(cell.character, glyph);
        if (eightColours && colour == 8 && background == 0) {
            EXPECT_EQ(cell.foreground, 7);
        } else {
            EXPECT_EQ(cell.foreground, eightColours ? colour & 7 : colour);
            EXPECT_EQ(cell.bold, eightColours && colour >= 8);
        }
    };
    for (int background = 0; background < 8; ++background) {
        for (int foreground = 0; foreground < 32; ++foreground) {
            SCOPED_TRACE("foreground " + std::to_string(foreground) + " background " + std::to_string(background));
            int colour = foreground % 16;
            bool blink = foreground >= 16;
            int column = 1 + foreground * 2;
            auto block = probe.terminal.cell(1 + background, column);
            if (!blink && (colour < 8 || fullTable)) {
                EXPECT_EQ(block.character, U' ');
                EXPECT_EQ(block.solidColour(), colour);
            } else if (!blink && eightColours && colour == 8) {
                // Eight colours have no dark grey: its blocks are blanks on black.
                EXPECT_EQ(block.character, U' ');
                EXPECT_EQ(block.solidColour(), 0);
            } else {
                expectGlyph(block, U'\u2588', colour, background, blink);
            }
            expectGlyph(probe.terminal.cell(13 + background, column), U'\u25AA', colour, background, blink);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalBlocks,
                         ::testing::Values("xterm-256color", "tmux-256color", "xterm-16color", "xterm", "linux", "screen",
                                           "rxvt-unicode-256color"),
                         terminalTypeName);

TEST(TerminalPages, SwitchAndCopyShowAtOnce) {
    Probe probe("pages");
    ASSERT_TRUE(probe.started) << probe.terminal.screenText();
    EXPECT_TRUE(probe.terminal.contains("PAGE ZERO"));
    EXPECT_FALSE(probe.terminal.contains("PAGE ONE"));

    probe.terminal.send("s");
    ASSERT_TRUE(probe.terminal.waitForText("PAGE ONE")) << probe.terminal.screenText();
    EXPECT_FALSE(probe.terminal.contains("PAGE ZERO"));
    EXPECT_EQ(probe.terminal.cell(3, 5).foreground, 14);
    EXPECT_EQ(probe.terminal.cell(1, 1).background, 1);

    probe.terminal.send("c");
    ASSERT_TRUE(probe.terminal.waitForText("KEY 2:")) << probe.terminal.screenText();
    EXPECT_TRUE(probe.terminal.contains("PAGE ONE"));
    EXPECT_EQ(probe.terminal.cell(25, 80).background, 1);
}

TEST(TerminalKeys, KeysReachPollKeyAsPcCodes) {
    struct Case {
        const char* name;
        std::string_view bytes;
        const char* codes;
    };
    const Case cases[] = {
        {"F1", keys::F1, "0 59"},
        {"F2", keys::F2, "0 60"},
        {"F10", keys::F10, "0 68"},
        {"F11", keys::F11, "0 133"},
        {"F12", keys::F12, "0 134"},
        {"Up", keys::Up, "0 72"},
        {"Down", keys::Down, "0 80"},
        {"Left", keys::Left, "0 75"},
        {"Right", keys::Right, "0 77"},
        {"Home", keys::Home, "0 71"},
        {"End", keys::End, "0 79"},
        {"PageUp", keys::PageUp, "0 73"},
        {"PageDown", keys::PageDown, "0 81"},
        {"Insert", keys::Insert, "0 82"},
        {"Delete", keys::Delete, "0 83"},
        {"Up in normal cursor mode", "\x1b[A", "0 72"},
        {"Home as tmux sends it", "\x1b[1~", "0 71"},
        {"End as tmux sends it", "\x1b[4~", "0 79"},
        {"Home as rxvt sends it", "\x1b[7~", "0 71"},
        {"F1 as the Linux console sends it", "\x1b[[A", "0 59"},
        {"Ctrl-Left", "\x1b[1;5D", "0 75"},
        {"Backspace as DEL", keys::Backspace, "8"},
        {"Backspace as Ctrl-H", keys::ControlH, "8"},
        {"Enter", keys::Enter, "13"},
        {"Tab", keys::Tab, "9"},
        {"Ctrl-A", "\x01", "1"},
        {"a letter", "g", "103"},
        {"a UTF-8 letter of the code page", "\xC3\xA9", "130"},
        {"a UTF-8 box glyph", "\xE2\x95\x90", "205"},
        {"Esc", keys::Escape, "27"},
    };
    Probe probe("keys");
    ASSERT_TRUE(probe.started) << probe.terminal.screenText();
    for (const Case& test : cases) EXPECT_EQ(probe.press(test.bytes), test.codes) << test.name;
}

TEST(TerminalKeys, KeysTypedAheadArriveInOrder) {
    Probe probe("keys");
    ASSERT_TRUE(probe.started);
    probe.terminal.send(std::string("abc") + std::string(keys::Up) + "d");
    ASSERT_TRUE(probe.terminal.waitForText("KEY 5: 100")) << probe.terminal.screenText();
    EXPECT_NE(probe.terminal.rowText(kTypedRow).find("abcd"), std::string::npos) << probe.terminal.screenText();
}

TEST(TerminalKeys, CharactersOutsideTheCodePageArriveAsAKeyTheScreensRefuse) {
    struct Case {
        const char* name;
        std::string_view bytes;
    };
    // The heart is on the code page, but as code 3 it would be Ctrl-C.
    const Case cases[] = {{"the euro sign", "\xE2\x82\xAC"}, {"an emoji", "\xF0\x9F\x98\x80"}, {"a heart", "\xE2\x99\xA5"}};
    Probe probe("keys");
    ASSERT_TRUE(probe.started);
    for (const Case& test : cases) EXPECT_EQ(probe.press(test.bytes), "0 0") << test.name;
    EXPECT_EQ(probe.press("x"), "120");
}

TEST(TerminalKeys, EscWithAKeyInOneGoIsThePcAltChord) {
    struct Case {
        const char* name;
        std::string_view bytes;
        const char* codes;
    };
    const Case cases[] = {
        {"Alt+Q", "\x1bq", "0 16"},     {"Alt+P", "\x1bp", "0 25"},        {"Alt+A", "\x1b" "a", "0 30"},
        {"Alt+L", "\x1bl", "0 38"},     {"Alt+Z", "\x1bz", "0 44"},        {"Alt+M", "\x1bm", "0 50"},
        {"Alt+R", "\x1br", "0 19"},     {"Alt+Shift+G", "\x1bG", "0 34"},  {"Alt+1", "\x1b" "1", "0 120"},
        {"Alt+0", "\x1b" "0", "0 129"}, {"Alt+=", "\x1b=", "0 131"},       {"Alt+Backspace", "\x1b\x7f", "0 14"},
        {"Alt+Enter", "\x1b\r", "0 28"}, {"Alt+[", "\x1b[", "0 26"},     {"Alt+O", "\x1bO", "0 24"},
        // Chords the PC has no code for are still no Esc and no letter.
        {"Alt+e acute", "\x1b\xC3\xA9", "0 0"}, {"Alt+Space", "\x1b ", "0 0"}, {"Alt+Ctrl+A", "\x1b\x01", "0 0"},
        // Alt with a cursor key is that key, as when the terminal sends the modifier in the sequence.
        {"Alt+Up as rxvt sends it", "\x1b\x1b[A", "0 72"},
    };
    Probe probe("keys");
    ASSERT_TRUE(probe.started) << probe.terminal.screenText();
    for (const Case& test : cases) EXPECT_EQ(probe.press(test.bytes), test.codes) << test.name;
    // Esc and a letter typed one after the other are the two keys.
    EXPECT_EQ(probe.press(keys::Escape), "27");
    EXPECT_EQ(probe.press("r"), "114");
}

TEST(TerminalKeys, CtrlZIsNotDeliveredAndTheGameGoesOn) {
    // Under the test there is no job control, so the suspension is a give-back
    // and an immediate redraw.
    Probe probe("keys");
    ASSERT_TRUE(probe.started);
    EXPECT_EQ(probe.press(std::string(keys::ControlZ) + "x"), "120");
    EXPECT_TRUE(probe.terminal.contains("READY"));
}

TEST(TerminalCursor, HiddenWhileDrawingShownWithItsShapeForLineEntry) {
    {
        Probe probe("keys");
        ASSERT_TRUE(probe.started);
        EXPECT_FALSE(probe.terminal.cursor().visible);
    }
    EmulatedTerminal terminal(probeOptions("cursor"));
    ASSERT_TRUE(terminal.waitFor([](const EmulatedTerminal& s) { return s.cursor().visible; })) << terminal.screenText();
    terminal.settle();
    EXPECT_EQ(terminal.cursor().row, 5);
    EXPECT_EQ(terminal.cursor().column, 10);
    int overwriteShape = terminal.cursor().shape;

    terminal.send("i");
    ASSERT_TRUE(terminal.waitFor([](const EmulatedTerminal& s) { return s.cursor().column == 20; }));
    terminal.settle();
    EXPECT_EQ(terminal.cursor().row, 5);
    EXPECT_TRUE(terminal.cursor().visible);
    EXPECT_NE(terminal.cursor().shape, overwriteShape);

    // At the end the shape is the terminal's own default again (a blinking
    // block here), not a steady block of the game's choosing.
    terminal.send("q");
    ASSERT_TRUE(terminal.waitForExit().has_value());
    EXPECT_TRUE(terminal.cursor().visible);
    EXPECT_EQ(terminal.cursor().shape, 1);
    EXPECT_TRUE(terminal.cursor().blink);
}

// One terminal, one owner: a second Terminal while the first has it is turned
// away, and the first goes on as before.
TEST(TerminalOwner, ASecondTerminalIsRefused) {
    Probe probe("second");
    ASSERT_TRUE(probe.started) << probe.terminal.screenText();
    EXPECT_EQ(probe.terminal.rowText(14).rfind("SECOND REFUSED: ", 0), 0u) << probe.terminal.rowText(14);
    EXPECT_EQ(probe.press("x"), "120");
}

// Without colours, a background is reverse video and a bright colour bold.
TEST(TerminalColoursMono, BackgroundsInReverseAndBrightColoursInBold) {
    for (const char* type : {"vt100", "vt220"}) {
        SCOPED_TRACE(type);
        Probe probe("colours", type);
        ASSERT_TRUE(probe.started) << probe.terminal.screenText();
        for (int background = 0; background < 8; ++background) {
            for (int foreground = 0; foreground < 16; ++foreground) {
                SCOPED_TRACE("foreground " + std::to_string(foreground) + " background " + std::to_string(background));
                auto cell = probe.terminal.cell(1 + background, 1 + foreground * 2);
                EXPECT_EQ(cell.reverse, background != 0);
                EXPECT_EQ(cell.bold, foreground >= 8);
                const bool invisible = (foreground & 7) == background && foreground < 8;
                EXPECT_EQ(cell.character, invisible ? U' ' : U'X');
            }
        }
    }
}

TEST(TerminalBell, BeepRingsTheTerminalBell) {
    Probe probe("keys");
    ASSERT_TRUE(probe.started);
    int before = probe.terminal.bells();
    probe.press("b");
    EXPECT_EQ(probe.terminal.bells(), before + 1);
}

TEST(TerminalSize, LargerWindowCentresThePage) {
    TerminalOptions options = probeOptions("keys");
    options.rows = 31;
    options.columns = 100;
    Probe probe(options);
    ASSERT_TRUE(probe.started);
    // 31 rows leave 6 spare, 3 above; 100 columns leave 20, 10 to the left.
    EXPECT_EQ(probe.terminal.rowText(3 + 12).substr(10, 5), "READY");
}

TEST(TerminalSize, TwentyFourRowsShowRowsOneTo24) {
    TerminalOptions options = probeOptions("keys");
    options.rows = 24;
    Probe probe(options);
    ASSERT_TRUE(probe.started);
    EXPECT_EQ(probe.terminal.rowText(12).substr(0, 5), "READY");
}

TEST(TerminalSize, NarrowWindowWrapsTheNoticeAndOneCtrlCEndsTheProgram) {
    Probe probe("keys");
    ASSERT_TRUE(probe.started);
    probe.terminal.resize(10, 20);
    // The whole notice, in words that fit.
    ASSERT_TRUE(probe.terminal.waitFor([](const EmulatedTerminal& screen) {
        return screen.contains("window of 80") && screen.contains("by 24 rows.") &&
               screen.contains("This one is 20 by") && screen.contains("10: please");
    })) << probe.terminal.screenText();
    // Keys typed before the Ctrl-C wait for a window to play in; the Ctrl-C does not.
    probe.terminal.send("x");
    probe.terminal.settle();
    probe.terminal.send("y");
    probe.terminal.settle();
    probe.terminal.send(keys::ControlC);
    auto status = probe.terminal.waitForExit();
    ASSERT_TRUE(status.has_value()) << probe.terminal.screenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_TRUE(sameModes(probe.terminal.initialModes(), probe.terminal.currentModes()));
}

TEST(TerminalSize, SmallWindowWaitsWithANoticeAndKeepsTheKeys) {
    Probe probe("keys");
    ASSERT_TRUE(probe.started);
    probe.terminal.resize(20, 60);
    ASSERT_TRUE(probe.terminal.waitForText("needs a window")) << probe.terminal.screenText();
    probe.terminal.send("x");
    probe.terminal.settle();
    EXPECT_TRUE(probe.terminal.contains("needs a window"));

    probe.terminal.resize(22, 70);  // still too small: the notice follows the size
    ASSERT_TRUE(probe.terminal.waitForText("70 by 22")) << probe.terminal.screenText();

    probe.terminal.resize(27, 90);
    ASSERT_TRUE(probe.terminal.waitForText("KEY 1: 120")) << probe.terminal.screenText();
    EXPECT_FALSE(probe.terminal.contains("needs a window"));
    EXPECT_EQ(probe.terminal.rowText(1 + 12).substr(5, 5), "READY") << probe.terminal.screenText();
}

// Peak resident memory of a running process, in KiB, from /proc.
long peakKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// A window far larger than any screen (no emulator can hold one, so the
// probe runs on a bare pseudo-terminal): a notice naming its size rather than
// a page for billions of cells, and Ctrl-C still ends the program.
TEST(TerminalSize, HugeWindowGetsANoticeNamingItsSize) {
    winsize size{};
    size.ws_row = 65535;
    size.ws_col = 65535;
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    pid_t child = fork();
    if (child == 0) {
        close(master);
        login_tty(slave);
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        execl(LEXIBOX_TERMINAL_PROBE, LEXIBOX_TERMINAL_PROBE, "keys", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    std::string written;
    auto readFor = [&](std::chrono::milliseconds wait, const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{master, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) continue;
            char bytes[4096];
            ssize_t count = read(master, bytes, sizeof bytes);
            if (count <= 0) break;
            written.append(bytes, static_cast<std::size_t>(count));
        }
    };
    readFor(10s, [&] { return written.find("This one is 65535 by 65535") != std::string::npos; });
    EXPECT_NE(written.find("This one is 65535 by 65535"), std::string::npos) << written.size() << " bytes";
    EXPECT_LT(written.size(), 4096u);
    long peak = peakKiB(child);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 64 * 1024) << "KiB at the peak";

    const char breakKey = 3;
    ASSERT_EQ(write(master, &breakKey, 1), 1);
    int status = 0;
    bool ended = false;
    readFor(5s, [&] { return ended = waitpid(child, &status, WNOHANG) == child; });
    for (int wait = 0; !ended && wait < 100; ++wait) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(50ms);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "the probe did not end on Ctrl-C";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(master);
}

// However the program ends, the terminal's modes are as they were before, the
// cursor is back and the game's screen is gone. A crash ends it too, and a
// sanitizer that was watching (the address sanitizer build) still writes its
// report, after the terminal is back.
struct Ending {
    const char* name;
    std::string_view keys;
    int signal;      // sent when there are no keys
    int exitSignal;  // 0: a normal exit with status 0
    const char* sanitizerReport = nullptr;  // what the address sanitizer reports of it, if it sees it
};

// The address sanitizer ends a program whose fault it reports with this status.
constexpr int kSanitizerStatus = 1;

std::string readAll(const std::filesystem::path& folder) {
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

class TerminalEnding : public ::testing::TestWithParam<Ending> {
protected:
    void TearDown() override { std::filesystem::remove_all(reports); }
    std::filesystem::path reports = support::makeTemporaryFolder();
};

TEST_P(TerminalEnding, GivesTheTerminalBack) {
    const Ending& ending = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    const bool reported = ending.sanitizerReport != nullptr;
#else
    const bool reported = false;
#endif
    TerminalOptions options = probeOptions("keys");
    // A fault provoked on purpose is reported here, not among the run's own
    // reports, and read back below.
    if (reported) options.environment = {{"ASAN_OPTIONS", "log_path=" + (reports / "report").string()}};
    Probe probe(options);
    ASSERT_TRUE(probe.started);
    EXPECT_FALSE(sameModes(probe.terminal.initialModes(), probe.terminal.currentModes()));
    if (!ending.keys.empty()) {
        probe.terminal.send(ending.keys);
    } else {
        probe.terminal.signal(ending.signal);
    }
    auto status = probe.terminal.waitForExit();
    ASSERT_TRUE(status.has_value());
    if (reported) {
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), kSanitizerStatus);
        EXPECT_NE(readAll(reports).find(std::string("AddressSanitizer: ") + ending.sanitizerReport), std::string::npos)
            << readAll(reports);
    } else if (ending.exitSignal == 0) {
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    } else {
        ASSERT_TRUE(WIFSIGNALED(*status)) << "status " << *status;
        EXPECT_EQ(WTERMSIG(*status), ending.exitSignal);
    }
    EXPECT_TRUE(sameModes(probe.terminal.initialModes(), probe.terminal.currentModes()))
        << "before: " << describeModes(probe.terminal.initialModes())
        << "\nafter:  " << describeModes(probe.terminal.currentModes());
    EXPECT_TRUE(probe.terminal.cursor().visible);
    EXPECT_FALSE(probe.terminal.contains("READY")) << probe.terminal.screenText();
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalEnding,
                         ::testing::Values(Ending{"q", "q", 0, 0}, Ending{"CtrlC", keys::ControlC, 0, 0},
                                           Ending{"SIGTERM", "", SIGTERM, SIGTERM},
                                           Ending{"SIGHUP", "", SIGHUP, SIGHUP},
                                           Ending{"SIGINT", "", SIGINT, SIGINT},
                                           Ending{"SIGSEGV", "", SIGSEGV, SIGSEGV, "SEGV"},
                                           Ending{"SIGQUIT", "", SIGQUIT, SIGQUIT},
                                           Ending{"SIGPIPE", "", SIGPIPE, SIGPIPE},
                                           Ending{"SIGILL", "", SIGILL, SIGILL},
                                           Ending{"SIGTRAP", "", SIGTRAP, SIGTRAP},
                                           Ending{"SIGALRM", "", SIGALRM, SIGALRM},
                                           Ending{"SIGUSR1", "", SIGUSR1, SIGUSR1},
                                           Ending{"SIGUSR2", "", SIGUSR2, SIGUSR2},
                                           Ending{"SIGXCPU", "", SIGXCPU, SIGXCPU},
                                           Ending{"SIGXFSZ", "", SIGXFSZ, SIGXFSZ},
                                           Ending{"SIGVTALRM", "", SIGVTALRM, SIGVTALRM},
                                           Ending{"SIGPROF", "", SIGPROF, SIGPROF},
                                           Ending{"SIGSYS", "", SIGSYS, SIGSYS},
                                           Ending{"WriteWhereNothingIsMapped", "S", 0, SIGSEGV, "SEGV"},
                                           Ending{"StackOverflow", "O", 0, SIGSEGV, "stack-overflow"}
#if defined(__SANITIZE_ADDRESS__)
                                           // Only the sanitizer sees this one, and ends the program without a signal.
                                           , Ending{"HeapOverflow", "H", 0, 0, "heap-buffer-overflow"}
#endif
                                           ),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameProgram, CtrlCEndsTheGameAndGivesTheTerminalBack) {
    TerminalOptions options;
    options.arguments = {LEXIBOX_BINARY};
    EmulatedTerminal terminal(options);
    ASSERT_TRUE(terminal.waitFor([](const EmulatedTerminal& s) { return s.bytesReceived() > 200; }));
    terminal.settle();
    terminal.send(keys::ControlC);
    auto status = terminal.waitForExit();
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_TRUE(sameModes(terminal.initialModes(), terminal.currentModes()));
}

TEST(GameProgram, WithoutATerminalSaysSoInOneLineAndFails) {
    CapturedRun run = runWithoutTerminal({LEXIBOX_BINARY});
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_EQ(run.output, "");
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_NE(run.errors.find("terminal"), std::string::npos) << run.errors;
}

TEST(GameProgram, TerminalsItCannotDrawOnAreRefusedBeforeAnythingIsDrawn) {
    struct Case {
        const char* type;
        const char* said;
    };
    // The type is echoed masked as every outside text is, C1 as well as C0
    // and DEL, raw or in UTF-8.
    const Case cases[] = {{"dumb", "cannot place the cursor"},
                          {"no-such-terminal", "not known"},
                          {"\x1b]0;owned\x07", "\"\\x1B]0;owned\\x07\" is not known"},
                          {"\xc2\x9b" "2J\xc2\x9d" "0;owned\xc2\x9c", "\"\\xC2\\x9B2J\\xC2\\x9D0;owned\\xC2\\x9C\" is not known"},
                          {"\x9b" "2Jowned", "\"\\x9B2Jowned\" is not known"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        TerminalOptions options;
        options.arguments = {LEXIBOX_BINARY};
        options.terminalType = test.type;
        EmulatedTerminal terminal(options);
        auto status = terminal.waitForExit();
        ASSERT_TRUE(status.has_value());
        ASSERT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 1);
        terminal.settle();
        // One line, and nothing else: no screen was set up, cleared or drawn.
        std::string first = terminal.rowText(1) + terminal.rowText(2);  // however long the type's name
        first.erase(first.find_last_not_of(' ') + 1);
        EXPECT_EQ(terminal.bytesReceived(), first.size() + 2) << terminal.screenText();
        EXPECT_EQ(first.rfind("lexibox: ", 0), 0u) << first;
        EXPECT_NE(first.find(test.said), std::string::npos) << first;
        EXPECT_EQ(first.find_first_of("\x1b\x07"), std::string::npos);
        EXPECT_EQ(first.find("\xc2\x9b"), std::string::npos);
    }
}

TEST(GameProgram, HelpVersionAndUnknownArguments) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool output;
        const char* named;  // the argument the complaint names
    };
    const Case cases[] = {{{"--help"}, 0, true, ""},
                          {{"--version"}, 0, true, ""},
                          {{"--colour"}, 2, false, "\"--colour\""},
                          {{"-h"}, 2, false, "\"-h\""},
                          {{"--help", "extra"}, 2, false, "\"extra\""},
                          {{"--version", "--help"}, 2, false, "\"--help\""},
                          {{"one", "two"}, 2, false, "\"one\""},
                          {{"--check", "kestro.one", "more"}, 2, false, "\"more\""},
                          {{"\x1b]0;owned\x07\x1b[2J"}, 2, false, "\"\\x1B]0;owned\\x07\\x1B[2J\""}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments.front() + " (" + std::to_string(test.arguments.size()) + " arguments)");
        std::vector<std::string> command = {LEXIBOX_BINARY};
        command.insert(command.end(), test.arguments.begin(), test.arguments.end());
        CapturedRun run = runWithoutTerminal(command);
        ASSERT_TRUE(WIFEXITED(run.status));
        EXPECT_EQ(WEXITSTATUS(run.status), test.status);
        if (test.output) {
            EXPECT_NE(run.output.find("lexibox"), std::string::npos) << run.output;
            EXPECT_EQ(run.errors, "");
        } else {
            EXPECT_EQ(run.output, "");
            EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
            // An argument is echoed with its control characters masked.
            EXPECT_EQ(run.errors.find_first_of("\x1b\x07"), std::string::npos) << run.errors;
            EXPECT_NE(run.errors.find(test.named), std::string::npos) << run.errors;
        }
    }
}

}  // namespace
}  // namespace lexibox
