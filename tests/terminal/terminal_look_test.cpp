// What each kind of terminal is sent for a cell, worked out from its
// capabilities alone: no terminal is needed to read these tables.

#include "terminal/terminal_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"

namespace lexibox {

void PrintTo(const CellLook& look, std::ostream* out) {
    *out << "code " << int{look.code} << " pair " << look.pair << (look.blink ? " blink" : "")
         << (look.bold ? " bold" : "") << (look.reverse ? " reverse" : "");
}

void PrintTo(const Glyph& glyph, std::ostream* out) {
    *out << "kind " << static_cast<int>(glyph.kind) << " character U+" << std::hex
         << static_cast<unsigned>(glyph.character) << std::dec << " line " << static_cast<int>(glyph.line);
}

void PrintTo(const Face& face, std::ostream* out) {
    *out << "glyph U+" << std::hex << static_cast<unsigned>(face.glyph) << std::dec << " colours "
         << face.foreground << " on " << face.background << (face.blink ? " blink" : "")
         << (face.bold ? " bold" : "") << (face.reverse ? " reverse" : "")
         << (face.lineDrawing ? " line drawing" : "");
}

namespace {

using namespace colour;

TerminalCapabilities terminalWith(int colours, int pairs, bool unicode = true) {
    TerminalCapabilities capabilities{colours, pairs, {}};
    if (unicode) {
        capabilities.printable.fill(true);
    } else {
        // A single-byte locale that prints only ASCII.
        for (int code = 32; code < 127; ++code) capabilities.printable[static_cast<std::size_t>(code)] = true;
    }
    return capabilities;
}

// The kinds of terminal that matter: the 256-colour table with room for a
// pair per colour combination and without, 16 and 8 colours, none, and one
// whose locale is not UTF-8.
const TerminalCapabilities kFullTable = terminalWith(256, 65536);
const TerminalCapabilities kFullTableFewPairs = terminalWith(256, 256);
const TerminalCapabilities kSixteen = terminalWith(16, 256);
const TerminalCapabilities kEight = terminalWith(8, 64);
const TerminalCapabilities kMono = terminalWith(0, 0);
const TerminalCapabilities kAscii = terminalWith(256, 65536, false);

Cell cell(int code, int foreground, int background) {
    return Cell{static_cast<std::uint8_t>(code), makeAttribute(foreground, background)};
}

struct LookCase {
    const char* name;
    TerminalCapabilities terminal;
    Cell cell;
    CellLook look;
};

class CellLooks : public ::testing::TestWithParam<LookCase> {};

TEST_P(CellLooks, TakeTheTerminalsNearestPairAndAttributes) {
    EXPECT_EQ(TerminalLook(GetParam().terminal).lookOf(GetParam().cell), GetParam().look);
}

// Pairs number 1 + foreground + 16 * background on 16 and 256 colours, and
// foreground + 8 * background on 8.
INSTANTIATE_TEST_SUITE_P(
    Terminals, CellLooks,
    ::testing::Values(
        LookCase{"LetterTakesItsPair", kFullTable, cell('A', kWhite, kBlue), {'A', 1 + kWhite + 16 * kBlue}},
        LookCase{"DarkBlockIsABlankOnItsColour", kSixteen, cell(glyph::kFullBlock, kRed, kBlue),
                 {' ', 1 + kRed + 16 * kRed}},
        LookCase{"BrightBlockIsABlankOnTheFullTable", kFullTable, cell(glyph::kFullBlock, kYellow, kBlack),
                 {' ', 1 + kYellow + 16 * kYellow}},
        LookCase{"BrightBlockKeepsTheGlyphOnSixteenColours", kSixteen, cell(glyph::kFullBlock, kYellow, kBlue),
                 {glyph::kFullBlock, 1 + kYellow + 16 * kBlue}},
        LookCase{"BrightBlockKeepsTheGlyphWithoutRoomForItsPair", kFullTableFewPairs,
                 cell(glyph::kFullBlock, kYellow, kBlue), {glyph::kFullBlock, 1 + kYellow + 16 * kBlue}},
        LookCase{"BlinkingBlockKeepsTheGlyph", kFullTable, cell(glyph::kFullBlock, blinking(kRed), kBlack),
                 {glyph::kFullBlock, 1 + kRed, true}},
        LookCase{"SmallSquareIsNeverABlank", kFullTable, cell(glyph::kSmallSquare, kYellow, kBlack),
                 {glyph::kSmallSquare, 1 + kYellow}},
        LookCase{"EightColoursShowBrightInBold", kEight, cell('A', kLightRed, kBlue),
                 {'A', kRed + 8 * kBlue, false, true}},
        LookCase{"EightColoursShowBlackOnBlackAsABlank", kEight, cell('A', kBlack, kBlack), {' ', 7}},
        LookCase{"EightColoursShowDarkGreyOnBlackInBoldLightGrey", kEight, cell('A', kDarkGrey, kBlack),
                 {'A', 7, false, true}},
        LookCase{"EightColoursKeepTheBrightBlockInBold", kEight, cell(glyph::kFullBlock, kLightGreen, kBlack),
                 {glyph::kFullBlock, kGreen, false, true}},
        LookCase{"EightColoursShowTheDarkBlockAsABlank", kEight, cell(glyph::kFullBlock, kGreen, kBlue),
                 {' ', kGreen + 8 * kGreen}},
        // Dark grey, the drop shadows' colour, has none of its own on eight
        // colours: its blocks are blanks on black, whatever the background.
        LookCase{"EightColoursShowTheDarkGreyBlockAsABlankOnBlack", kEight,
                 cell(glyph::kFullBlock, kDarkGrey, kBlack), {' ', kLightGrey}},
        LookCase{"EightColoursShowTheDarkGreyBlockOnBlueAsABlankOnBlack", kEight,
                 cell(glyph::kFullBlock, kDarkGrey, kBlue), {' ', kLightGrey}},
        LookCase{"EightColoursKeepTheBlinkingDarkGreyBlock", kEight,
                 cell(glyph::kFullBlock, blinking(kDarkGrey), kBlack), {glyph::kFullBlock, kLightGrey, true, true}},
        LookCase{"WithoutColourABackgroundIsReverseVideo", kMono, cell('A', kWhite, kBlue),
                 {'A', 0, false, true, true}},
        LookCase{"WithoutColourInkOnItsOwnColourIsABlank", kMono, cell('A', kBlue, kBlue),
                 {' ', 0, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

struct GlyphCase {
    const char* name;
    TerminalCapabilities terminal;
    int code;
    Glyph glyph;
};

class Glyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, GoOutAsTheirOwnOrTheNearestTheTerminalHas) {
    EXPECT_EQ(TerminalLook(GetParam().terminal).glyphOf(static_cast<std::uint8_t>(GetParam().code)),
              GetParam().glyph);
}

using Kind = Glyph::Kind;

INSTANTIATE_TEST_SUITE_P(
    Terminals, Glyphs,
    ::testing::Values(
        GlyphCase{"SmallSquareAsTheSmallSquare", kFullTable, glyph::kSmallSquare, {Kind::Own, U'\u25AA'}},
        GlyphCase{"DoubleCornerAsItself", kFullTable, glyph::kDoubleTopLeft, {Kind::Own, U'\u2554'}},
        GlyphCase{"LetterAsItself", kAscii, 'A', {Kind::Own, U'A'}},
        GlyphCase{"DoubleCornerAsTheSingleLineOne", kAscii, glyph::kDoubleTopLeft,
                  {Kind::LineDrawing, U' ', LineGlyph::UpperLeftCorner}},
        GlyphCase{"DoubleLineAsTheSingleLine", kAscii, glyph::kDoubleHorizontal,
                  {Kind::LineDrawing, U' ', LineGlyph::HorizontalLine}},
        GlyphCase{"JoinOfDoubleAndSingleAsItsArms", kAscii, glyph::kDownSingleRightDouble,
                  {Kind::LineDrawing, U' ', LineGlyph::UpperLeftCorner}},
        GlyphCase{"DoubleTeeAsTheSingleTee", kAscii, glyph::kDoubleTeeRight,
                  {Kind::LineDrawing, U' ', LineGlyph::LeftTee}},
        GlyphCase{"FullBlockAsTheBlock", kAscii, glyph::kFullBlock, {Kind::LineDrawing, U' ', LineGlyph::Block}},
        GlyphCase{"SmallSquareAsTheBlock", kAscii, glyph::kSmallSquare,
                  {Kind::LineDrawing, U' ', LineGlyph::Block}},
        GlyphCase{"ShadeAsTheCheckerboard", kAscii, 177, {Kind::LineDrawing, U' ', LineGlyph::Checkerboard}},
        GlyphCase{"ArrowAsTheArrow", kAscii, 27, {Kind::LineDrawing, U' ', LineGlyph::LeftArrow}},
        GlyphCase{"AccentedLetterWithoutItsAccent", kAscii, 130, {Kind::Ascii, U'e'}},
        GlyphCase{"SmilingFaceAsALookAlike", kAscii, 1, {Kind::Ascii, U'o'}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FaceCase {
    const char* name;
    TerminalCapabilities terminal;
    Cell cell;
    Face face;
};

class Faces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(Faces, TellTheCellWriterTheTerminalsColours) {
    EXPECT_EQ(TerminalLook(GetParam().terminal).faceOf(GetParam().cell), GetParam().face);
}

// Yellow is 227 and blue 19 in the 256-colour table; on 16 colours bright
// yellow is 11 and blue 4, as ANSI counts them.
INSTANTIATE_TEST_SUITE_P(
    Terminals, Faces,
    ::testing::Values(FaceCase{"LetterInItsColours", kFullTable, cell('A', kYellow, kBlue), {U'A', 227, 19}},
                      FaceCase{"BlankOnlyItsBackground", kFullTable, cell(' ', kYellow, kBlue), {U' ', -1, 19}},
                      FaceCase{"ClearedCellIsABlank", kSixteen, cell(glyph::kEmpty, kWhite, kBlue), {U' ', -1, 4}},
                      FaceCase{"BrightBlockAsABlankOnItsColour", kFullTable,
                               cell(glyph::kFullBlock, kYellow, kBlue), {U' ', -1, 227}},
                      FaceCase{"BrightBlockOnSixteenColoursAsTheGlyph", kSixteen,
                               cell(glyph::kFullBlock, kYellow, kBlue), {U'\u2588', 11, 4}},
                      FaceCase{"BlinkingLetter", kSixteen, cell('A', blinking(kGreen), kBlack), {U'A', 2, 0, true}},
                      FaceCase{"BrightLetterOnEightColoursInBold", kEight, cell('A', kLightRed, kBlack),
                               {U'A', 1, 0, false, true}},
                      FaceCase{"DarkGreyBlockOnEightColoursAsABlankOnBlack", kEight,
                               cell(glyph::kFullBlock, kDarkGrey, kBlack), {U' ', -1, 0}},
                      // A blank keeps its blink, which a terminal that shows
                      // blink as a bright background shows on it.
                      FaceCase{"BlinkingBlankKeepsItsBlink", kFullTable, cell(' ', blinking(kYellow), kBlue),
                               {U' ', -1, 19, true}},
                      FaceCase{"BoldBlankDropsItsBold", kEight, cell(' ', kLightRed, kBlue), {U' ', -1, 4}},
                      FaceCase{"LineGlyphAsItsLetterInTheLineSet", kAscii, cell(glyph::kDoubleHorizontal, kWhite, kBlue),
                               {U'q', 231, 19, false, false, false, true}},
                      FaceCase{"WithoutColourReverseAndBold", kMono, cell('A', kWhite, kBlue),
                               {U'A', -1, -1, false, true, true}},
                      // Under reverse the foreground fills a blank, so its bold shows.
                      FaceCase{"WithoutColourAReversedBlankKeepsItsBold", kMono, cell(' ', kWhite, kBlue),
                               {U' ', -1, -1, false, true, true}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    const char* name;
    int colours;
    int pairs;
    ColourMode mode;
    std::size_t pairCount;
};

class ColourModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ColourModes, FollowTheColoursAndPairsTheTerminalHas) {
    const TerminalLook look(terminalWith(GetParam().colours, GetParam().pairs));
    EXPECT_EQ(look.colourMode(), GetParam().mode);
    EXPECT_EQ(look.pairs().size(), GetParam().pairCount);
    // Pair 0 is the terminal's own and cannot be set.
    EXPECT_TRUE(std::none_of(look.pairs().begin(), look.pairs().end(),
                             [](const ColourPair& pair) { return pair.number == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Terminals, ColourModes,
                         ::testing::Values(ModeCase{"FullTableWithRoom", 256, 65536, ColourMode::Full, 256},
                                           ModeCase{"FullTableDarkBackgroundsOnly", 256, 256, ColourMode::Full, 128},
                                           ModeCase{"Sixteen", 16, 256, ColourMode::Sixteen, 128},
                                           ModeCase{"SixteenWithoutRoomForItsPairs", 16, 128, ColourMode::Eight, 63},
                                           ModeCase{"Eight", 8, 64, ColourMode::Eight, 63},
                                           ModeCase{"EightWithoutRoomForItsPairs", 8, 63, ColourMode::Mono, 0},
                                           ModeCase{"None", 0, 0, ColourMode::Mono, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColourPairs, HoldTheTerminalsNumbersForThePcColours) {
    struct Case {
        TerminalCapabilities terminal;
        ColourPair pair;
    };
    // Light blue on blue: ANSI counts red, green, blue where the PC counts
    // blue, green, red.
    const Case cases[] = {{kFullTable, {1 + kLightBlue + 16 * kBlue, 63, 19}},
                          {kFullTable, {1 + kWhite + 16 * kYellow, 231, 227}},
                          {kSixteen, {1 + kLightBlue + 16 * kBlue, 12, 4}},
                          {kEight, {kCyan + 8 * kRed, 6, 1}}};
    for (const Case& test : cases) {
        const TerminalLook look(test.terminal);
        auto found = std::find_if(look.pairs().begin(), look.pairs().end(),
                                  [&](const ColourPair& pair) { return pair.number == test.pair.number; });
        ASSERT_NE(found, look.pairs().end()) << "pair " << test.pair.number;
        EXPECT_EQ(*found, test.pair) << "pair " << test.pair.number;
    }
}

}  // namespace
}  // namespace lexibox
