#include "console/typed_key.h"

#include <gtest/gtest.h>

#include "console/pc_keys.h"

namespace lexibox {
namespace {

// What a typed character gives: the page's keyboard takes it from here, and
// the terminal's decoder gives the same.
TEST(TypedKey, CharactersGiveTheirCodeOrTheUnknownKey) {
    struct Case {
        const char* what;
        char32_t character;
        std::optional<PcKey> key;
    };
    const PcKey unknown{scan::Unknown, true};
    const Case cases[] = {
        {"a letter", U'a', PcKey{'a', false}},
        {"a blank", U' ', PcKey{' ', false}},
        {"a tilde, the last of ASCII", U'~', PcKey{'~', false}},
        {"an accented letter of the code page", U'é', PcKey{130, false}},
        {"a pound sign", U'£', PcKey{156, false}},
        {"a box-drawing line", U'═', PcKey{205, false}},
        {"a euro sign", U'€', unknown},
        {"an emoji", U'\U0001F600', unknown},
        {"the heart the code page shows for Ctrl-C", U'♥', unknown},
        {"the house it shows for 127", U'⌂', unknown},
        {"Ctrl-C itself", 3, std::nullopt},
        {"a line end", U'\n', std::nullopt},
        {"Delete", 127, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(typedCharacterKey(c.character), c.key) << c.what;
}

}  // namespace
}  // namespace lexibox
