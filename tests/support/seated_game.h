#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "computer/computer_seat.h"
#include "computer/word_list.h"
#include "console/console.h"
#include "core/game.h"
#include "support/fake_devices.h"
#include "support/test_game.h"

namespace lexibox::support {

// A word list of the words given, as the game would unpack it.
WordList wordsOf(std::initializer_list<std::string_view> words);

// A person at the keyboard, who answers what the screens ask when they ask
// it: the rule gives the keys for a request, or nothing to leave it be, and
// they arrive `after` the request, one after another.
class Person final : public KeySource {
public:
    struct Keys {
        std::string text;
        Nanos after = std::chrono::milliseconds(1);
    };
    using Rule = std::function<std::optional<Keys>(const KeyRequest&)>;

    explicit Person(VirtualClock& clock);
    void follow(Rule rule) { rule_ = std::move(rule); }

    void collect(std::deque<PcKey>& buffer, Nanos timeout) override { keys_.collect(buffer, timeout); }
    void expect(const KeyRequest& request, std::deque<PcKey>& unread) override;

    // Every request heard, with the virtual time it came.
    struct Heard {
        KeyRequest request;
        Nanos at;
    };
    std::vector<Heard> heard;

private:
    VirtualClock& clock_;
    Rule rule_;
    ScriptedKeys keys_;  // what they have typed, each key at the time it arrives
};

// Every key the keyboard took in, in order, from the source behind it.
class KeyLog final : public KeySource {
public:
    KeyLog(KeySource& inner, Clock& clock) : inner_(inner), clock_(clock) {}
    void collect(std::deque<PcKey>& buffer, Nanos timeout) override;
    void expect(const KeyRequest& request, std::deque<PcKey>& unread) override { inner_.expect(request, unread); }
    std::vector<std::pair<PcKey, Nanos>> keys;  // and when it came

private:
    KeySource& inner_;
    Clock& clock_;
};

// A whole game on the fakes with the computer in the seats given: the
// person's keys go through the computer's seat, as in the program.
struct SeatedGame : PuzzleFolder {
    SeatedGame(Seating seating, const WordList& words, std::uint64_t seed = 1);
    SeatedGame(Seating, const WordList&&, std::uint64_t = 1) = delete;
    // Runs the game to its end; true when it ended the way the program ends.
    bool run();
    const TextScreen& screen() const { return console.screen; }

    VirtualClock clock;
    RecordingDisplay display;
    Person person{clock};
    RecordingAudio audio;
    ComputerSeat seat;
    KeyLog log{seat, clock};
    Console console{display, log, audio, clock};
    ScriptedRandom random;
    Game game{console, random, folder};
};

// The frames shown, each change once.
std::vector<Page> changesOf(const std::vector<Page>& frames);

}  // namespace lexibox::support
