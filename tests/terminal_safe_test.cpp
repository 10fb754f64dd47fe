// The one masking of outside text for a terminal: what stays, and what is
// written as \xNN, for every kind of byte a terminal might act on.
#include "console/terminal_safe.h"

#include <gtest/gtest.h>

#include <string>

namespace lexibox {
namespace {

using namespace std::string_literals;

struct MaskCase {
    const char* name;
    std::string text;
    std::string shown;
};

class TerminalSafe : public ::testing::TestWithParam<MaskCase> {};

TEST_P(TerminalSafe, KeepsPrintableAsciiAndWritesEveryOtherByteAsItsCode) {
    EXPECT_EQ(terminalSafe(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TerminalSafe,
    ::testing::Values(MaskCase{"PrintableAscii", " kestro.one ~!{}", " kestro.one ~!{}"},
                      // Doubled, so that a \x41 in the text cannot pass for a masked byte.
                      MaskCase{"Backslash", "a\\x41", "a\\\\x41"},
                      MaskCase{"Nul", "a\0b"s, "a\\x00b"},
                      MaskCase{"C0Controls", "\x1b]0;title\x07\r\n\t", "\\x1B]0;title\\x07\\x0D\\x0A\\x09"},
                      MaskCase{"Del", "\x7f", "\\x7F"},
                      // In 8 bits, CSI (0x9B) and OSC (0x9D) start commands of their own, ST (0x9C) ends them.
                      MaskCase{"C1Controls", "\x80\x9b" "2J\x9d" "0;x\x9c\x9f", "\\x80\\x9B2J\\x9D0;x\\x9C\\x9F"},
                      MaskCase{"C1AsUtf8", "\xc2\x9b" "2J", "\\xC2\\x9B2J"},
                      MaskCase{"Utf8Character", "caf\xc3\xa9", "caf\\xC3\\xA9"},
                      MaskCase{"InvalidUtf8", "\xff\xfe\xc3", "\\xFF\\xFE\\xC3"},
                      MaskCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lexibox
