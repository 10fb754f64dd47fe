#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/program_end.h"
#include "support/fake_devices.h"
#include "support/page_text.h"
#include "support/test_game.h"
#include "support/case_names.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;
using support::rowCodes;
using support::ScriptedKeys;
using support::TestConsole;

// Types a key script: plain characters as ordinary keys, {Name} for the
// editing and extended keys.
void typeKeys(ScriptedKeys& keys, std::string_view script) {
    static const std::map<std::string, PcKey, std::less<>> named = {
        {"Enter", {13, false}},         {"Escape", {27, false}},         {"Backspace", {8, false}},
        {"Left", {scan::Left, true}},   {"Right", {scan::Right, true}},  {"Home", {scan::Home, true}},
        {"End", {scan::End, true}},     {"Insert", {scan::Insert, true}}, {"Delete", {scan::Delete, true}},
        {"Up", {scan::Up, true}},       {"Down", {scan::Down, true}},    {"PageUp", {scan::PageUp, true}},
        {"F1", {scan::F1, true}},       {"F10", {scan::F10, true}},      {"F12", {scan::F12, true}},
        {"CtrlC", {3, false}},
    };
    for (std::size_t at = 0; at < script.size(); ++at) {
        if (script[at] != '{') {
            keys.key(static_cast<unsigned char>(script[at]));
            continue;
        }
        std::size_t close = script.find('}', at);
        PcKey key = named.at(std::string(script.substr(at + 1, close - at - 1)));
        if (key.extended)
            keys.extended(key.code);
        else
            keys.key(key.code);
        at = close;
    }
}

// ---- single keys, polling and the timed wait ----

class KeyReadTest : public ::testing::Test {
protected:
    TestConsole console;
    Keyboard& keyboard = console.console.keys;
};

struct PollCase {
    const char* name;
    std::string script;
    std::string result;
};

class PollKeyTest : public KeyReadTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollKeyTest, GivesTheKeyText) {
    typeKeys(console.keys, GetParam().script);
    EXPECT_EQ(keyboard.pollKey(), GetParam().result);
    EXPECT_EQ(keyboard.pollKey(), "");
}

INSTANTIATE_TEST_SUITE_P(Keys, PollKeyTest,
                         ::testing::Values(PollCase{"Nothing", "", ""}, PollCase{"Escape", "{Escape}", "\x1b"},
                                           PollCase{"Letter", "q", "q"},
                                           PollCase{"CursorLeft", "{Left}", std::string{'\0', 75}},
                                           PollCase{"CursorUp", "{Up}", std::string{'\0', 72}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyReadTest, WaitKeyGivesCodeZeroForAnExtendedKeyAndNothingAfter) {
    typeKeys(console.keys, "{F1}");
    EXPECT_EQ(keyboard.waitKey(), std::string(1, '\0'));
    EXPECT_EQ(keyboard.pollKey(), "");
}

TEST_F(KeyReadTest, KeysTypedDuringASoundWaitForTheNextRead) {
    console.keys.type("ab", 100ms);
    console.console.speaker.tone(440, 8);
    console.console.speaker.beep();  // holds the program until the tone ends
    Nanos afterSound = console.clock.now();
    EXPECT_EQ(keyboard.waitKey(), "a");
    EXPECT_EQ(keyboard.pollKey(), "b");
    EXPECT_EQ(console.clock.now(), afterSound);
}

TEST_F(KeyReadTest, WaitKeyWaitsForALateKey) {
    console.keys.type("z", 3s);
    EXPECT_EQ(keyboard.waitKey(), "z");
    EXPECT_EQ(console.clock.now(), Nanos(3s));
}

TEST_F(KeyReadTest, TimedWaitWithoutAKeyLastsItsTicks) {
    console.keys.setIdleLimit(20s);
    keyboard.waitKeyFor(8);
    // 8 seconds are 146 ticks of 1/18.2 second.
    EXPECT_EQ(console.clock.now(), ticksToDuration(146));
    EXPECT_NEAR(std::chrono::duration<double>(console.clock.now()).count(), 8.0, 0.03);
}

TEST_F(KeyReadTest, TimedWaitEndsAtAKeyAndLeavesIt) {
    console.keys.type("k", 2s);
    keyboard.waitKeyFor(8);
    EXPECT_EQ(console.clock.now(), Nanos(2s));
    EXPECT_EQ(keyboard.waitKey(), "k");
}

TEST_F(KeyReadTest, TimedWaitWithAKeyAlreadyWaitingReturnsAtOnce) {
    console.keys.type("k");
    keyboard.waitKeyFor(8);
    EXPECT_EQ(console.clock.now(), Nanos(0));
    EXPECT_EQ(keyboard.pollKey(), "k");
}

struct BreakCase {
    const char* name;
    std::function<void(Keyboard&)> read;
};

class BreakKeyTest : public KeyReadTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakKeyTest, CtrlCEndsTheProgram) {
    typeKeys(console.keys, "ab{CtrlC}");
    EXPECT_THROW(GetParam().read(keyboard), ProgramEnd);
    EXPECT_FALSE(console.screen.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, BreakKeyTest,
    ::testing::Values(BreakCase{"WaitKey", [](Keyboard& k) { for (;;) k.waitKey(); }},
                      BreakCase{"PollKey", [](Keyboard& k) { for (;;) k.pollKey(); }},
                      BreakCase{"ReadLine", [](Keyboard& k) { k.readLine(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A Ctrl-C behind keys that are still waiting, typed before the read or while
// the game was busy, ends the read that comes next: none of the keys before it
// is played out first.
struct LateBreakCase {
    const char* name;
    Nanos breakArrives;
};

class LateBreakKeyTest : public KeyReadTest, public ::testing::WithParamInterface<LateBreakCase> {};

TEST_P(LateBreakKeyTest, CtrlCBehindOtherKeysEndsTheNextRead) {
    const std::vector<std::function<void(Keyboard&)>> reads = {
        [](Keyboard& k) { k.waitKey(); }, [](Keyboard& k) { k.pollKey(); }, [](Keyboard& k) { k.readLine(); },
        [](Keyboard& k) { k.waitKeyFor(8); }};
    for (std::size_t read = 0; read < reads.size(); ++read) {
        SCOPED_TRACE("read " + std::to_string(read));
        TestConsole fresh;
        fresh.keys.type(std::string(2000, 'x') + "\r");
        fresh.keys.key(3, GetParam().breakArrives);
        if (GetParam().breakArrives > Nanos{0}) {
            // The keys are taken in before the Ctrl-C is typed, then a tone holds the game.
            EXPECT_EQ(fresh.console.keys.waitKey(), "x");
            fresh.clock.advance(GetParam().breakArrives);
        }
        EXPECT_THROW(reads[read](fresh.console.keys), ProgramEnd);
        EXPECT_FALSE(fresh.screen.cursorVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Arrivals, LateBreakKeyTest,
                         ::testing::Values(LateBreakCase{"TypedAhead", Nanos{0}}, LateBreakCase{"DuringATone", 3s}),
                         [](const auto& info) { return std::string(info.param.name); });

// However long the game has waited for a key, the key ends the wait the moment
// it arrives.
TEST_F(KeyReadTest, AKeyAfterALongIdleEndsTheRestAtOnce) {
    console.keys.type("k", 45s);
    std::string key;
    while (key.empty()) key = keyboard.pollKey();
    EXPECT_EQ(key, "k");
    EXPECT_EQ(console.clock.now(), Nanos(45s));

    console.keys.type("w", 100s);
    EXPECT_EQ(keyboard.waitKey(), "w");
    EXPECT_EQ(console.clock.now(), Nanos(100s));
}

// A caller that draws between polls (the command menu draws its list after
// its first poll) has each drawing on view after a short rest, not a long one.
TEST_F(KeyReadTest, WhatIsDrawnBetweenPollsIsShownWithoutALongRest) {
    console.keys.type("k", 50s);
    console.screen.write("A");
    EXPECT_EQ(keyboard.pollKey(), "");
    console.screen.write("B");
    EXPECT_EQ(keyboard.pollKey(), "");
    EXPECT_LT(console.clock.now(), Nanos(1s));
    EXPECT_EQ(rowCodes(console.display.lastFrame(), 1, 1, 2), "AB");
}

// ---- the data-field reading ----

struct FieldCase {
    std::string line;
    bool accepted;
    std::string value;
};

void PrintTo(const FieldCase& c, std::ostream* out) { *out << '[' << c.line << ']'; }

class DataFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(DataFieldTest, ReadsOneField) {
    DataField field = parseDataField(GetParam().line);
    EXPECT_EQ(field.accepted, GetParam().accepted);
    if (GetParam().accepted) {
        EXPECT_EQ(field.value, GetParam().value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DataFieldTest,
    ::testing::Values(FieldCase{"Bob", true, "Bob"}, FieldCase{"  Bob  ", true, "Bob"},
                      FieldCase{"\t Bob", true, "Bob"}, FieldCase{"", true, ""}, FieldCase{"   ", true, ""},
                      FieldCase{"Mary Ann", true, "Mary Ann"}, FieldCase{"Bob\t", true, "Bob\t"},
                      FieldCase{"O\"Neil", true, "O\"Neil"}, FieldCase{"\"Smith, John\"", true, "Smith, John"},
                      FieldCase{"  \" padded \"  ", true, " padded "}, FieldCase{"\"open, ended", true, "open, ended"},
                      FieldCase{"\"\"", true, ""}, FieldCase{"Smith, John", false, ""}, FieldCase{"Bob,", false, ""},
                      FieldCase{",", false, ""}, FieldCase{"\"a\"b", false, ""}, FieldCase{"\"a\" ,b", false, ""},
                      FieldCase{"\"a\"\t", false, ""}),
    [](const auto& info) { return support::caseName(info.index, info.param.line); });

// ---- the line-entry field ----

// A display that remembers where and how the cursor stood at every wait.
struct CursorView {
    bool visible;
    bool insertShape;
    int row;
    int column;
    bool operator==(const CursorView&) const = default;
};

class CursorDisplay final : public Display {
public:
    void present(const TextScreen& screen) override {
        views.push_back({screen.cursorVisible(), screen.cursorInsertShape(), screen.cursorRow(),
                         screen.cursorRawColumn()});
    }
    void ringBell() override { ++bells; }
    std::vector<CursorView> views;
    int bells = 0;
};

class LineEntryTest : public ::testing::Test {
protected:
    static constexpr int kForeground = 14, kBackground = 1;

    std::string enter(int row, int column, std::string_view script) {
        typeKeys(keys, script);
        screen.setColour(kForeground, kBackground);
        screen.moveTo(row, column);
        return console.keys.readLine();
    }
    std::string row(int number, int column = 1, int length = kColumns) const {
        return rowCodes(screen, 0, number, column, length);
    }

    support::VirtualClock clock;
    CursorDisplay display;
    ScriptedKeys keys{clock};
    support::RecordingAudio audio;
    Console console{display, keys, audio, clock};
    TextScreen& screen = console.screen;
};

struct EditCase {
    const char* name;
    std::string script;
    std::string result;
    std::string shown;  // the field's cells afterwards, from its first column
    int bells;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class LineEditTest : public LineEntryTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(LineEditTest, EditsTheEntryAndItsEcho) {
    const EditCase& c = GetParam();
    EXPECT_EQ(enter(16, 31, c.script + "{Enter}"), c.result);
    EXPECT_EQ(row(16, 31, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
    EXPECT_EQ(display.bells, c.bells);
    EXPECT_EQ(screen.cursorRow(), 17);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_FALSE(screen.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditTest,
    ::testing::Values(
        EditCase{"Plain", "Bob", "Bob", "Bob", 0},
        EditCase{"BlanksAroundAreDropped", "  Bob  ", "Bob", "  Bob  ", 0},
        EditCase{"QuotedKeepsItsComma", "\"Smith, John\"", "Smith, John", "\"Smith, John\"", 0},
        EditCase{"EmptyLine", "", "", "", 0},
        EditCase{"OverwriteAtTheStart", "Bob{Left}{Left}X", "BXb", "BXb", 0},
        EditCase{"InsertToggles", "ab{Insert}{Home}X{Insert}Y", "XYb", "XYb", 0},
        EditCase{"BackspaceClosesTheGap", "Bob{Left}{Backspace}", "Bb", "Bb ", 0},
        EditCase{"BackspaceAtTheStartDoesNothing", "{Backspace}A", "A", "A", 0},
        EditCase{"DeleteAtThePosition", "Bob{Home}{Delete}", "ob", "ob ", 0},
        EditCase{"DeleteAtTheEndDoesNothing", "Bob{Delete}", "Bob", "Bob", 0},
        EditCase{"EscapeErasesAll", "Bobby{Escape}Al", "Al", "Al   ", 0},
        EditCase{"HomeThenEnd", "Bob{Home}{End}s", "Bobs", "Bobs", 0},
        EditCase{"RightAtTheEndAddsBlanks", "Bo{Right}{Right}b", "Bo  b", "Bo  b", 0},
        EditCase{"RightInsideMoves", "Bob{Home}{Right}a", "Bab", "Bab", 0},
        EditCase{"LeftAtTheStartStays", "{Left}{Left}Al", "Al", "Al", 0},
        EditCase{"CursorUpAndDownBeep", "Bo{Up}b{Down}", "Bob", "Bob", 2},
        EditCase{"OtherExtendedKeysBeep", "{PageUp}Bob", "Bob", "Bob", 1},
        EditCase{"FunctionKeysAreIgnored", "{F1}Bo{F10}b{F12}", "Bob", "Bob", 0},
        EditCase{"ControlCodesAreCharacters", "a\x01z", "a\x01z", "a\x01z", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineEntryTest, EchoIsInTheColoursInForce) {
    enter(5, 10, "Al{Enter}");
    EXPECT_EQ(screen.cell(0, 5, 10).attribute, makeAttribute(kForeground, kBackground));
    EXPECT_EQ(screen.cell(0, 5, 11).attribute, makeAttribute(kForeground, kBackground));
    EXPECT_EQ(screen.cell(0, 5, 12).attribute, makeAttribute(7, 0));
}

TEST_F(LineEntryTest, CursorShowsOnlyWhileWaitingAndFollowsTheEditPosition) {
    enter(5, 10, "ab{Left}{Insert}{Enter}");
    // The waits for a, b, Left, Insert and Enter.
    std::vector<CursorView> expected = {
        {true, false, 5, 10}, {true, false, 5, 11}, {true, false, 5, 12}, {true, false, 5, 11}, {true, true, 5, 11}};
    EXPECT_EQ(display.views, expected);
    EXPECT_FALSE(screen.cursorVisible());
    EXPECT_FALSE(screen.cursorInsertShape());
}

TEST_F(LineEntryTest, EveryEntryStartsInOverwrite) {
    enter(5, 10, "{Insert}a{Enter}");
    EXPECT_EQ(enter(7, 10, "xy{Home}Z{Enter}"), "Zy");
}

TEST_F(LineEntryTest, EntryPastColumn80ContinuesOnTheNextRow) {
    EXPECT_EQ(enter(10, 75, "abcdefghij{Home}{Delete}{Enter}"), "bcdefghij");
    EXPECT_EQ(row(10, 75, 6), "bcdefg");
    EXPECT_EQ(row(11, 1, 5), "hij  ");
    EXPECT_EQ(screen.cursorRow(), 12);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(LineEntryTest, CursorAtTheEndOfAFullRowWaitsOnTheNextRow) {
    enter(10, 79, "ab{Enter}");
    EXPECT_EQ(display.views.back(), (CursorView{true, false, 11, 1}));
}

TEST_F(LineEntryTest, EntryEndingInColumn80EndsOneRowDown) {
    EXPECT_EQ(enter(10, 78, "abc{Enter}"), "abc");
    EXPECT_EQ(screen.cursorRow(), 11);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(LineEntryTest, EntryShortenedAfterWrappingEndsBelowItsLastCharacter) {
    EXPECT_EQ(enter(10, 78, "abcdef{Backspace}{Backspace}{Backspace}{Backspace}{Enter}"), "ab");
    EXPECT_EQ(row(10, 78, 3), "ab ");
    EXPECT_EQ(row(11, 1, 3), "   ");
    EXPECT_EQ(screen.cursorRow(), 11);
}

TEST_F(LineEntryTest, The256thCharacterIsRefused) {
    std::string longest(255, 'x');
    EXPECT_EQ(enter(5, 1, longest + "y{Home}{Insert}z{End}{Right}{Enter}"), longest);
    EXPECT_EQ(display.bells, 3);
    EXPECT_EQ(row(8, 1, 16), std::string(15, 'x') + " ");
    EXPECT_EQ(screen.cursorRow(), 9);
}

TEST_F(LineEntryTest, OverwriteStillWorksAtTheLimit) {
    std::string longest(255, 'x');
    EXPECT_EQ(enter(5, 1, longest + "{Home}y{Enter}"), "y" + longest.substr(1));
    EXPECT_EQ(display.bells, 0);
}

TEST_F(LineEntryTest, RefusedEntryAsksAgainBelowRedoFromStart) {
    EXPECT_EQ(enter(16, 31, "Smith, John{Enter}Bob{Enter}"), "Bob");
    EXPECT_EQ(row(16, 31, 11), "Smith, John");
    EXPECT_EQ(row(17), std::string(80, ' '));
    EXPECT_EQ(row(18, 1, 16), "Redo from start ");
    EXPECT_EQ(row(19, 1, 4), "Bob ");
    EXPECT_EQ(screen.cursorRow(), 20);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(display.bells, 0);
}

TEST_F(LineEntryTest, RefusedEntriesNearTheBottomScrollTheScreen) {
    screen.moveTo(1, 1);
    screen.write("top");
    screen.moveTo(2, 1);
    screen.write("second");
    EXPECT_EQ(enter(22, 5, "a,b{Enter}c,d{Enter}ok{Enter}"), "ok");
    // Five line ends scrolled: two after each refusal's message row, one after ok.
    EXPECT_EQ(row(1, 1, 6), "      ");
    EXPECT_EQ(row(17, 5, 3), "a,b");
    EXPECT_EQ(row(19, 1, 15), "Redo from start");
    EXPECT_EQ(row(20, 1, 3), "c,d");
    EXPECT_EQ(row(22, 1, 15), "Redo from start");
    EXPECT_EQ(row(23, 1, 3), "ok ");
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(screen.cursorRow(), 24);
}

TEST_F(LineEntryTest, WrappingOnRow24ScrollsAndTheEditsFollow) {
    screen.moveTo(25, 1);
    screen.write("status row");
    EXPECT_EQ(enter(24, 75, "abcdefghij{Home}{Delete}{End}{Backspace}X{Enter}"), "bcdefghiX");
    // Typing the seventh character scrolled once, the line end after Enter once more.
    EXPECT_EQ(row(22, 75, 6), "bcdefg");
    EXPECT_EQ(row(23, 1, 5), "hiX  ");
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(row(25, 1, 10), "status row");
    EXPECT_EQ(screen.cursorRow(), 24);
}

}  // namespace
}  // namespace lexibox
