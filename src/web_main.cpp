#include <emscripten.h>

#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "console/program_end.h"
#include "console/random.h"
#include "core/game.h"
#include "driver/game_driver.h"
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

// One whole game; the page calls it again for a new one. It returns when the
// game ends, however it ends: every device lives only inside it.
extern "C" EMSCRIPTEN_KEEPALIVE int lexibox_play() {
    using namespace lexibox;
    try {
        PageDisplay display;
        PageKeys keys;
        PageClock clock;
        PageAudio audio(clock);
        Console console(display, keys, audio, clock);
        std::unique_ptr<Random> random = pageRandom();
        Game game(console, *random, kPuzzleFolder);
        runGame(game);
    } catch (const ProgramEnd&) {
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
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
