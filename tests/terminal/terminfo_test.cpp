// What is read from terminfo and echoed back of it: a terminal type's name
// goes out with every control masked, and the description gives the writer
// what the type really has.

#include "terminal/terminfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace lexibox {
namespace {

TEST(MaskControls, ShowsEveryControlAndStrayByteAsAQuestionMark) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "xterm-256color", "xterm-256color"},
        {"C0 and DEL", "a\x1b]0;x\x07\x7f" "b", "a?]0;x??b"},
        // A C1 control is a control too, raw (an 8-bit terminal's CSI) or in UTF-8.
        {"raw C1", "a\x9b" "2J", "a?2J"},
        {"C1 in UTF-8", "a\xc2\x9b" "2J\xc2\x85", "a?2J?"},
        {"letters beyond ASCII kept", "caf\xc3\xa9 \xe2\x95\x90 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x95\x90 \xf0\x9f\x98\x80"},
        {"no-break space kept", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
        {"cut short", "a\xe2\x95", "a??"},
        {"overlong", "\xc0\x9b\xe0\x82\x9b", "?????"},
        {"surrogate", "\xed\xa0\x80", "???"},
        {"lone continuation", "\x85\xbf", "??"},
    };
    for (const Case& test : cases) EXPECT_EQ(maskControls(test.text), test.shown) << test.name;
}

// The description of a type, loaded for one test.
class Loaded {
public:
    explicit Loaded(const char* type) {
        int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
        result = loadTerminfo(type, quiet);
        close(quiet);
    }
    ~Loaded() { unloadTerminfo(); }
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    TerminfoLoad result;
};

TEST(TerminalDescription, HoldsWhatEachTypeHas) {
    struct Case {
        const char* type;
        int colours;
        bool backgroundErase;
        bool repeats;
        bool lineDrawingOffInUtf8;
        bool cursorStyle;
    };
    const Case cases[] = {{"xterm-256color", 256, true, true, false, true}, {"tmux-256color", 256, false, false, true, true},
                          {"xterm", 8, true, true, false, true},            {"linux", 8, true, false, true, false},
                          {"vt220", 0, false, false, false, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.type);
        Loaded loaded(test.type);
        ASSERT_EQ(loaded.result, TerminfoLoad::Loaded);
        const TerminalDescription terminal = TerminalDescription::loaded();
        EXPECT_EQ(terminal.colours, test.colours);
        EXPECT_EQ(terminal.backgroundErase, test.backgroundErase);
        EXPECT_EQ(terminal.repeats, test.repeats);
        EXPECT_EQ(terminal.lineDrawingOffInUtf8, test.lineDrawingOffInUtf8);
        EXPECT_EQ(!terminal.cursorStyle.empty(), test.cursorStyle);
        EXPECT_FALSE(terminal.cursorAddress.empty());
        // Padding is for printing terminals: none of it is ever sent.
        for (const std::string* capability : {&terminal.reset, &terminal.cursorAddress, &terminal.clear}) {
            EXPECT_EQ(capability->find("$<"), std::string::npos) << *capability;
        }
    }
}

TEST(TerminalDescription, TypesThatCannotPlaceTheCursorAreRefused) {
    EXPECT_EQ(Loaded("dumb").result, TerminfoLoad::CannotPlaceCursor);
    EXPECT_EQ(Loaded("no-such-terminal").result, TerminfoLoad::Unknown);
}

}  // namespace
}  // namespace lexibox
