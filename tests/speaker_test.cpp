#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "console/tune.h"
#include "support/test_game.h"

namespace lexibox {
namespace {

using namespace std::chrono_literals;

double seconds(Nanos duration) { return std::chrono::duration<double>(duration).count(); }

class SpeakerTest : public ::testing::Test {
protected:
    support::TestConsole console;
    Speaker& speaker = console.console.speaker;
    const std::vector<ToneSegment>& segments() const { return console.audio.segments(); }
    double now() { return seconds(console.clock.now()); }
};

TEST_F(SpeakerTest, ToneReturnsAsItStarts) {
    speaker.tone(650, 3);
    EXPECT_EQ(console.clock.now(), Nanos(0));
    ASSERT_EQ(segments().size(), 1u);
    EXPECT_EQ(segments()[0], (ToneSegment{650, Nanos(0), ticksToDuration(3)}));
}

TEST_F(SpeakerTest, TonesPlayBackToBack) {
    speaker.tone(1245, 1);
    speaker.tone(350, 1);
    EXPECT_NEAR(now(), 0.055, 0.001);
    ASSERT_EQ(segments().size(), 2u);
    EXPECT_EQ(segments()[1].start, segments()[0].end);
    EXPECT_EQ(segments()[1].frequency, 350);
}

TEST_F(SpeakerTest, ToneAfterSilenceStartsAtOnce) {
    speaker.tone(150, 0.5);
    console.clock.advance(1s);
    speaker.tone(150, 0.5);
    EXPECT_EQ(segments()[1].start, Nanos(1s));
    EXPECT_EQ(console.clock.now(), Nanos(1s));
}

TEST_F(SpeakerTest, DrawingBetweenTonesHappensWhileTheFirstSounds) {
    speaker.tone(250, 5);
    console.clock.advance(100ms);  // the caller's drawing takes a while
    speaker.tone(150, 8);
    EXPECT_EQ(segments()[1].start, ticksToDuration(5));
    EXPECT_EQ(console.clock.now(), ticksToDuration(5));
}

TEST_F(SpeakerTest, BeepWaitsForTheToneToEnd) {
    speaker.tone(150, 8);
    EXPECT_EQ(console.display.bells(), 0);
    speaker.beep();
    EXPECT_EQ(console.display.bells(), 1);
    EXPECT_NEAR(now(), 0.44, 0.001);
}

TEST_F(SpeakerTest, BeepInSilenceRingsAtOnce) {
    speaker.beep();
    EXPECT_EQ(console.display.bells(), 1);
    EXPECT_EQ(console.clock.now(), Nanos(0));
    EXPECT_TRUE(segments().empty());
}

TEST_F(SpeakerTest, TheGamesTunePlaysItsFourNotes) {
    speaker.playTune("t255l2cl4ccl2e");
    EXPECT_NEAR(now(), 1.41, 0.005);
    struct Expected {
        double frequency, start, sounding;
    };
    std::vector<Expected> expected = {
        {1047, 0, 0.41}, {1047, 0.47, 0.205}, {1047, 0.705, 0.205}, {1319, 0.94, 0.41}};
    ASSERT_EQ(segments().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(segments()[i].frequency, expected[i].frequency) << i;
        EXPECT_NEAR(seconds(segments()[i].start), expected[i].start, 0.002) << i;
        EXPECT_NEAR(seconds(segments()[i].end - segments()[i].start), expected[i].sounding, 0.002) << i;
    }
    // The tune returns only after the silent eighth of the last note.
    EXPECT_NEAR(now() - seconds(segments().back().end), 0.059, 0.002);
}

TEST_F(SpeakerTest, TuneWaitsForASoundingToneAndToneWaitsForTheTune) {
    speaker.tone(650, 3);
    speaker.playTune("t255l2c");
    EXPECT_EQ(segments()[1].start, ticksToDuration(3));
    Nanos tuneEnd = console.clock.now();
    speaker.tone(450, 1);
    EXPECT_EQ(segments()[2].start, tuneEnd);
    speaker.beep();
    EXPECT_EQ(console.clock.now(), tuneEnd + ticksToDuration(1));
}

TEST_F(SpeakerTest, TuneStateCarriesOverToTheNextTune) {
    speaker.playTune("t255l2o3");
    speaker.playTune("c");
    ASSERT_EQ(segments().size(), 1u);
    EXPECT_EQ(segments()[0].frequency, 523);
    EXPECT_NEAR(seconds(segments()[0].end - segments()[0].start), 0.41, 0.002);
}

TEST_F(SpeakerTest, PausesSoundNothingButTakeTheirTime) {
    speaker.playTune("p4c");
    ASSERT_EQ(segments().size(), 1u);
    EXPECT_EQ(segments()[0].start, Nanos(500ms));
    EXPECT_EQ(console.clock.now(), Nanos(1s));
}

TEST_F(SpeakerTest, AToneOfNoLengthSoundsNothing) {
    speaker.tone(440, 0);
    speaker.tone(440, -2);
    EXPECT_TRUE(segments().empty());
}

struct TuneCase {
    const char* name;
    std::string tune;
    std::vector<TuneNote> notes;
};

void PrintTo(const TuneCase& c, std::ostream* out) { *out << c.tune; }

// At the starting tempo of 120 a quarter note lasts half a second.
TuneNote note(double frequency, double seconds, double part = 7.0 / 8.0) {
    return TuneNote{frequency, seconds, seconds * part};
}
TuneNote pause(double seconds) { return TuneNote{0, seconds, 0}; }

class ReadTuneTest : public ::testing::TestWithParam<TuneCase> {};

TEST_P(ReadTuneTest, ReadsFromTheStartingState) {
    TuneState state;
    std::vector<TuneNote> notes = readTune(GetParam().tune, state);
    const std::vector<TuneNote>& expected = GetParam().notes;
    ASSERT_EQ(notes.size(), expected.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].frequency, expected[i].frequency) << i;
        EXPECT_NEAR(notes[i].seconds, expected[i].seconds, 1e-9) << i;
        EXPECT_NEAR(notes[i].soundingSeconds, expected[i].soundingSeconds, 1e-9) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Notation, ReadTuneTest,
    ::testing::Values(
        TuneCase{"DefaultNote", "c", {note(1047, 0.5)}},
        TuneCase{"NoteNames", "cdefgab",
                 {note(1047, 0.5), note(1175, 0.5), note(1319, 0.5), note(1397, 0.5), note(1568, 0.5),
                  note(1760, 0.5), note(1976, 0.5)}},
        TuneCase{"CaseAndBlanks", "T 60 L 2 E", {note(1319, 2)}},
        TuneCase{"SharpsAndFlats", "c#c+d-", {note(1109, 0.5), note(1109, 0.5), note(1109, 0.5)}},
        TuneCase{"Octaves", "o0co3a<c>>co6b", {note(65, 0.5), note(880, 0.5), note(262, 0.5), note(1047, 0.5),
                                              note(7902, 0.5)}},
        TuneCase{"OctaveStopsAtItsEnds", "o0<co6>c", {note(65, 0.5), note(4186, 0.5)}},
        TuneCase{"LengthAfterANote", "c8c1c", {note(1047, 0.25), note(1047, 2), note(1047, 0.5)}},
        TuneCase{"Dots", "c.c..l8c.", {note(1047, 0.75), note(1047, 0.875), note(1047, 0.375)}},
        TuneCase{"NoteNumbers", "n49n1n0n85", {note(1047, 0.5), note(65, 0.5), pause(0.5)}},
        TuneCase{"Pauses", "p2r8p", {pause(1), pause(0.25), pause(0.5)}},
        TuneCase{"Articulation", "mlcmscmncmfcmbc",
                 {note(1047, 0.5, 1), note(1047, 0.5, 0.75), note(1047, 0.5), note(1047, 0.5), note(1047, 0.5)}},
        TuneCase{"OutOfRangeValuesAreIgnored", "t31l0l65o7c99t256c",
                 {note(1047, 0.5), note(1047, 0.5)}},
        TuneCase{"UnreadableTextIsSkipped", "x?c;tlomz", {note(1047, 0.5)}},
        TuneCase{"HugeNumbers", "t99999999999999999999999c", {note(1047, 0.5)}},
        TuneCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TuneStateTest, LeavesItsSettingsInTheState) {
    TuneState state;
    readTune("t200l8o2ms", state);
    EXPECT_EQ(state.tempo, 200);
    EXPECT_EQ(state.noteLength, 8);
    EXPECT_EQ(state.octave, 2);
    EXPECT_EQ(state.articulation, 0.75);
}

}  // namespace
}  // namespace lexibox
