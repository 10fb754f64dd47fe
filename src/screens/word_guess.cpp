#include <algorithm>
#include <string>
#include <string_view>

#include "console/pc_colours.h"
#include "console/pc_keys.h"
#include "screens/board_layout.h"
#include "screens/board_parts.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

using namespace board;

constexpr int kPromptColumn = 30;

// Writes the part of `text` that falls on the page when its first character
// belongs at `column`; an answer too long for the page has its field cut at the edges.
void writeLineOnPage(TextScreen& screen, int row, int column, std::string_view text) {
    int first = 0;
    while (first < static_cast<int>(text.size()) && !columnOnPage(column + first)) ++first;
    int last = first;
    while (last < static_cast<int>(text.size()) && columnOnPage(column + last)) ++last;
    if (last == first) return;
    screen.moveTo(row, column + first);
    screen.writeLine(text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first)));
}

void drawField(TextScreen& screen, const std::string& answer, int offset, int length) {
    screen.setColour(colour::blinking(colour::kYellow), colour::kRed);
    screen.moveTo(kPromptRow, kPromptColumn);
    screen.writeLine("Type in your guess: ");

    for (int i = 1; i <= length; ++i) {
        screen.setColour(colour::kLightCyan, colour::kRed);
        writeLineOnPage(screen, kFieldRow, offset - 1, "[");
        screen.setColour(colour::kWhite, colour::kRed);
        writeLineOnPage(screen, kFieldRow, offset + i, "-");
    }
    screen.setColour(colour::kLightCyan, colour::kRed);
    writeLineOnPage(screen, kFieldRow, offset + length + 1, " ]");

    for (int i = 1; i <= length; ++i) {
        if (answer[static_cast<std::size_t>(i - 1)] != ' ' || !columnOnPage(offset + i)) continue;
        screen.moveTo(kFieldRow, offset + i);
        screen.setColour(colour::kBlack, colour::kRed);
        screen.writeLine(" ");
    }
}

// Echoes a key at the place of the next character of the guess. Only the
// characters whose columns are on the page are shown; the guess keeps them all.
void echo(TextScreen& screen, int column, const std::string& key) {
    int first = 0;
    while (first < static_cast<int>(key.size()) && !columnOnPage(column + first)) ++first;
    int last = first;
    while (last < static_cast<int>(key.size()) && columnOnPage(column + last)) ++last;
    if (last == first) return;
    const int start = column + first;
    if (screen.cursorRow() != kFieldRow || screen.cursorRawColumn() != start) screen.moveTo(kFieldRow, start);
    screen.write(upperCase(key.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first))));
}

}  // namespace

void enterWordGuess(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;

    const int length = std::min(state.answerLength, static_cast<int>(state.answer.size()));
    const int offset = answerOffset(static_cast<int>(state.answer.size()));
    const int menuRow = frameTopRow(state.currentPlayer);
    // The field is full once one character more than the answer has been
    // typed: the cursor then stands at offset + length + 2. Counting the
    // characters keeps that rule for answers whose field runs off the page.
    const std::size_t fullAt = static_cast<std::size_t>(length) + 1;

    bool entered = false;
    while (!entered) {
        drawField(screen, state.answer, offset, length);
        state.wordGuess.clear();
        if (columnOnPage(offset + 1)) screen.moveTo(kFieldRow, offset + 1);
        screen.setColour(colour::kYellow, colour::kRed);
        game.keys.expect({.asks = KeyRequest::Asks::Answer, .player = state.currentPlayer, .length = length});

        for (;;) {
            if (state.wordGuess.size() >= fullAt) {
                game.speaker.beep();
                break;
            }
            std::string key;
            while (key.empty()) key = game.keys.pollKey();
            if (key[0] == key::kBackspace) {
                game.speaker.beep();
                break;
            }
            if (key[0] == key::kEnter) {
                entered = true;
                break;
            }
            echo(screen, offset + 1 + static_cast<int>(state.wordGuess.size()), key);
            state.wordGuess += key;
        }
    }

    screen.setColour(colour::kBlack, colour::kLightGrey);
    eraseCommandList(screen, menuRow);
}

}  // namespace lexibox
