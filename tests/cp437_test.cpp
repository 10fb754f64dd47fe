#include "console/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace lexibox
