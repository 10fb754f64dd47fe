#include "computer/computer_seat.h"

#include <algorithm>
#include <cassert>

#include "console/pc_keys.h"

namespace lexibox {

namespace {

using Asks = KeyRequest::Asks;

bool isKey(const PcKey& pressed, int code) { return !pressed.extended && pressed.code == code; }

// Its turns, where an Esc of the person's is kept for the next command menu;
// at the log-on, where it types its name, an Esc is only a key.
bool inTurn(const KeyRequest& request) { return request.player != 0 && request.asks != Asks::Name; }

}  // namespace

std::string computerName(const Seating& seating, int player) {
    if (seating.playsAll()) return "Computer " + std::to_string(player);
    return "Computer";
}

ComputerSeat::ComputerSeat(KeySource& person, Clock& clock, Seating seating, const WordList& words,
                           std::uint64_t seed, Pace pace)
    : person_(person), clock_(clock), seating_(seating), words_(words), pace_(pace), luck_(seed) {}

bool ComputerSeat::answers(const KeyRequest& request) const {
    if (seating_.playsAll()) return true;
    return seating_.plays(request.player);
}

const Strength& ComputerSeat::strengthOf(int player) const {
    const auto& seat = seating_.seats[static_cast<std::size_t>(player == 2 ? 1 : 0)];
    assert(seat);
    return *seat;
}

void ComputerSeat::expect(const KeyRequest& request, std::deque<PcKey>& unread) {
    // A message straight after a guess of the answer says it was wrong; the
    // score screen ends the round.
    if (request_.asks == Asks::Answer && request.asks == Asks::AnyKey && request.player != 0 && look_)
        wrongAnswers_.push_back(look_().typed);
    if (request.asks == Asks::AnyKey && request.player == 0) wrongAnswers_.clear();
    request_ = request;
    planned_.clear();
    acting_ = answers(request);
    if (acting_) {
        // Keys typed ahead on the person's turn are not the computer's to
        // play; an Esc among them still ends the game at the next menu.
        if (inTurn(request) &&
            std::any_of(unread.begin(), unread.end(), [](const PcKey& key) { return isKey(key, key::kEscape); }))
            escapePending_ = true;
        unread.clear();
    }
    // The person's own source hears every request too, so that a key pad
    // behind the seat can show what the screen takes.
    person_.expect(request, unread);
    if (escapePending_ && request.asks == Asks::CommandMenu) {
        unread.push_back(PcKey{key::kEscape, false});
        escapePending_ = false;
        return;
    }
    if (acting_) plan(request);
}

void ComputerSeat::type(std::string_view text, Nanos after) {
    Nanos at = clock_.now() + after;
    for (char c : text) {
        planned_.push_back({PcKey{static_cast<unsigned char>(c), false}, at});
        at += pace_.perCharacter;
    }
}

void ComputerSeat::plan(const KeyRequest& request) {
    auto view = [&] {
        BoardView seen = look_ ? look_() : BoardView{};
        seen.wrongAnswers = wrongAnswers_;
        return seen;
    };
    switch (request.asks) {
        case Asks::CommandMenu: {
            Decision decision = decide(view(), Stage::Command, words_, strengthOf(request.player), luck_);
            answer_ = decision.answer;
            type(decision.kind == Decision::Kind::Guess ? "G" : "R", pace_.think);
            break;
        }
        case Asks::Letter: {
            Decision decision = decide(view(), Stage::Letter, words_, strengthOf(request.player), luck_);
            type(std::string(1, decision.letter), pace_.think);
            break;
        }
        case Asks::Answer: type(answer_.substr(0, static_cast<std::size_t>(request.length)) + "\r", pace_.think); break;
        case Asks::AnyKey: type(" ", request.player != 0 ? pace_.message : pace_.scores); break;
        case Asks::Instructions: type("n", pace_.think); break;
        case Asks::Sound: type("y", pace_.think); break;
        case Asks::Rounds: type(std::to_string(seating_.demonstrationRounds) + "\r", pace_.think); break;
        case Asks::Name: type(computerName(seating_, request.player) + "\r", pace_.think); break;
        case Asks::LogonConfirm: type("\r", pace_.think); break;
    }
}

void ComputerSeat::takePersonKeys(std::deque<PcKey>& typed, std::deque<PcKey>& buffer) {
    for (const PcKey& pressed : typed) {
        if (isKey(pressed, key::kBreak)) {
            buffer.push_back(pressed);
        } else if (seating_.playsAll()) {
            // A demonstration goes on until the person presses a key.
            buffer.push_back(PcKey{key::kBreak, false});
        } else if (isKey(pressed, key::kEscape) && request_.asks == Asks::CommandMenu) {
            buffer.push_back(pressed);
            planned_.clear();
        } else {
            if (isKey(pressed, key::kEscape) && inTurn(request_)) escapePending_ = true;
            // A message it waits out goes on at the person's key; any other
            // key of theirs is not the computer's move.
            if (request_.asks == Asks::AnyKey && !planned_.empty()) {
                buffer.push_back(planned_.front().key);
                planned_.clear();
            }
        }
    }
}

void ComputerSeat::collect(std::deque<PcKey>& buffer, Nanos timeout) {
    if (!acting_) {
        person_.collect(buffer, timeout);
        return;
    }
    const Nanos deadline = clock_.now() + timeout;
    for (;;) {
        Nanos until = deadline;
        if (!planned_.empty()) until = std::min(until, planned_.front().at);
        std::deque<PcKey> typed;
        person_.collect(typed, std::max(Nanos{0}, until - clock_.now()));
        const std::size_t before = buffer.size();
        takePersonKeys(typed, buffer);
        while (!planned_.empty() && planned_.front().at <= clock_.now()) {
            buffer.push_back(planned_.front().key);
            planned_.pop_front();
        }
        if (buffer.size() > before || clock_.now() >= deadline) return;
    }
}

}  // namespace lexibox
