#include "terminal/key_decoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/pc_keys.h"
#include "support/case_names.h"

// term.h names every capability as a macro, so it comes last.
#include <term.h>

namespace lexibox {

void PrintTo(const DecodedInput& input, std::ostream* out) {
    if (input.kind == DecodedInput::Kind::Suspend) {
        *out << "Suspend";
    } else {
        *out << (input.key.extended ? "scan " : "code ") << input.key.code;
    }
}

namespace {

using namespace std::chrono_literals;
using Inputs = std::vector<DecodedInput>;

constexpr Nanos kStart = 1s;
constexpr Nanos kWindow = KeyDecoder::kChordWindow;

DecodedInput code(int value) { return {DecodedInput::Kind::Key, PcKey{value, false}}; }
DecodedInput scanCode(int value) { return {DecodedInput::Kind::Key, PcKey{value, true}}; }
const DecodedInput kUnknown = scanCode(scan::Unknown);
const DecodedInput kSuspend{DecodedInput::Kind::Suspend, {}};
const DecodedInput kEsc = code(key::kEscape);
const DecodedInput kUp = scanCode(scan::Up), kDown = scanCode(scan::Down), kLeft = scanCode(scan::Left),
                   kRight = scanCode(scan::Right), kHome = scanCode(scan::Home), kEnd = scanCode(scan::End),
                   kInsert = scanCode(scan::Insert), kDelete = scanCode(scan::Delete),
                   kPageUp = scanCode(scan::PageUp), kPageDown = scanCode(scan::PageDown);
const DecodedInput kKeypadFive = scanCode(76), kShiftTab = scanCode(15);
DecodedInput f(int number) { return scanCode(number <= 10 ? scan::F1 + number - 1 : number == 11 ? scan::F11 : scan::F12); }

// Everything the bytes mean, fed at once and taken once nothing more can join them.
Inputs decodeAll(std::string_view bytes, std::vector<KeySequence> terminalKeys = {}) {
    KeyDecoder decoder(std::move(terminalKeys));
    decoder.feed(bytes, kStart);
    Inputs out;
    decoder.take(kStart + kWindow, out);
    EXPECT_EQ(decoder.heldBytes(), 0u);
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    Inputs expected;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Typed characters, one at a time: ASCII and its controls, and UTF-8 through
// the code page.
class Characters : public ::testing::TestWithParam<Case> {};

TEST_P(Characters, AreThePcKeysOfWhatWasTyped) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, Characters,
    ::testing::Values(Case{"Letter", "a", {code('a')}}, Case{"Capital", "Q", {code('Q')}}, Case{"Digit", "7", {code('7')}},
                      Case{"Space", " ", {code(' ')}}, Case{"ControlH", "\x08", {code(8)}},
                      Case{"Delete", "\x7f", {code(8)}}, Case{"LineFeed", "\n", {code(13)}},
                      Case{"Return", "\r", {code(13)}}, Case{"Tab", "\t", {code(9)}},
                      Case{"ControlA", "\x01", {code(1)}}, Case{"ControlC", "\x03", {code(3)}},
                      Case{"ControlZ", "\x1a", {kSuspend}}, Case{"Nul", std::string(1, '\0'), {}},
                      Case{"LoneEsc", "\x1b", {kEsc}},
                      Case{"AccentedLetter", "\xC3\xA9", {code(130)}}, Case{"FullBlock", "\xE2\x96\x88", {code(219)}},
                      Case{"DoubleLine", "\xE2\x95\x90", {code(205)}},
                      Case{"NoBreakSpace", "\xC2\xA0", {code(255)}},
                      // What the terminal is sent for the square mark reads back as it.
                      Case{"SmallSquare", "\xE2\x96\xAA", {code(254)}},
                      // The code page has the heart and the house, but as codes 3 and
                      // 127 they would be Ctrl-C and Backspace.
                      Case{"PictureOfControlCode", "\xE2\x99\xA5", {kUnknown}},
                      Case{"PictureOfDelete", "\xE2\x8C\x82", {kUnknown}},
                      Case{"EightBitControl", "\xC2\x85", {kUnknown}},
                      Case{"NotInTheCodePage", "\xE2\x82\xAC", {kUnknown}},
                      Case{"Emoji", "\xF0\x9F\x98\x80", {kUnknown}}),
    caseName);

// Esc and a key that arrived together: the PC's Alt chord.
class AltChords : public ::testing::TestWithParam<Case> {};

TEST_P(AltChords, AreTheScanCodeOfTheKeyUnderAlt) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, AltChords,
    ::testing::Values(
        Case{"Q", "\x1bq", {scanCode(16)}}, Case{"ShiftedQ", "\x1bQ", {scanCode(16)}}, Case{"P", "\x1bp", {scanCode(25)}},
        Case{"OpenBracket", "\x1b[", {scanCode(26)}}, Case{"CloseBracket", "\x1b]", {scanCode(27)}},
        Case{"A", "\x1b" "a", {scanCode(30)}}, Case{"L", "\x1bl", {scanCode(38)}}, Case{"N", "\x1bn", {scanCode(49)}},
        Case{"Semicolon", "\x1b;", {scanCode(39)}}, Case{"Quote", "\x1b'", {scanCode(40)}},
        Case{"Backquote", "\x1b`", {scanCode(41)}}, Case{"Backslash", "\x1b\\", {scanCode(43)}},
        Case{"Z", "\x1bz", {scanCode(44)}}, Case{"M", "\x1bm", {scanCode(50)}}, Case{"Comma", "\x1b,", {scanCode(51)}},
        Case{"Period", "\x1b.", {scanCode(52)}}, Case{"Slash", "\x1b/", {scanCode(53)}},
        Case{"ShiftedO", "\x1bO", {scanCode(24)}},
        Case{"One", "\x1b" "1", {scanCode(120)}}, Case{"Exclamation", "\x1b!", {scanCode(120)}},
        Case{"Zero", "\x1b" "0", {scanCode(129)}}, Case{"Minus", "\x1b-", {scanCode(130)}},
        Case{"Equals", "\x1b=", {scanCode(131)}},
        Case{"Escape", "\x1b\x1b", {scanCode(1)}}, Case{"Backspace", "\x1b\x7f", {scanCode(14)}},
        Case{"ControlH", "\x1b\x08", {scanCode(14)}}, Case{"Enter", "\x1b\r", {scanCode(28)}},
        Case{"LineFeed", "\x1b\n", {scanCode(28)}}, Case{"Tab", "\x1b\t", {scanCode(165)}},
        // Chords the PC has no code for are still no Esc and no letter.
        Case{"Space", "\x1b ", {kUnknown}}, Case{"OtherControl", "\x1b\x01", {kUnknown}},
        Case{"Nul", std::string("\x1b\0", 2), {kUnknown}}, Case{"AccentedLetter", "\x1b\xC3\xA9", {kUnknown}},
        Case{"OffTheCodePage", "\x1b\xE2\x82\xAC", {kUnknown}}, Case{"BadByte", "\x1b\xFF", {kUnknown}},
        // Ctrl-C and Ctrl-Z keep the break and the suspend.
        Case{"ControlC", "\x1b\x03", {kEsc, code(3)}}, Case{"ControlZ", "\x1b\x1a", {kEsc, kSuspend}},
        // Alt with a cursor or function key is that key, as when the terminal
        // sends the modifier in the sequence.
        Case{"Up", "\x1b\x1b[A", {kUp}}, Case{"UpInApplicationMode", "\x1b\x1bOA", {kUp}},
        Case{"F1", "\x1b\x1bOP", {f(1)}}, Case{"Delete", "\x1b\x1b[3~", {kDelete}},
        Case{"KeypadEnter", "\x1b\x1bOM", {scanCode(28)}},
        Case{"EscapeThenALetter", "\x1b\x1bx", {scanCode(1), code('x')}},
        Case{"EscBeforeAFocusReport", "\x1b\x1b[I", {kEsc}}),
    caseName);

// What terminals send for their cursor, editing and function keys, family by
// family, and the reports that are no key. Each is followed by an x, which
// must come out alone: a sequence is consumed whole.
class Sequences : public ::testing::TestWithParam<Case> {};

TEST_P(Sequences, AreOneKeyOrNothingAndConsumedWhole) {
    Inputs expected = GetParam().expected;
    expected.push_back(code('x'));
    EXPECT_EQ(decodeAll(GetParam().bytes + "x"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Xterm, Sequences,
    ::testing::Values(Case{"Up", "\x1b[A", {kUp}}, Case{"Down", "\x1b[B", {kDown}}, Case{"Right", "\x1b[C", {kRight}},
                      Case{"Left", "\x1b[D", {kLeft}}, Case{"Home", "\x1b[H", {kHome}}, Case{"End", "\x1b[F", {kEnd}},
                      Case{"KeypadFive", "\x1b[E", {kKeypadFive}}, Case{"Insert", "\x1b[2~", {kInsert}},
                      Case{"Delete", "\x1b[3~", {kDelete}}, Case{"PageUp", "\x1b[5~", {kPageUp}},
                      Case{"PageDown", "\x1b[6~", {kPageDown}}, Case{"F5", "\x1b[15~", {f(5)}},
                      Case{"F6", "\x1b[17~", {f(6)}}, Case{"F10", "\x1b[21~", {f(10)}}, Case{"F11", "\x1b[23~", {f(11)}},
                      Case{"F12", "\x1b[24~", {f(12)}}, Case{"ShiftTab", "\x1b[Z", {kShiftTab}},
                      // A key under Shift, Alt or Ctrl is the key itself.
                      Case{"CtrlLeft", "\x1b[1;5D", {kLeft}}, Case{"ShiftUp", "\x1b[1;2A", {kUp}},
                      Case{"AltRight", "\x1b[1;3C", {kRight}}, Case{"CtrlShiftHome", "\x1b[1;6H", {kHome}},
                      Case{"CtrlDelete", "\x1b[3;5~", {kDelete}}, Case{"ShiftF1", "\x1b[1;2P", {f(1)}},
                      Case{"CtrlF3", "\x1b[1;5R", {f(3)}}, Case{"AltF5", "\x1b[15;3~", {f(5)}},
                      Case{"ApplicationUp", "\x1bOA", {kUp}}, Case{"ApplicationLeft", "\x1bOD", {kLeft}},
                      Case{"ApplicationHome", "\x1bOH", {kHome}}, Case{"ApplicationEnd", "\x1bOF", {kEnd}},
                      Case{"F1", "\x1bOP", {f(1)}}, Case{"F4", "\x1bOS", {f(4)}},
                      Case{"OldShiftF1", "\x1bO2P", {f(1)}},
                      // The keypad in application mode, as the PC's without Num Lock.
                      Case{"KeypadEnter", "\x1bOM", {code(13)}}, Case{"KeypadStar", "\x1bOj", {code('*')}},
                      Case{"KeypadPlus", "\x1bOk", {code('+')}}, Case{"KeypadMinus", "\x1bOm", {code('-')}},
                      Case{"KeypadSlash", "\x1bOo", {code('/')}}, Case{"KeypadSeven", "\x1bOw", {kHome}},
                      Case{"KeypadFiveApplication", "\x1bOu", {kKeypadFive}}, Case{"KeypadNine", "\x1bOy", {kPageUp}},
                      Case{"KeypadZero", "\x1bOp", {kInsert}}, Case{"KeypadPoint", "\x1bOn", {kDelete}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(Vt220, Sequences,
                         ::testing::Values(Case{"Find", "\x1b[1~", {kHome}}, Case{"Select", "\x1b[4~", {kEnd}},
                                           Case{"F1", "\x1b[11~", {f(1)}}, Case{"F4", "\x1b[14~", {f(4)}},
                                           Case{"F20", "\x1b[34~", {f(10)}}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(
    Rxvt, Sequences,
    ::testing::Values(Case{"Home", "\x1b[7~", {kHome}}, Case{"End", "\x1b[8~", {kEnd}},
                      Case{"ShiftHome", "\x1b[7$", {kHome}}, Case{"ShiftDelete", "\x1b[3$", {kDelete}},
                      Case{"CtrlEnd", "\x1b[8^", {kEnd}}, Case{"CtrlShiftInsert", "\x1b[2@", {kInsert}},
                      Case{"ShiftUp", "\x1b[a", {kUp}}, Case{"ShiftLeft", "\x1b[d", {kLeft}},
                      Case{"CtrlUp", "\x1bOa", {kUp}}, Case{"CtrlRight", "\x1bOc", {kRight}},
                      Case{"CtrlF1", "\x1b[11^", {f(1)}}, Case{"ShiftF3", "\x1b[25~", {f(3)}},
                      Case{"ShiftF11", "\x1b[23$", {f(11)}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(LinuxConsole, Sequences,
                         ::testing::Values(Case{"F1", "\x1b[[A", {f(1)}}, Case{"F3", "\x1b[[C", {f(3)}},
                                           Case{"F5", "\x1b[[E", {f(5)}}, Case{"F6", "\x1b[17~", {f(6)}},
                                           Case{"KeypadFive", "\x1b[G", {kKeypadFive}},
                                           Case{"Home", "\x1b[1~", {kHome}}, Case{"End", "\x1b[4~", {kEnd}},
                                           Case{"NoSuchFunctionKey", "\x1b[[Z", {kUnknown}}),
                         caseName);

INSTANTIATE_TEST_SUITE_P(
    Reports, Sequences,
    ::testing::Values(Case{"PasteStart", "\x1b[200~", {}}, Case{"PasteEnd", "\x1b[201~", {}},
                      Case{"Paste", "\x1b[200~ab\x1b[201~", {code('a'), code('b')}},
                      Case{"FocusIn", "\x1b[I", {}}, Case{"FocusOut", "\x1b[O", {}},
                      Case{"SgrMouse", "\x1b[<0;10;5M", {}}, Case{"X10Mouse", "\x1b[M !!", {}},
                      Case{"DeviceAttributes", "\x1b[?1;2c", {}}, Case{"CursorPlace", "\x1b[12;40R", {}},
                      Case{"WithIntermediate", "\x1b[1 q", {}}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Unknown, Sequences,
    ::testing::Values(Case{"TildeNumber", "\x1b[99~", {kUnknown}}, Case{"BareTilde", "\x1b[~", {kUnknown}},
                      Case{"Letter", "\x1b[1;5z", {kUnknown}}, Case{"Ss3Letter", "\x1bOz", {kUnknown}},
                      Case{"ModifyOtherKeys", "\x1b[27;5;13~", {kUnknown}}, Case{"HugeNumber", "\x1b[99999999999~", {kUnknown}},
                      Case{"TooLong", "\x1b[" + std::string(200, '1') + ";5~", {kUnknown}},
                      Case{"TooLongReport", "\x1b[?" + std::string(200, '1') + "c", {}},
                      // A byte that cannot be in a sequence ends it and counts as what it is.
                      Case{"CutByReturn", "\x1b[1;\r", {kUnknown, code(13)}},
                      Case{"BracketThenCtrlC", "\x1b[\x03", {scanCode(26), code(3)}},
                      Case{"OThenCharacter", "\x1bO\xC3\xA9", {scanCode(24), code(130)}},
                      Case{"BracketThenSequence", "\x1b[\x1b[A", {scanCode(26), kUp}}),
    caseName);

// The terminal's own sequences, from its description, win where they differ
// from the common ones, and are held while a longer one may still come.
class TerminalsOwnKeys : public ::testing::TestWithParam<Case> {};

TEST_P(TerminalsOwnKeys, WinOverTheCommonSequences) {
    const std::vector<KeySequence> own = {
        {"\x1b\t", {15, true}},        // the Linux console's Shift+Tab, otherwise Alt+Tab
        {"\x1bOP", {scan::End, true}},  // a terminal whose F1 row is laid out otherwise
        {"\x1b#1", {scan::F1, true}},   // a sequence the common ones do not know
        {"\x1b#12", {scan::F12, true}},
        {"\x7f", {scan::Delete, true}},  // one byte is always what it is
    };
    EXPECT_EQ(decodeAll(GetParam().bytes, own), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(KeyDecoder, TerminalsOwnKeys,
                         ::testing::Values(Case{"ShiftTab", "\x1b\t", {kShiftTab}}, Case{"Differs", "\x1bOP", {kEnd}},
                                           Case{"OwnOnly", "\x1b#1", {f(1)}}, Case{"Longest", "\x1b#12", {f(12)}},
                                           Case{"LongestThenMore", "\x1b#123", {f(12), code('3')}},
                                           Case{"AltWithOwn", "\x1b\x1b#1", {f(1)}},
                                           Case{"CommonStillThere", "\x1bOQ", {f(2)}},
                                           Case{"PrefixOnly", "\x1b#", {scanCode(122)}},
                                           Case{"SingleByteIgnored", "\x7f", {code(8)}}),
                         caseName);

TEST(TerminalsOwnKeys, ArePartOfNoChordWhileALongerOneMayStillCome) {
    KeyDecoder decoder({{"\x1b#1", {scan::F1, true}}, {"\x1b#12", {scan::F12, true}}});
    Inputs out;
    decoder.feed("\x1b#1", kStart);
    decoder.take(kStart + kWindow - 1ns, out);
    EXPECT_EQ(out, Inputs{});
    decoder.feed("2", kStart + 10ms);
    decoder.take(kStart + 10ms, out);
    EXPECT_EQ(out, Inputs{f(12)});
}

// UTF-8 split between reads anywhere gives the same keys; bytes that are no
// UTF-8 are each the unknown key and never take a later key with them.
TEST(Utf8, SplitAnywhereGivesTheSameKeys) {
    const std::string text = "a\xC3\xA9\xE2\x96\x88\xF0\x9F\x98\x80\xE2\x82\xAC" "b";
    const Inputs whole = decodeAll(text);
    EXPECT_EQ(whole, (Inputs{code('a'), code(130), code(219), kUnknown, kUnknown, code('b')}));
    for (std::size_t first = 0; first <= text.size(); ++first) {
        for (std::size_t second = first; second <= text.size(); ++second) {
            KeyDecoder decoder;
            Inputs out;
            decoder.feed(text.substr(0, first), kStart);
            decoder.take(kStart, out);
            decoder.feed(text.substr(first, second - first), kStart);
            decoder.take(kStart, out);
            decoder.feed(text.substr(second), kStart);
            decoder.take(kStart + kWindow, out);
            EXPECT_EQ(out, whole) << "split at " << first << " and " << second;
        }
    }
}

class InvalidUtf8 : public ::testing::TestWithParam<Case> {};

TEST_P(InvalidUtf8, IsTheUnknownKeyByteByByte) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, InvalidUtf8,
    ::testing::Values(Case{"StrayContinuation", "\x80x", {kUnknown, code('x')}},
                      Case{"NeverALead", "\xFFx", {kUnknown, code('x')}},
                      Case{"LeadThenLetter", "\xC3x", {kUnknown, code('x')}},
                      Case{"CutShort", "\xE2\x82x", {kUnknown, kUnknown, code('x')}},
                      Case{"LeadThenEsc", "\xC3\x1b", {kUnknown, kEsc}},
                      Case{"LeadThenCtrlC", "\xE2\x03", {kUnknown, code(3)}},
                      Case{"Overlong", "\xC0\xAF", {kUnknown, kUnknown}},
                      Case{"OverlongThreeBytes", "\xE0\x80\xAF", {kUnknown, kUnknown, kUnknown}},
                      Case{"Surrogate", "\xED\xA0\x80", {kUnknown, kUnknown, kUnknown}},
                      Case{"BeyondUnicode", "\xF4\x90\x80\x80", {kUnknown, kUnknown, kUnknown, kUnknown}},
                      Case{"UnfinishedAtTheEnd", "\xF0\x9F\x98", {kUnknown, kUnknown, kUnknown}}),
    caseName);

// When bytes arrived decides what they are, never when they are taken: a
// scenario of bytes fed at their arrival and takes that expect what is
// settled by then.
struct Event {
    enum class What { Feed, Take } what;
    std::string bytes;  // what a feed brings
    Nanos at;
    Inputs expected;  // what a take gives
    std::optional<Nanos> settles;  // settlesAt() after the event
};
Event feedAt(std::string bytes, Nanos at, std::optional<Nanos> settles) {
    return {Event::What::Feed, std::move(bytes), kStart + at, {}, settles ? std::optional(kStart + *settles) : std::nullopt};
}
Event takeAt(Nanos at, Inputs expected, std::optional<Nanos> settles = std::nullopt) {
    return {Event::What::Take, "", kStart + at, std::move(expected), settles ? std::optional(kStart + *settles) : std::nullopt};
}

struct Timeline {
    const char* name;
    std::vector<Event> events;
};

class ArrivalTimes : public ::testing::TestWithParam<Timeline> {};

TEST_P(ArrivalTimes, DecideWhatTheBytesAre) {
    KeyDecoder decoder;
    for (const Event& event : GetParam().events) {
        if (event.what == Event::What::Feed) {
            decoder.feed(event.bytes, event.at);
        } else {
            Inputs out;
            decoder.take(event.at, out);
            EXPECT_EQ(out, event.expected) << "at " << (event.at - kStart).count() << " ns";
        }
        EXPECT_EQ(decoder.settlesAt(), event.settles) << "at " << (event.at - kStart).count() << " ns";
    }
}

constexpr Nanos kJustInside = kWindow - 1ns;
const std::optional<Nanos> kNothingHeld = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, ArrivalTimes,
    ::testing::Values(
        // Typed ahead during an animation and read long after: two keys.
        Timeline{"EscThenNApart", {feedAt("\x1b", 0ms, kWindow), feedAt("n", 150ms, kNothingHeld),
                                   takeAt(400ms, {kEsc, code('n')})}},
        Timeline{"EscAndNTogether", {feedAt("\x1bn", 0ms, kNothingHeld), takeAt(400ms, {scanCode(49)})}},
        Timeline{"EscAndNJustInsideTheWindow",
                 {feedAt("\x1b", 0ms, kWindow), feedAt("n", kJustInside, kNothingHeld), takeAt(400ms, {scanCode(49)})}},
        Timeline{"EscAndNAtTheWindow",
                 {feedAt("\x1b", 0ms, kWindow), feedAt("n", kWindow, kNothingHeld), takeAt(kWindow, {kEsc, code('n')})}},
        Timeline{"HeldEscSettles",
                 {feedAt("\x1b", 0ms, kWindow), takeAt(kJustInside, {}, kWindow), takeAt(kWindow, {kEsc})}},
        Timeline{"TakeBetweenEscAndItsKey",
                 {feedAt("\x1b", 0ms, kWindow), takeAt(10ms, {}, kWindow), feedAt("n", 20ms, kNothingHeld),
                  takeAt(20ms, {scanCode(49)})}},
        Timeline{"EscEscApart", {feedAt("\x1b", 0ms, kWindow), feedAt("\x1b", 100ms, 100ms + kWindow),
                                 takeAt(200ms, {kEsc, kEsc})}},
        Timeline{"EscBeforeCtrlCApart", {feedAt("\x1b", 0ms, kWindow), feedAt("\x03", 100ms, kNothingHeld),
                                         takeAt(100ms, {kEsc, code(3)})}},
        // A sequence's bytes each close behind the one before are one key,
        // however long the whole takes to come.
        Timeline{"SequenceInPieces",
                 {feedAt("\x1b", 0ms, kWindow), feedAt("[1;", 20ms, 20ms + kWindow), takeAt(30ms, {}, 20ms + kWindow),
                  feedAt("5", 40ms, 40ms + kWindow), feedAt("D", 60ms, kNothingHeld), takeAt(60ms, {kLeft})}},
        Timeline{"UnfinishedSequenceSettles",
                 {feedAt("\x1b[1;", 0ms, kWindow), takeAt(kJustInside, {}, kWindow), takeAt(kWindow, {kUnknown})}},
        Timeline{"SequenceCutByALateByte",
                 {feedAt("\x1b[1;", 0ms, kWindow), feedAt("5D", 30ms, kNothingHeld),
                  takeAt(30ms, {kUnknown, code('5'), code('D')})}},
        Timeline{"BracketSettlesAsAltBracket", {feedAt("\x1b[", 0ms, kWindow), takeAt(kWindow, {scanCode(26)})}},
        Timeline{"OSettlesAsAltO", {feedAt("\x1bO", 0ms, kWindow), takeAt(kWindow, {scanCode(24)})}},
        Timeline{"CharacterInPieces",
                 {feedAt("\xE2", 0ms, kWindow), feedAt("\x96", 10ms, 10ms + kWindow), feedAt("\x88", 20ms, kNothingHeld),
                  takeAt(20ms, {code(219)})}},
        Timeline{"CharacterCutByALateByte",
                 {feedAt("\xC3", 0ms, kWindow), feedAt("\xA9", 30ms, kNothingHeld), takeAt(30ms, {kUnknown, kUnknown})}},
        Timeline{"CompleteKeysAreNotHeld", {feedAt("ab", 0ms, kNothingHeld), takeAt(0ms, {code('a'), code('b')})}},
        Timeline{"KeysBeforeAHeldEscComeAtOnce",
                 {feedAt("ab\x1b", 0ms, kWindow), takeAt(0ms, {code('a'), code('b')}, kWindow), takeAt(kWindow, {kEsc})}},
        // The rest of a sequence too long to read goes, however it is split,
        // but not a key typed after it.
        Timeline{"RestOfALongSequence",
                 {feedAt("\x1b[" + std::string(40, '1'), 0ms, kNothingHeld), feedAt("1;5~", 10ms, kNothingHeld),
                  feedAt("1", 100ms, kNothingHeld), takeAt(100ms, {kUnknown, code('1')})}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys typed ahead come out in the order they were typed, however many came
// in one read.
class TypeAhead : public ::testing::TestWithParam<Case> {};

TEST_P(TypeAhead, ComesOutInOrder) { EXPECT_EQ(decodeAll(GetParam().bytes), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, TypeAhead,
    ::testing::Values(Case{"LettersAndACursorKey", "abc\x1bOAd", {code('a'), code('b'), code('c'), kUp, code('d')}},
                      Case{"ALogOn", "n2\ryAnn\r", {code('n'), code('2'), code(13), code('y'), code('A'), code('n'),
                                                    code('n'), code(13)}},
                      Case{"EveryKind", "x\x1b[1;5D\xC3\xA9\x1bOP\x1b\x1bq\x1a\r\x03",
                           {code('x'), kLeft, code(130), f(1), scanCode(1), code('q'), kSuspend, code(13), code(3)}},
                      Case{"SequencesBackToBack", "\x1b[A\x1b[B\x1b[[A\x1bOB\x1b[7~",
                           {kUp, kDown, f(1), kDown, kHome}},
                      Case{"EscAtTheEnd", "ab\x1b", {code('a'), code('b'), kEsc}}),
    caseName);

TEST(TypeAhead, APasteFarLongerThanAnySequenceIsAllItsKeys) {
    std::string paste;
    Inputs expected;
    for (int i = 0; i < 10'000; ++i) {
        char letter = static_cast<char>('a' + i % 26);
        paste += letter;
        expected.push_back(code(letter));
    }
    EXPECT_EQ(decodeAll(paste), expected);
}

// The key sequences of real terminal descriptions, read with setupterm as the
// terminal reads its own.
class Description {
public:
    explicit Description(const char* type) {
        descriptor_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
        int error = 0;
        loaded_ = setupterm(type, descriptor_, &error) == 0;  // OK
    }
    ~Description() {
        if (loaded_) del_curterm(cur_term);
        if (descriptor_ >= 0) close(descriptor_);
    }
    Description(const Description&) = delete;
    Description& operator=(const Description&) = delete;
    bool loaded() const { return loaded_; }

private:
    int descriptor_ = -1;
    bool loaded_ = false;
};

struct DescribedKey {
    const char* type;
    std::string bytes;
    PcKey key;
};

class TerminfoKeys : public ::testing::TestWithParam<DescribedKey> {};

TEST_P(TerminfoKeys, AreReadFromTheDescription) {
    std::vector<KeySequence> sequences;
    {
        Description description(GetParam().type);
        ASSERT_TRUE(description.loaded()) << GetParam().type;
        sequences = terminfoKeySequences();
    }
    bool found = false;
    for (const KeySequence& sequence : sequences) {
        if (sequence.bytes == GetParam().bytes) {
            found = true;
            EXPECT_EQ(sequence.key, GetParam().key);
        }
    }
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(
    KeyDecoder, TerminfoKeys,
    ::testing::Values(DescribedKey{"linux", "\x1b[1~", {scan::Home, true}},
                      DescribedKey{"linux", "\x1b[[A", {scan::F1, true}},
                      DescribedKey{"linux", "\x1b\t", {15, true}}, DescribedKey{"linux", "\x1b[G", {76, true}},
                      DescribedKey{"linux", "\x7f", {8, false}},
                      DescribedKey{"xterm-256color", "\x1bOH", {scan::Home, true}},
                      DescribedKey{"xterm-256color", "\x1bOM", {13, false}},
                      DescribedKey{"xterm-256color", "\x1bOw", {scan::Home, true}},
                      DescribedKey{"xterm-256color", "\x1b[24~", {scan::F12, true}},
                      // Extended names, which ncurses reads unless told otherwise.
                      DescribedKey{"xterm-256color", "\x1b[1;5D", {scan::Left, true}},
                      DescribedKey{"xterm-256color", "\x1b[1;2A", {scan::Up, true}},
                      DescribedKey{"xterm-256color", "\x1b[6;5~", {scan::PageDown, true}},
                      DescribedKey{"tmux-256color", "\x1b[1~", {scan::Home, true}},
                      DescribedKey{"tmux-256color", "\x1b[4~", {scan::End, true}},
                      DescribedKey{"tmux-256color", "\x1b[1;3C", {scan::Right, true}},
                      DescribedKey{"screen", "\x1b[4~", {scan::End, true}},
                      DescribedKey{"screen", "\x1bOA", {scan::Up, true}},
                      DescribedKey{"rxvt-unicode-256color", "\x1b[7~", {scan::Home, true}},
                      DescribedKey{"rxvt-unicode-256color", "\x1b[11~", {scan::F1, true}},
                      DescribedKey{"rxvt-unicode-256color", "\x1b[7^", {scan::Home, true}},
                      DescribedKey{"rxvt-unicode-256color", "\x1bOd", {scan::Left, true}},
                      DescribedKey{"rxvt-unicode-256color", "\x1b[a", {scan::Up, true}},
                      DescribedKey{"vt220", "\x1b[1~", {scan::Home, true}},
                      DescribedKey{"vt220", "\x1b[4~", {scan::End, true}},
                      DescribedKey{"vt220", "\x08", {8, false}}),
    [](const auto& info) { return support::terminalTypeName(info.param.type) + "_" + std::to_string(info.index); });

// Every key of each description decodes to the key the description names,
// and the common sequences alone agree with all of them but the Linux
// console's Shift+Tab, which is Alt+Tab elsewhere.
TEST(TerminfoKeys, EveryDescribedKeyDecodesAsItIsNamed) {
    for (const char* type : {"xterm-256color", "tmux-256color", "screen", "linux", "rxvt-unicode-256color", "vt220"}) {
        std::vector<KeySequence> sequences;
        {
            Description description(type);
            ASSERT_TRUE(description.loaded()) << type;
            sequences = terminfoKeySequences();
        }
        EXPECT_GE(sequences.size(), 15u) << type;
        for (const KeySequence& sequence : sequences) {
            const DecodedInput named{DecodedInput::Kind::Key, sequence.key};
            EXPECT_EQ(decodeAll(sequence.bytes, sequences), Inputs{named}) << type << " " << sequence.bytes.substr(1);
            if (std::string_view(type) == "linux" && sequence.bytes == "\x1b\t") continue;
            EXPECT_EQ(decodeAll(sequence.bytes), Inputs{named}) << type << " " << sequence.bytes.substr(1);
        }
    }
}

}  // namespace
}  // namespace lexibox
