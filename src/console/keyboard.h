#pragma once

#include <deque>
#include <string>

#include "console/devices.h"
#include "console/text_screen.h"

namespace lexibox {

class Speaker;

// The game's keyboard: one first-in first-out buffer of PC keys, single-key
// reads, polling, a timed wait and the line-entry field. Ctrl-C is the break
// key: any read that meets it ends the program.
class Keyboard {
public:
    Keyboard(TextScreen& screen, Display& display, KeySource& source, Clock& clock, Speaker& speaker);

    // One character: an ordinary key's code, or code 0 for an extended key.
    std::string waitKey();
    // "" with nothing waiting; one character for an ordinary key; code 0 and the
    // scan code for an extended key.
    std::string pollKey();
    // Returns when a key is pressed (leaving it in the buffer) or the seconds pass.
    void waitKeyFor(int seconds);
    // The line-entry field at the cursor, in the colours in force.
    std::string readLine();
    // Tells the key source what the reads that follow are for.
    void expect(const KeyRequest& request) { source_.expect(request, buffer_); }

private:
    // The next key itself, scan code and all; waits for it.
    PcKey nextKey();
    bool fetch(Nanos timeout);

    TextScreen& screen_;
    Display& display_;
    KeySource& source_;
    Clock& clock_;
    Speaker& speaker_;
    std::deque<PcKey> buffer_;
    Page lastPolled_{};  // the page on view at the last poll
};

// The data-field reading of an entered line: the field, or nothing when the
// line must be refused with "Redo from start".
struct DataField {
    bool accepted = false;
    std::string value;
};
DataField parseDataField(const std::string& line);

}  // namespace lexibox
