#include "support/game_script.h"

#include <algorithm>

#include "console/random.h"
#include "support/page_text.h"

namespace lexibox::support {

GameScript& GameScript::title(std::string_view key) { return type(key); }

GameScript& GameScript::helpPages() { return type("yy "); }

GameScript& GameScript::logon(std::string_view rounds, std::string_view sound, std::string_view name1,
                              std::string_view name2) {
    return type(rounds).type("\r").type(sound).type(name1).type("\r").type(name2).type("\r").type(" ");
}

GameScript& GameScript::frontScreens(int rounds) { return title("n").logon(std::to_string(rounds), "n"); }

GameScript& GameScript::pick(int number, int lines) {
    randoms_.push_back(pickValue(number, lines));
    return *this;
}

GameScript& GameScript::roll(int die1, int die2) {
    type("R");
    randoms_.push_back(pickValue(die1, 6));
    randoms_.push_back(pickValue(die2, 6));
    return *this;
}

GameScript& GameScript::type(std::string_view keys) {
    test_.keys.type(keys);
    return *this;
}

GameScript& GameScript::escape() {
    test_.keys.key(27);
    return *this;
}

bool GameScript::run(Game* game) {
    test_.random.setValues(randoms_);
    return runToTheEnd(game != nullptr ? *game : test_.game);
}

std::vector<std::string> popupMessages(const RecordingDisplay& display) {
    std::vector<std::string> messages;
    bool up = false;
    for (const Page& frame : display.frames()) {
        bool panel = cellAt(frame, 10, 19).code == 218 && cellAt(frame, 15, 60).code == 217 &&
                     rowCodes(frame, 15, 33, 13) == " Press A Key ";
        if (panel && !up) {
            std::string text = rowCodes(frame, 12, 25, 35);
            std::replace(text.begin(), text.end(), '\0', ' ');
            text.erase(text.find_last_not_of(' ') + 1);
            messages.push_back(text);
        }
        up = panel;
    }
    return messages;
}

}  // namespace lexibox::support
