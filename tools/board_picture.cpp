// Prints the board of a round in play as text: rows 1 to 24 of the page on view,
// drawn by the game's own screens, each cell as its code page 437 glyph in UTF-8.
// The README shows its output; scripts/board-picture puts it there.

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/cp437.h"
#include "console/null_devices.h"
#include "console/utf8.h"
#include "console/random.h"
#include "core/game.h"
#include "screens/screens.h"

namespace {

using namespace lexibox;

// Time stands still unless the game waits, and a wait returns at once.
class StillClock final : public Clock {
public:
    Nanos now() override { return now_; }
    void sleepUntil(Nanos when) override {
        if (when > now_) now_ = when;
    }
    double secondsSinceMidnight() override { return 12 * 3600.0; }

private:
    Nanos now_{0};
};

// Every roll of the sample round throws a 3 and a 4.
class LoadedDice final : public Random {
public:
    void reseed(double) override {}
    double next() override { return (throws_++ % 2 == 0 ? 3 - 0.5 : 4 - 0.5) / 6; }

private:
    int throws_ = 0;
};

// The keys of the sample round, typed in order. A screen that waits for more
// keys than these means the sample no longer matches the game, so it fails
// loudly instead of waiting for ever.
class TypedKeys final : public KeySource {
public:
    explicit TypedKeys(std::string_view text) : keys_(text.begin(), text.end()) {}

    void collect(std::deque<PcKey>& buffer, Nanos timeout) override {
        if (!keys_.empty()) {
            buffer.push_back(PcKey{static_cast<unsigned char>(keys_.front()), false});
            keys_.pop_front();
            return;
        }
        if (timeout > Nanos{0}) throw std::runtime_error("the sample round ran out of keys");
    }

private:
    std::deque<char> keys_;
};

// No screen of the game uses row 25, so the picture stops at row 24.
constexpr int kPictureRows = 24;

// Text has no colours, so two kinds of full block are drawn apart: the red
// panel under the players' names as blanks, so that the names stand out on it,
// and the dark grey drop shadows as light shade.
constexpr int kFullBlock = 219;
constexpr int kPanelColour = 4;
constexpr int kShadowColour = 8;
constexpr const char* kShadowGlyph = "░";

std::string glyphOf(const Cell& cell) {
    if (cell.code == kFullBlock && cell.foreground() == kPanelColour) return " ";
    if (cell.code == kFullBlock && cell.foreground() == kShadowColour) return kShadowGlyph;
    // The marks as a terminal shows them: the small square, not the code
    // page's larger one.
    return utf8Of(terminalGlyph(cell.code));
}

std::string pictureOf(const Page& page) {
    std::string picture;
    for (int row = 1; row <= kPictureRows; ++row) {
        std::string line;
        std::size_t kept = 0;
        for (int column = 1; column <= kColumns; ++column) {
            const Cell& cell = page[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
            const std::string glyph = glyphOf(cell);
            line += glyph;
            // Blank cells at the end of a row would only be trailing blanks in the text.
            if (glyph != " ") kept = line.size();
        }
        line.resize(kept);
        picture += line;
        picture += '\n';
    }
    return picture;
}

// The second round of five, a few turns in: the first player has rolled a 3
// and a 4 three times, found three letters, and is about to choose a command.
void playSampleRound(Game& game) {
    GameState& state = game.state;
    state.puzzleFileName = "kestro.one";
    state.roundNumber = 2;
    state.roundsToPlay = 5;
    state.currentPlayer = 1;
    state.soundOff = 1;
    state.name1 = "Margot";
    state.name2 = "Tobias";
    state.score1 = 350;
    state.score2 = 340;

    resetPuzzleState(state);
    state.category = "Landmarks";
    state.hint = "A fortress on the Thames";
    state.answer = "THE TOWER OF LONDON";
    drawBoard(game);

    for (int turn = 0; turn < 3; ++turn) {
        state.doublesRolled = 0;
        drawTurnStatus(game);
        playerUpTurn(game);
        guessLetter(game);
        state.score1 += state.letterHits * state.diceTotal;
    }
    drawTurnStatus(game);
    playerUpTurn(game);
}

}  // namespace

int main() {
    try {
        StillClock clock;
        NoDisplay display;
        SilentAudio audio;
        // Roll and name O, roll and name N, roll and name T; then G, so that
        // the last command menu returns.
        TypedKeys keys("RoRnRtG");
        Console console(display, keys, audio, clock);
        LoadedDice random;
        Game game(console, random);
        playSampleRound(game);
        std::fputs(pictureOf(game.screen.shown()).c_str(), stdout);
        return 0;
    } catch (const ProgramEnd&) {
        std::fputs("board_picture: the sample round ended the game\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "board_picture: %s\n", error.what());
    }
    return 1;
}
