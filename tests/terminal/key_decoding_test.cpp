#include "terminal/key_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace lexibox {
namespace {

using Meaning = DecodedCharacter::Meaning;

struct CharacterCase {
    const char* name;
    char32_t character;
    Meaning meaning;
    PcKey key;
};

class CharacterDecoding : public ::testing::TestWithParam<CharacterCase> {};

TEST_P(CharacterDecoding, GivesThePcKeyOfWhatWasTyped) {
    const DecodedCharacter decoded = decodeCharacter(GetParam().character);
    EXPECT_EQ(decoded.meaning, GetParam().meaning);
    if (GetParam().meaning == Meaning::Key) {
        EXPECT_EQ(decoded.key.code, GetParam().key.code);
        EXPECT_EQ(decoded.key.extended, GetParam().key.extended);
    }
}

constexpr PcKey kUnknown{scan::Unknown, true};

INSTANTIATE_TEST_SUITE_P(
    Characters, CharacterDecoding,
    ::testing::Values(CharacterCase{"Letter", U'a', Meaning::Key, {'a', false}},
                      CharacterCase{"Digit", U'7', Meaning::Key, {'7', false}},
                      CharacterCase{"ControlH", 8, Meaning::Key, {8, false}},
                      CharacterCase{"Delete", 127, Meaning::Key, {8, false}},
                      CharacterCase{"LineFeed", U'\n', Meaning::Key, {13, false}},
                      CharacterCase{"Return", U'\r', Meaning::Key, {13, false}},
                      CharacterCase{"Tab", U'\t', Meaning::Key, {9, false}},
                      CharacterCase{"ControlC", 3, Meaning::Key, {3, false}},
                      CharacterCase{"Escape", 27, Meaning::Key, {27, false}},
                      CharacterCase{"ControlZ", 26, Meaning::Suspend, {}},
                      CharacterCase{"Nul", 0, Meaning::Nothing, {}},
                      CharacterCase{"AccentedLetter", U'é', Meaning::Key, {130, false}},
                      CharacterCase{"FullBlock", U'█', Meaning::Key, {219, false}},
                      CharacterCase{"PictureOfControlCode", U'♥', Meaning::Key, kUnknown},
                      CharacterCase{"NotInTheCodePage", U'€', Meaning::Key, kUnknown},
                      CharacterCase{"Emoji", U'\U0001F600', Meaning::Key, kUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChordCase {
    const char* name;
    char32_t character;
    int scanCode;
};

class AltChordDecoding : public ::testing::TestWithParam<ChordCase> {};

TEST_P(AltChordDecoding, GivesTheScanCodeOfTheKeyUnderAlt) {
    const PcKey chord = decodeAltChord(GetParam().character);
    EXPECT_TRUE(chord.extended);
    EXPECT_EQ(chord.code, GetParam().scanCode);
}

INSTANTIATE_TEST_SUITE_P(Keys, AltChordDecoding,
                         ::testing::Values(ChordCase{"Q", U'q', 16}, ChordCase{"ShiftedQ", U'Q', 16},
                                           ChordCase{"P", U'p', 25}, ChordCase{"A", U'a', 30},
                                           ChordCase{"Backquote", U'`', 41}, ChordCase{"Backslash", U'\\', 43},
                                           ChordCase{"Slash", U'/', 53}, ChordCase{"One", U'1', 120},
                                           ChordCase{"Exclamation", U'!', 120}, ChordCase{"Equals", U'=', 131},
                                           ChordCase{"Escape", 27, 1}, ChordCase{"Backspace", 127, 14},
                                           ChordCase{"ControlH", 8, 14}, ChordCase{"Enter", U'\r', 28},
                                           ChordCase{"LineFeed", U'\n', 28}, ChordCase{"Tab", U'\t', 165},
                                           ChordCase{"Space", U' ', scan::Unknown},
                                           ChordCase{"OtherControl", 1, scan::Unknown},
                                           ChordCase{"AccentedLetter", U'é', scan::Unknown}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexibox
