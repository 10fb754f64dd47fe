#include "console/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace lexibox {
namespace {

// Decodes one UTF-8 character that fills the whole text, or gives 0xFFFFFFFF.
char32_t decodeWhole(const std::string& text) {
    if (text.empty()) return 0xFFFFFFFF;
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
    if (length == 0 || text.size() != length) return 0xFFFFFFFF;
    char32_t character = length == 1 ? lead : length == 2 ? (lead & 0x1F) : (lead & 0x0F);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return 0xFFFFFFFF;
        character = (character << 6) | (next & 0x3F);
    }
    return character;
}

TEST(CodePage437, EveryCodeSpellsItsGlyphInUtf8AndReadsBack) {
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<std::uint8_t>(code);
        const std::string text = cp437ToUtf8(byte);
        EXPECT_EQ(decodeWhole(text), cp437ToUnicode(byte)) << "code " << code;
        // Code 0 is a blank, which reads back as the ordinary one.
        EXPECT_EQ(unicodeToCp437(cp437ToUnicode(byte)), code == 0 ? 32 : code) << "code " << code;
    }
    EXPECT_EQ(cp437ToUtf8(65), "A");
    EXPECT_EQ(cp437ToUtf8(130), "é");
    EXPECT_EQ(cp437ToUtf8(219), "█");
    EXPECT_EQ(cp437ToUtf8(3), "♥");
    EXPECT_FALSE(unicodeToCp437(U'€'));
}

// The arms as Unicode names the glyphs: where single and double lines meet
// is where a table goes wrong.
TEST(CodePage437, BoxDrawingArmsAreSingleOrDoubleAsTheGlyphsNameThem) {
    struct Case {
        int code;
        const char* name;
        std::optional<BoxArms> arms;  // up, down, left, right
    };
    const Case cases[] = {
        {179, "light vertical", BoxArms{1, 1, 0, 0}},
        {205, "double horizontal", BoxArms{0, 0, 2, 2}},
        {206, "double vertical and horizontal", BoxArms{2, 2, 2, 2}},
        {183, "down double and left single", BoxArms{0, 2, 1, 0}},
        {184, "down single and left double", BoxArms{0, 1, 2, 0}},
        {190, "up single and left double", BoxArms{1, 0, 2, 0}},
        {199, "vertical double and right single", BoxArms{2, 2, 0, 1}},
        {207, "up single and horizontal double", BoxArms{1, 0, 2, 2}},
        {210, "down double and horizontal single", BoxArms{0, 2, 1, 1}},
        {213, "down single and right double", BoxArms{0, 1, 0, 2}},
        {215, "vertical double and horizontal single", BoxArms{2, 2, 1, 1}},
        {216, "vertical single and horizontal double", BoxArms{1, 1, 2, 2}},
        {218, "light down and right", BoxArms{0, 1, 0, 1}},
        {178, "dark shade", std::nullopt},
        {219, "full block", std::nullopt},
    };
    for (const Case& c : cases) {
        auto arms = boxArms(static_cast<std::uint8_t>(c.code));
        ASSERT_EQ(arms.has_value(), c.arms.has_value()) << c.name;
        if (!arms) continue;
        EXPECT_EQ((std::array{arms->up, arms->down, arms->left, arms->right}),
                  (std::array{c.arms->up, c.arms->down, c.arms->left, c.arms->right}))
            << c.name;
    }
}

}  // namespace
}  // namespace lexibox
