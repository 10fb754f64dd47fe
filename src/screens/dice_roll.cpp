#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "screens/board_layout.h"
#include "screens/board_parts.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

struct BoxPlace {
    int top;
    int left;
};

struct Pip {
    int row;
    int column;
};

struct Die {
    BoxPlace home;
    BoxPlace shifted;
    int firstAreaRow;
    // The pips of faces 1 to 6, in the order they are drawn.
    std::array<std::vector<Pip>, 7> faces;
};

constexpr int kBoxHeight = 5;
constexpr int kBoxWidth = 10;
constexpr int kDrawings = 5;
constexpr int kAreaRows = 6;
constexpr int kAreaColumn = 2;
constexpr int kAreaWidth = 13;
constexpr int kPip = glyph::kUpperHalfBlock;
constexpr double kClickFrequency = 150;
constexpr double kClickTicks = 0.5;

constexpr int kRollRow = 12;
constexpr int kRollColumn = 4;
constexpr int kRollWidth = 11;

// Die 2 is die 1 ten rows down, but it lays the faces of 2 and 3 on the other diagonal.
const Die kDie1{{5, 4}, {6, 5}, 5,
                {{{},
                  {{7, 8}},
                  {{6, 6}, {8, 10}},
                  {{6, 6}, {8, 10}, {7, 8}},
                  {{6, 6}, {8, 10}, {6, 10}, {8, 6}},
                  {{6, 6}, {8, 10}, {6, 10}, {8, 6}, {7, 8}},
                  {{6, 6}, {6, 10}, {7, 10}, {7, 6}, {8, 6}, {8, 10}}}}};
const Die kDie2{{15, 4}, {16, 5}, 15,
                {{{},
                  {{17, 8}},
                  {{16, 10}, {18, 6}},
                  {{16, 10}, {18, 6}, {17, 8}},
                  {{16, 10}, {18, 6}, {16, 6}, {18, 10}},
                  {{16, 10}, {18, 6}, {16, 6}, {18, 10}, {17, 8}},
                  {{16, 6}, {16, 10}, {17, 10}, {17, 6}, {18, 6}, {18, 10}}}}};

void drawBox(TextScreen& screen, BoxPlace place) {
    const int bottom = place.top + kBoxHeight - 1;
    const int right = place.left + kBoxWidth - 1;
    screen.setColour(colour::kBlack, colour::kLightGrey);
    for (int column = place.left + 1; column < right; ++column) {
        writeCode(screen, place.top, column, glyph::kLineHorizontal);
        writeCode(screen, bottom, column, glyph::kDoubleHorizontal);
    }
    for (int row = place.top + 1; row < bottom; ++row) {
        writeCode(screen, row, place.left, glyph::kLineVertical);
        writeCode(screen, row, right, glyph::kDoubleVertical);
    }
    writeCode(screen, bottom, place.left, glyph::kLineBottomLeft);
    writeCode(screen, place.top, place.left, glyph::kLineTopLeft);
    writeCode(screen, bottom, right, glyph::kUpDoubleLeftSingle);
    writeCode(screen, place.top, right, glyph::kDownDoubleLeftSingle);
}

void eraseArea(TextScreen& screen, const Die& die) {
    for (int row = die.firstAreaRow; row < die.firstAreaRow + kAreaRows; ++row) {
        screen.moveTo(row, kAreaColumn);
        screen.writeLine(repeatChar(kAreaWidth, glyph::kEmpty));
    }
}

void click(Game& game) {
    if (game.state.soundOff == 0) game.speaker.tone(kClickFrequency, kClickTicks);
}

// With the sound on, the clicks pace the hops; without it, each hop is held
// on view about as long as a click would sound, so the throw can be followed.
void holdHop(Game& game) {
    if (game.state.soundOff != 0) game.console.pause(ticksToDuration(kClickTicks));
}

int throwDie(Random& random) {
    const int value = static_cast<int>(std::floor(random.next() * 6)) + 1;
    return std::clamp(value, 1, 6);
}

void drawFace(TextScreen& screen, const Die& die, int value) {
    screen.setColour(colour::kWhite, colour::kBlack);
    for (const Pip& pip : die.faces[static_cast<std::size_t>(value)]) writeCode(screen, pip.row, pip.column, kPip);
}

}  // namespace

void rollDice(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;
    const int commandRow = board::frameTopRow(state.currentPlayer);

    // Die 1 erases its area before its click; the command list goes before
    // every drawing at home, the first time in the menu's own blue.
    for (int drawing = 1;; ++drawing) {
        const bool atHome = drawing % 2 == 1;
        if (atHome) eraseCommandList(screen, commandRow);
        drawBox(screen, atHome ? kDie1.home : kDie1.shifted);
        if (drawing == kDrawings) break;
        holdHop(game);
        eraseArea(screen, kDie1);
        click(game);
    }
    game.reseedRandom();
    const int die1 = throwDie(game.random);
    drawFace(screen, kDie1, die1);

    // Die 2 clicks first and erases after, so each of its hops is on view while it sounds.
    for (int drawing = 1;; ++drawing) {
        drawBox(screen, drawing % 2 == 1 ? kDie2.home : kDie2.shifted);
        if (drawing == kDrawings) break;
        holdHop(game);
        click(game);
        eraseArea(screen, kDie2);
    }
    const int die2 = throwDie(game.random);
    drawFace(screen, kDie2, die2);

    const int sum = die1 + die2;
    state.diceTotal = 10 * sum;

    screen.setColour(colour::kWhite, colour::kBlue);
    screen.moveTo(kRollRow, kRollColumn);
    screen.writeLine(repeatChar(kRollWidth, glyph::kEmpty));
    screen.moveTo(kRollRow, kRollColumn);
    screen.write(" Roll =");
    screen.writeLine(sum);

    if (die1 == die2) state.doublesRolled = 1;
}

}  // namespace lexibox
