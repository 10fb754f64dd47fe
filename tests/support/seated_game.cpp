#include "support/seated_game.h"

#include <sstream>
#include <string>

#include "screens/seen_board.h"
#include "support/test_game.h"

namespace lexibox::support {

WordList wordsOf(std::initializer_list<std::string_view> words) {
    std::string text;
    for (std::string_view word : words) (text += word) += '\n';
    std::istringstream lines(text);
    std::vector<std::uint8_t> packed = packWords(lines);
    std::string problem;
    return WordList::unpack(packed, problem);
}

Person::Person(VirtualClock& clock) : clock_(clock), keys_(clock) {
    // A game that waits a whole day of virtual time for a key waits for one
    // the person will never press.
    keys_.setIdleLimit(std::chrono::hours(24));
}

void Person::expect(const KeyRequest& request, std::deque<PcKey>&) {
    heard.push_back({request, clock_.now()});
    if (!rule_) return;
    std::optional<Keys> keys = rule_(request);
    if (!keys) return;
    const Nanos at = clock_.now() + keys->after;
    for (char c : keys->text) keys_.key(static_cast<unsigned char>(c), at);
}

void KeyLog::collect(std::deque<PcKey>& buffer, Nanos timeout) {
    std::size_t before = buffer.size();
    inner_.collect(buffer, timeout);
    for (std::size_t at = before; at < buffer.size(); ++at) keys.push_back({buffer[at], clock_.now()});
}

SeatedGame::SeatedGame(Seating seating, const WordList& words, std::uint64_t seed)
    : seat(person, clock, seating, words, seed) {
    seat.watch([this] { return lookAtBoard(game.state); });
}

bool SeatedGame::run() { return runToTheEnd(game); }

std::vector<Page> changesOf(const std::vector<Page>& frames) {
    std::vector<Page> changes;
    for (const Page& frame : frames)
        if (changes.empty() || !(changes.back() == frame)) changes.push_back(frame);
    return changes;
}

}  // namespace lexibox::support
