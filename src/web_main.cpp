#include <emscripten.h>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "computer/built_in_words.h"
#include "computer/computer_seat.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/program_end.h"
#include "console/random.h"
#include "core/game.h"
#include "driver/game_driver.h"
#include "screens/seen_board.h"
#include "web/page_devices.h"

// The page's script writes the puzzle file into this folder of the in-memory
// file system before each game: the bundled one or the player's own.
namespace {
constexpr const char* kPuzzleFolder = "/puzzles";
}

EM_JS(int, pageScriptedRandomCount, (), { return lexiboxPage.scriptedRandom ? lexiboxPage.scriptedRandom.length : 0; });
EM_JS(double, pageScriptedRandom, (int index), { return lexiboxPage.scriptedRandom[index]; });

namespace {

// The computer's word list is unpacked at the first game against it, and
// kept for the games after; a game of two people never pays for it.
const lexibox::WordList& computerWords() {
    static const lexibox::WordList words = lexibox::builtInWords(std::cerr);
    return words;
}

// One whole game, with the computer in the seats `seating` gives it, if any.
// It returns when the game ends, however it ends: every device lives only
// inside it.
int playGame(const std::optional<lexibox::Seating>& seating) {
    using namespace lexibox;
    try {
        PageDisplay display;
        PageKeys keys;
        PageClock clock;
        PageAudio audio(clock);
        std::optional<ComputerSeat> seat;
        if (seating) seat.emplace(keys, clock, *seating, computerWords(), std::random_device{}());
        KeySource& source = seat ? static_cast<KeySource&>(*seat) : keys;
        Console console(display, source, audio, clock);
        // A page under test may fix the random numbers, so its game can be
        // compared with the same game on the terminal build.
        std::unique_ptr<Random> random;
        if (int count = pageScriptedRandomCount(); count > 0) {
            std::vector<double> values;
            for (int i = 0; i < count; ++i) values.push_back(pageScriptedRandom(i));
            random = std::make_unique<PageRandom>(std::move(values));
        } else {
            random = std::make_unique<SystemRandom>();
        }
        Game game(console, *random, kPuzzleFolder);
        if (seat) seat->watch([&game] { return lookAtBoard(game.state); });
        runGame(game);
    } catch (const ProgramEnd&) {
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}

}  // namespace

// A game of two people; the page calls it again for a new one.
extern "C" EMSCRIPTEN_KEEPALIVE int lexibox_play() { return playGame(std::nullopt); }

// A game against the computer, which takes player 2 at `level` (easy, fair or
// hard); 2 for a level it does not know.
extern "C" EMSCRIPTEN_KEEPALIVE int lexibox_play_against(const char* level) {
    std::optional<lexibox::Strength> strength = lexibox::strengthNamed(level);
    if (!strength) return 2;
    return playGame(lexibox::Seating::against(*strength));
}

// The page draws glyphs and reads typed characters through the same code page
// table as the terminal.
extern "C" EMSCRIPTEN_KEEPALIVE int lexibox_glyph(int code) {
    return static_cast<int>(lexibox::cp437ToUnicode(static_cast<std::uint8_t>(code)));
}

// The code a typed character gives, or 0 when it gives none: ASCII as it is,
// and beyond it only the code page's own letters and signs, so no typed
// glyph can arrive as a control key (a heart as Ctrl-C).
extern "C" EMSCRIPTEN_KEEPALIVE int lexibox_typed_code(int character) {
    if (character >= 32 && character < 127) return character;
    if (character < 128) return 0;
    auto code = lexibox::unicodeToCp437(static_cast<char32_t>(character));
    return code && *code >= 128 ? *code : 0;
}

int main() { return 0; }
