#include "console/typed_key.h"

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace lexibox {

std::optional<PcKey> typedCharacterKey(char32_t character) {
    if (character < 32 || character == 127) return std::nullopt;
    if (character < 127) return PcKey{static_cast<int>(character), false};
    auto code = unicodeToCp437(character);
    if (!code || *code < 128) return PcKey{scan::Unknown, true};
    return PcKey{*code, false};
}

}  // namespace lexibox
