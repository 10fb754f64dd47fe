#include <emscripten.h>

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "computer/built_in_words.h"
#include "computer/computer_seat.h"
#include "console/console.h"
#include "console/cp437.h"
#include "console/pc_keys.h"
#include "console/program_end.h"
#include "console/random.h"
#include "console/typed_key.h"
#include "core/game.h"
#include "driver/game_driver.h"
#include "screens/seen_board.h"
#include "web/page_devices.h"

// The page's script writes the puzzle file into this folder of the in-memory
// file system before each game: the bundled one or the player's own.
namespace {
constexpr const char* kPuzzleFolder = "/puzzles";
}

#ifdef LEXIBOX_PAGE_TEST_READINGS
// The page's test build lets a test fix the random numbers, so its game can be
// compared with the same game on the terminal build; they start over when
// they run out. The player's page has none of this.
EM_JS(int, pageScriptedRandomCount, (), {
    return lexiboxPage.test.scriptedRandom ? lexiboxPage.test.scriptedRandom.length : 0;
});
EM_JS(double, pageScriptedRandom, (int index), { return lexiboxPage.test.scriptedRandom[index]; });

namespace {
class ScriptedPageRandom final : public lexibox::Random {
public:
    explicit ScriptedPageRandom(std::vector<double> values) : values_(std::move(values)) {}
    void reseed(double) override {}
    double next() override { return values_[position_++ % values_.size()]; }

private:
    std::vector<double> values_;
    std::size_t position_ = 0;
};

std::unique_ptr<lexibox::Random> pageRandom() {
    if (int count = pageScriptedRandomCount(); count > 0) {
        std::vector<double> values;
        for (int i = 0; i < count; ++i) values.push_back(pageScriptedRandom(i));
        return std::make_unique<ScriptedPageRandom>(std::move(values));
    }
    return std::make_unique<lexibox::SystemRandom>();
}
}  // namespace
#else
namespace {
std::unique_ptr<lexibox::Random> pageRandom() { return std::make_unique<lexibox::SystemRandom>(); }
}  // namespace
#endif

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
        std::unique_ptr<Random> random = pageRandom();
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

namespace {
// An extended key goes to the script as its scan code plus this flag.
constexpr int kExtendedFlag = 0x100;
int scriptCode(lexibox::PcKey key) { return key.code | (key.extended ? kExtendedFlag : 0); }
}  // namespace

// The key a typed character gives, as the script's code, or 0 when it gives
// none (a control character). A character the browser gives as more than one
// (a flag, an emoji with a skin tone) comes as -1: the unknown key, as any
// character off the code page.
extern "C" EMSCRIPTEN_KEEPALIVE int lexibox_typed_code(int character) {
    if (character < 0) return scriptCode(lexibox::PcKey{lexibox::scan::Unknown, true});
    auto key = lexibox::typedCharacterKey(static_cast<char32_t>(character));
    return key ? scriptCode(*key) : 0;
}

// The page's key table, entry by entry: the key's name (null past the end)
// and the key, as the script's code.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lexibox_key_name(int index) {
    auto keys = lexibox::pageNamedKeys();
    return index >= 0 && static_cast<std::size_t>(index) < keys.size() ? keys[static_cast<std::size_t>(index)].name
                                                                         : nullptr;
}
extern "C" EMSCRIPTEN_KEEPALIVE int lexibox_key_code(int index) {
    return scriptCode(lexibox::pageNamedKeys()[static_cast<std::size_t>(index)].key);
}

// The arms of a box-drawing glyph, up, down, left and right, as the four
// digits the script draws by ("1100": a single vertical line), or 0 for a
// glyph that is not box drawing.
extern "C" EMSCRIPTEN_KEEPALIVE int lexibox_box_arms(int code) {
    auto arms = lexibox::boxArms(static_cast<std::uint8_t>(code));
    return arms ? arms->up * 1000 + arms->down * 100 + arms->left * 10 + arms->right : 0;
}

int main() { return 0; }
