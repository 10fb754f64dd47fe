// Plays the scripted game that the page test plays, on the fakes, and prints
// what it showed at each wait for a key and the tones it handed out, as JSON.
// The page test plays the same keys with the same random numbers and the same
// puzzle file in the browser and compares the two, wait by wait.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <deque>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/random.h"
#include "core/game.h"
#include "driver/game_driver.h"
#include "support/fake_devices.h"
#include "support/test_game.h"

namespace {

using namespace lexibox;
using namespace lexibox::support;

struct Checkpoint {
    Page page;
    int cursorRow, cursorColumn, cursorShape, cursorColour;
};

// The page as the browser's display hands it over: the shown page and the
// cursor, its column kept on the page while it waits behind column 80.
class LastPresent final : public Display {
public:
    void present(const TextScreen& screen) override {
        last.page = screen.shown();
        last.cursorRow = screen.cursorRow();
        last.cursorColumn = std::min(screen.cursorRawColumn(), kColumns);
        last.cursorShape = !screen.cursorVisible() ? 0 : screen.cursorInsertShape() ? 2 : 1;
        // A shown cursor is drawn in the colour the next typed character takes.
        last.cursorColour = screen.cursorVisible() ? screen.currentForeground() : 0;
    }
    void ringBell() override {}
    Checkpoint last{};
};

// Hands the next key only when the game really waits for one, as the page
// under test does, and remembers what was on view then.
class LockstepKeys final : public KeySource {
public:
    LockstepKeys(LastPresent& display, std::vector<int> keys) : display_(display), keys_(keys.begin(), keys.end()) {}
    void collect(std::deque<PcKey>& buffer, Nanos timeout) override {
        if (timeout <= Nanos{0}) return;
        checkpoints.push_back(display_.last);
        if (keys_.empty()) throw KeysExhausted();
        int key = keys_.front();
        keys_.pop_front();
        buffer.push_back(PcKey{key & 0xFF, (key & 0x100) != 0});
        ++taken;
    }
    std::vector<Checkpoint> checkpoints;
    int taken = 0;

private:
    LastPresent& display_;
    std::deque<int> keys_;
};

struct Tone {
    ToneSegment segment;
    int keysTaken;
};

class ToneLog final : public AudioOut {
public:
    explicit ToneLog(const LockstepKeys& keys) : keys_(keys) {}
    void play(const ToneSegment& segment) override { tones.push_back({segment, keys_.taken}); }
    std::vector<Tone> tones;

private:
    const LockstepKeys& keys_;
};

std::vector<int> typed(const std::string& text) {
    std::vector<int> keys;
    for (unsigned char c : text) keys.push_back(c);
    return keys;
}

struct Script {
    std::string puzzles;
    std::vector<int> keys;
    std::vector<double> randoms;
};

// One round with sound: C, A and T found on three rolls, the reveal, the
// last score screen and the end.
Script oneRound() {
    return {"Animals,Pet that purrs,CAT\r\n", typed("n1\ryAnn\rBob\r RcRARt "),
            {pickValue(1, 1), pickValue(3, 6), pickValue(4, 6), pickValue(5, 6), pickValue(6, 6), pickValue(1, 6),
             pickValue(3, 6)}};
}

// Two rounds without sound, as the key pad and a phone's keyboard play them:
// a name corrected with Backspace, a letter found, doubles, a missed letter,
// a right guess of the answer; then a wrong guess, two letters found on two
// rolls and the right guess that ends the game.
Script twoRounds() {
    const std::string keys = "n2\rnAnx\bn\rBob\r\r"
                             "rTr rZ gCAT\r "
                             "gBLUE SEA\r rSrKgBLUE SKY\r ";
    return {"Animals,Pet that purrs,CAT\r\nWeather,Seen on a clear day,BLUE SKY\r\n", typed(keys),
            {pickValue(1, 2), pickValue(3, 6), pickValue(4, 6), pickValue(2, 6), pickValue(2, 6), pickValue(1, 6),
             pickValue(6, 6), pickValue(2, 2), pickValue(5, 6), pickValue(6, 6), pickValue(1, 6), pickValue(2, 6)}};
}

}  // namespace

// `web_expected_game` plays the one-round game, `web_expected_game two-rounds` the other.
int main(int argc, char** argv) {
    const Script script = argc > 1 && std::string(argv[1]) == "two-rounds" ? twoRounds() : oneRound();
    const std::string& puzzles = script.puzzles;
    const std::vector<int>& keys = script.keys;
    const std::vector<double>& randoms = script.randoms;

    std::filesystem::path folder = makeTemporaryFolder();
    {
        std::FILE* file = std::fopen((folder / "kestro.one").c_str(), "wb");
        std::fwrite(puzzles.data(), 1, puzzles.size(), file);
        std::fclose(file);
    }
    VirtualClock clock;
    LastPresent display;
    LockstepKeys keySource(display, keys);
    ToneLog audio(keySource);
    Console console(display, keySource, audio, clock);
    ScriptedRandom random(randoms);
    Game game(console, random, folder);
    bool ended = false;
    try {
        runGame(game);
    } catch (const ProgramEnd&) {
        ended = true;
    }
    std::filesystem::remove_all(folder);
    if (!ended) return 1;

    std::printf("{\"puzzles\":\"");
    for (unsigned char c : puzzles) std::printf("\\u%04x", c);
    std::printf("\",\"keys\":[");
    for (std::size_t i = 0; i < keys.size(); ++i) std::printf("%s%d", i ? "," : "", keys[i]);
    std::printf("],\"randoms\":[");
    for (std::size_t i = 0; i < randoms.size(); ++i) std::printf("%s%.17g", i ? "," : "", randoms[i]);
    std::printf("],\"checkpoints\":[");
    for (std::size_t i = 0; i < keySource.checkpoints.size(); ++i) {
        const Checkpoint& point = keySource.checkpoints[i];
        std::printf("%s{\"cursor\":[%d,%d,%d,%d],\"cells\":[", i ? "," : "", point.cursorRow, point.cursorColumn,
                    point.cursorShape, point.cursorColour);
        for (std::size_t c = 0; c < point.page.size(); ++c)
            std::printf("%s%d", c ? "," : "", point.page[c].code | (point.page[c].attribute << 8));
        std::printf("]}");
    }
    std::printf("],\"tones\":[");
    for (std::size_t i = 0; i < audio.tones.size(); ++i) {
        const Tone& tone = audio.tones[i];
        std::printf("%s{\"frequency\":%.17g,\"start\":%.6f,\"end\":%.6f,\"keysTaken\":%d}", i ? "," : "",
                    tone.segment.frequency, tone.segment.start.count() / 1e6, tone.segment.end.count() / 1e6,
                    tone.keysTaken);
    }
    std::printf("]}\n");
    return 0;
}
