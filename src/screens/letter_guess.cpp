#include "screens/screens.h"

// A minimal version that does what the driver relies on, until the real screen lands.

namespace lexibox {

void guessLetter(Game& game) {
    GameState& s = game.state;
    s.letterHits = 0;
    for (;;) {
        std::string key = game.keys.waitKey();
        if (key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
        s.letterKey = key;
        unsigned char code = static_cast<unsigned char>(key[0]);
        bool known = false;
        for (int i = 1; i <= kGuessSlots; ++i) known = known || s.guessedLetters[i] == key;
        if (code < 65 || code > 122 || known) {
            game.speaker.beep();
            continue;
        }
        break;
    }
    ++s.guessCount;
    for (char c : s.answer)
        if (std::string(1, c) == s.letterKey) {
            ++s.lettersRevealed;
            ++s.letterHits;
        }
    if (s.guessCount >= 1 && s.guessCount <= kGuessSlots) s.guessedLetters[s.guessCount] = s.letterKey;
    if (s.answerLength - s.spaceCount == s.lettersRevealed) s.puzzleSolved = 1;
}

}  // namespace lexibox
