#include "computer/chooser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace lexibox {

namespace {

// How often each letter, A to Z, occurs in English text, in per cent.
constexpr std::array<double, 26> kFrequency = {8.2, 1.5, 2.8, 4.3, 12.7, 2.2, 2.0, 6.1, 7.0, 0.15, 0.8, 4.0, 2.4,
                                               6.7, 7.5, 1.9, 0.1, 6.0, 6.3, 9.1, 2.8, 1.0, 2.4, 0.15, 2.0, 0.07};
// The answers a rushed guess picks among: more, and it is hardly a guess.
constexpr double kFewAnswers = 3;

bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
std::size_t letterIndex(char c) { return static_cast<std::size_t>(c - 'A'); }

// One word of the answer row, and the words of the list it can still be.
struct WordSlot {
    std::size_t start = 0;
    std::string_view shown;
    int hidden = 0;
    std::vector<std::string_view> candidates;
};

std::vector<WordSlot> wordsOfPattern(const BoardView& view, const WordList& words, bool useWords) {
    const std::uint32_t named = letterMask(view.named);
    std::vector<WordSlot> slots;
    std::string_view pattern = view.pattern;
    for (std::size_t at = 0; at < pattern.size();) {
        if (pattern[at] == ' ') {
            ++at;
            continue;
        }
        std::size_t end = pattern.find(' ', at);
        if (end == std::string_view::npos) end = pattern.size();
        WordSlot slot;
        slot.start = at;
        slot.shown = pattern.substr(at, end - at);
        slot.hidden = static_cast<int>(std::count(slot.shown.begin(), slot.shown.end(), BoardView::kHidden));
        bool plain = std::all_of(slot.shown.begin(), slot.shown.end(),
                                 [](char c) { return isLetter(c) || c == BoardView::kHidden; });
        if (useWords && plain && slot.hidden > 0) {
            // A letter named and not on view in this word is nowhere in it;
            // one that is on view is everywhere in it that it can be.
            const int length = static_cast<int>(slot.shown.size());
            for (std::size_t index = 0, count = words.count(length); index < count; ++index) {
                if ((words.letters(length, index) & named & ~letterMask(slot.shown)) != 0) continue;
                std::string_view word = words.word(length, index);
                bool fits = true;
                for (std::size_t i = 0; i < word.size() && fits; ++i) {
                    char shown = slot.shown[i];
                    fits = shown == BoardView::kHidden ? (named & (1U << letterIndex(word[i]))) == 0 : word[i] == shown;
                }
                if (fits) slot.candidates.push_back(word);
            }
        }
        slots.push_back(std::move(slot));
        at = end;
    }
    return slots;
}

std::string unnamedLetters(const BoardView& view) {
    std::string letters;
    for (char letter : kLettersByFrequency)
        if (view.named.find(letter) == std::string::npos) letters += letter;
    return letters;
}

bool known(const std::vector<WordSlot>& slots) {
    return std::all_of(slots.begin(), slots.end(),
                       [](const WordSlot& slot) { return slot.hidden == 0 || slot.candidates.size() == 1; });
}

// The answer row with each open word filled in by the candidate `choice` picks.
template <typename Choice>
std::string filledIn(const BoardView& view, const std::vector<WordSlot>& slots, Choice choice) {
    std::string answer = view.pattern;
    for (const WordSlot& slot : slots) {
        if (slot.hidden == 0) continue;
        std::string_view word = slot.candidates.empty() ? slot.shown : choice(slot);
        answer.replace(slot.start, word.size(), word);
    }
    return answer;
}

// The chance that `letter` is somewhere in the answer, and how many times it
// is there on average. A word the list does not know is taken to hold its
// hidden letters as often as English text does.
struct Prospect {
    double hit = 0;
    double expected = 0;
};
Prospect prospectOf(char letter, const std::vector<WordSlot>& slots) {
    double miss = 1;
    double expected = 0;
    for (const WordSlot& slot : slots) {
        if (slot.hidden == 0) continue;
        if (slot.candidates.empty()) {
            double share = kFrequency[letterIndex(letter)] / 100;
            miss *= std::pow(1 - share, slot.hidden);
            expected += share * slot.hidden;
            continue;
        }
        std::size_t holding = 0, occurrences = 0;
        for (std::string_view word : slot.candidates) {
            auto times = static_cast<std::size_t>(std::count(word.begin(), word.end(), letter));
            holding += times > 0 ? 1 : 0;
            occurrences += times;
        }
        const auto count = static_cast<double>(slot.candidates.size());
        miss *= 1 - static_cast<double>(holding) / count;
        expected += static_cast<double>(occurrences) / count;
    }
    return {1 - miss, expected};
}

char bestLetter(const std::string& unnamed, const std::vector<WordSlot>& slots) {
    char best = unnamed.front();
    Prospect bestProspect = prospectOf(best, slots);
    for (char letter : unnamed) {
        Prospect prospect = prospectOf(letter, slots);
        // The letters go by frequency, so a tie keeps the commoner one.
        if (prospect.hit > bestProspect.hit + 1e-12 ||
            (std::abs(prospect.hit - bestProspect.hit) <= 1e-12 && prospect.expected > bestProspect.expected + 1e-12)) {
            best = letter;
            bestProspect = prospect;
        }
    }
    return best;
}

char slipLetter(const std::string& unnamed, std::mt19937_64& luck) {
    std::vector<double> weights;
    for (char letter : unnamed) weights.push_back(kFrequency[letterIndex(letter)]);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    return unnamed[pick(luck)];
}

bool chance(double probability, std::mt19937_64& luck) {
    if (probability <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(luck) < probability;
}

// The reference player knows no words but the last one: with a single letter
// hidden it tries the unnamed letters, commonest first, for one that makes a
// word of the list there.
bool refusedBefore(const BoardView& view, const std::string& answer) {
    return std::find(view.wrongAnswers.begin(), view.wrongAnswers.end(), answer) != view.wrongAnswers.end();
}

std::optional<std::string> lastLetterGuess(const BoardView& view, const std::string& unnamed, const WordList& words) {
    if (std::count(view.pattern.begin(), view.pattern.end(), BoardView::kHidden) != 1) return std::nullopt;
    std::size_t at = view.pattern.find(BoardView::kHidden);
    std::size_t start = view.pattern.rfind(' ', at);
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = std::min(view.pattern.find(' ', at), view.pattern.size());
    std::string answer = view.pattern;
    for (char letter : unnamed) {
        answer[at] = letter;
        if (words.contains(std::string_view(answer).substr(start, end - start)) && !refusedBefore(view, answer))
            return answer;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Strength> strengthNamed(std::string_view name) {
    for (const Strength& level : {strength::kEasy, strength::kFair, strength::kHard})
        if (level.name == name) return level;
    return std::nullopt;
}

Decision decide(const BoardView& view, Stage stage, const WordList& words, const Strength& strength,
                std::mt19937_64& luck) {
    const std::string unnamed = unnamedLetters(view);
    const std::vector<WordSlot> slots = wordsOfPattern(view, words, strength.knowsWords);

    if (stage == Stage::Letter) {
        // Every letter named, and still a prompt: any key the prompt takes
        // does, and the commonest of those ends it.
        if (unnamed.empty()) return {Decision::Kind::Letter, "", '['};
        if (!strength.knowsWords) return {Decision::Kind::Letter, "", unnamed.front()};
        char letter = chance(strength.slip, luck) ? slipLetter(unnamed, luck) : bestLetter(unnamed, slots);
        return {Decision::Kind::Letter, "", letter};
    }

    // Nothing left to name: guessing is the only way on.
    if (unnamed.empty()) {
        return {Decision::Kind::Guess, filledIn(view, slots, [](const WordSlot& slot) { return slot.candidates.front(); }),
                0};
    }
    if (!strength.knowsWords) {
        if (auto answer = lastLetterGuess(view, unnamed, words)) return {Decision::Kind::Guess, *answer, 0};
        return {Decision::Kind::Roll, "", 0};
    }
    const auto hiddenCount = static_cast<double>(std::count(view.pattern.begin(), view.pattern.end(), BoardView::kHidden));
    const auto characters = static_cast<double>(view.pattern.size() - static_cast<std::size_t>(std::count(
                                                                          view.pattern.begin(), view.pattern.end(), ' ')));
    if (known(slots)) {
        std::string answer = filledIn(view, slots, [](const WordSlot& slot) { return slot.candidates.front(); });
        // A known answer that was refused is not in the list: the letters
        // will show what it is.
        bool due = characters == 0 || hiddenCount / characters <= strength.guessAtHidden + 1e-12;
        if (due && !refusedBefore(view, answer)) return {Decision::Kind::Guess, answer, 0};
        return {Decision::Kind::Roll, "", 0};
    }
    bool fewLeft = std::all_of(slots.begin(), slots.end(),
                               [](const WordSlot& slot) { return slot.hidden == 0 || !slot.candidates.empty(); });
    double answers = 1;
    for (const WordSlot& slot : slots)
        if (slot.hidden > 0) answers *= static_cast<double>(slot.candidates.size());
    if (fewLeft && answers <= kFewAnswers && chance(strength.rush, luck)) {
        std::string answer = filledIn(view, slots, [&luck](const WordSlot& slot) {
            std::uniform_int_distribution<std::size_t> pick(0, slot.candidates.size() - 1);
            return slot.candidates[pick(luck)];
        });
        if (!refusedBefore(view, answer)) return {Decision::Kind::Guess, answer, 0};
    }
    return {Decision::Kind::Roll, "", 0};
}

}  // namespace lexibox
