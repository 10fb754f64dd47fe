#include <algorithm>
#include <string>
#include <string_view>

#include "console/cp437_glyphs.h"
#include "console/pc_colours.h"
#include "screens/board_parts.h"
#include "screens/number_entry.h"
#include "screens/screens.h"

namespace lexibox {

namespace {

constexpr int kTitleRow = 3, kTitleColumn = 32;
constexpr std::string_view kTitle = " Options/Logon ";

struct FrameLine {
    int row;
    int foreground;
    int code;
};
constexpr FrameLine kFrameLines[] = {{1, colour::kCyan, glyph::kDoubleTeeDown},
                                     {2, colour::kLightCyan, glyph::kUpSingleHorizontalDouble},
                                     {22, colour::kLightCyan, glyph::kDownSingleHorizontalDouble},
                                     {23, colour::kCyan, glyph::kDoubleTeeUp}};
struct FrameSide {
    int column;
    int code;
};
// Drawn in this order on every side row, so the inner glyphs overwrite the
// ends of the frame lines of rows 2 and 22.
constexpr FrameSide kFrameSides[] = {{1, glyph::kDoubleTeeRight},
                                     {79, glyph::kDoubleTeeRight},
                                     {2, glyph::kVerticalDoubleLeftSingle},
                                     {80, glyph::kVerticalDoubleLeftSingle}};
constexpr int kFrameForeground = colour::kCyan;
constexpr int kSideFirstRow = 2, kSideLastRow = 22;
// Inside the frame sides, for tidying up after an over-long name.
constexpr int kInsideFirstColumn = 3, kInsideLastColumn = 78;

constexpr int kRoundsRow = 5, kRoundsPromptColumn = 5, kRoundsEntryColumn = 32;
constexpr std::string_view kRoundsPrompt = "How many rounds (1-25)? : ";
constexpr double kFewestRounds = 1, kMostRounds = 25;

constexpr int kSoundRow = 8, kSoundPromptColumn = 5, kSoundOffColumn = 31, kSoundOnColumn = 32;
constexpr std::string_view kSoundPrompt = "Sound Effects on (Y/n)? :";

constexpr int kNamesNoteRow = 12, kNamesNoteColumn = 20;
constexpr std::string_view kNamesNote = "Enter player names up to 11 characters...";

struct NameEntry {
    int player;
    int row;
    std::string_view prompt;
};
constexpr NameEntry kPlayerOne{1, 16, "Player #1 Name...: "};
constexpr NameEntry kPlayerTwo{2, 17, "Player #2 Name...: "};
constexpr int kNamePromptColumn = 10, kNameEntryColumn = 31;
constexpr std::size_t kLongestName = 11;
// A refused name is wiped from column 10 to 74 of its row.
constexpr int kNameBlankLength = 65;

constexpr int kConfirmRow = 21, kConfirmColumn = 3;
constexpr std::string_view kConfirm = " Press 'Q' to Re-Enter or any other key to continue... ";

void drawForm(TextScreen& screen) {
    screen.setColour(colour::kBlack, colour::kBlack);
    screen.clearScreen();
    screen.setColour(colour::kYellow, colour::kRed);
    screen.moveTo(kTitleRow, kTitleColumn);
    screen.writeLine(kTitle);
    for (const FrameLine& line : kFrameLines) {
        screen.setColour(line.foreground, colour::kBlack);
        screen.moveTo(line.row, 1);
        screen.writeLine(repeatChar(kColumns, line.code));
    }
    screen.setColour(kFrameForeground, colour::kBlack);
    for (int row = kSideFirstRow; row <= kSideLastRow; ++row) {
        for (const FrameSide& side : kFrameSides) {
            writeCode(screen, row, side.column, side.code);
        }
    }
}

void askRounds(Game& game) {
    TextScreen& screen = game.screen;
    for (;;) {
        screen.setColour(colour::kLightCyan, colour::kBlack);
        screen.moveTo(kRoundsRow, kRoundsPromptColumn);
        screen.writeLine(kRoundsPrompt);
        screen.setColour(colour::kYellow, colour::kBlack);
        screen.moveTo(kRoundsRow, kRoundsEntryColumn);
        game.keys.expect({.asks = KeyRequest::Asks::Rounds});
        game.state.roundsToPlay = leadingNumber(game.keys.readLine());
        if (game.state.roundsToPlay >= kFewestRounds && game.state.roundsToPlay <= kMostRounds) return;
        game.speaker.beep();
    }
}

void askSound(Game& game) {
    TextScreen& screen = game.screen;
    screen.setColour(colour::kLightCyan, colour::kBlack);
    screen.moveTo(kSoundRow, kSoundPromptColumn);
    screen.writeLine(kSoundPrompt);
    game.keys.expect({.asks = KeyRequest::Asks::Sound});
    if (upperCase(game.keys.waitKey()) == "N") {
        game.state.soundOff = 1;
        screen.moveTo(kSoundRow, kSoundOffColumn);
        screen.setColour(colour::kYellow, colour::kBlack);
        screen.writeLine("No");
    } else {
        game.state.soundOff = 0;
        screen.setColour(colour::kYellow, colour::kBlack);
        screen.moveTo(kSoundRow, kSoundOnColumn);
        screen.writeLine("Yes");
    }
}

// A name long enough to pass column 74 leaves its tail beyond the blanked
// part of its row, and past column 80 it runs on over the frame onto the rows
// below. Those cells go back to the cleared form's blanks and the frame sides
// are drawn again; where the entry never reached, nothing changes.
void tidyAfterLongName(TextScreen& screen, int entryRow, int rowAfterEntry) {
    int lastRow = std::clamp(rowAfterEntry - 1, entryRow, kConfirmRow);
    constexpr int kTailColumn = kNamePromptColumn + kNameBlankLength;
    screen.setColour(colour::kBlack, colour::kBlack);
    screen.moveTo(entryRow, kTailColumn);
    screen.write(std::string(kInsideLastColumn - kTailColumn + 1, ' '));
    for (int row = entryRow + 1; row <= lastRow; ++row) {
        screen.moveTo(row, kInsideFirstColumn);
        screen.write(std::string(kInsideLastColumn - kInsideFirstColumn + 1, ' '));
    }
    screen.setColour(kFrameForeground, colour::kBlack);
    for (int row = entryRow; row <= lastRow; ++row) {
        for (const FrameSide& side : kFrameSides) {
            writeCode(screen, row, side.column, side.code);
        }
    }
}

std::string askName(Game& game, const NameEntry& entry) {
    TextScreen& screen = game.screen;
    for (;;) {
        screen.setColour(colour::kYellow, colour::kBlack);
        screen.moveTo(entry.row, kNamePromptColumn);
        screen.writeLine(entry.prompt);
        screen.setColour(colour::kWhite, colour::kBlack);
        screen.moveTo(entry.row, kNameEntryColumn);
        game.keys.expect({.asks = KeyRequest::Asks::Name, .player = entry.player});
        std::string name = game.keys.readLine();
        if (name.size() <= kLongestName) return name;
        int rowAfterEntry = screen.cursorRow();
        game.speaker.beep();
        screen.setColour(colour::kWhite, colour::kBlack);
        screen.moveTo(entry.row, kNamePromptColumn);
        screen.writeLine(repeatChar(kNameBlankLength, glyph::kEmpty));
        tidyAfterLongName(screen, entry.row, rowAfterEntry);
    }
}

}  // namespace

void runLogon(Game& game) {
    GameState& state = game.state;
    TextScreen& screen = game.screen;

    state.name1.clear();
    state.name2.clear();
    for (;;) {
        drawForm(screen);
        askRounds(game);
        askSound(game);
        screen.setColour(colour::kLightGrey, colour::kBlack);
        screen.moveTo(kNamesNoteRow, kNamesNoteColumn);
        screen.writeLine(kNamesNote);
        screen.setColour(colour::kWhite, colour::kBlack);
        state.name1 = askName(game, kPlayerOne);
        state.name2 = askName(game, kPlayerTwo);
        screen.setColour(colour::kYellow, colour::kRed);
        screen.moveTo(kConfirmRow, kConfirmColumn);
        screen.writeLine(kConfirm);
        game.keys.expect({.asks = KeyRequest::Asks::LogonConfirm});
        if (upperCase(game.keys.waitKey()) != "Q") return;
    }
}

}  // namespace lexibox
