#include "computer/word_list.h"

#include <algorithm>
#include <istream>
#include <set>
#include <utility>

#include "console/ascii.h"

namespace lexibox {

namespace {

constexpr std::string_view kMagic = "LXW1";
constexpr int kCodeBits = 5;
constexpr std::size_t kCountBytes = 4;

bool plainWord(std::string_view word) {
    return !word.empty() && word.size() <= WordList::kLongestWord &&
           std::all_of(word.begin(), word.end(), isAsciiLetter);
}

class BitWriter {
public:
    void put(unsigned code) {
        for (int bit = 0; bit < kCodeBits; ++bit) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((code >> bit) & 1U) bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (1U << (used_ % 8)));
            ++used_;
        }
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool get(unsigned& code) {
        while (held_ < kCodeBits) {
            if (next_ == bytes_.size()) return false;
            bits_ |= static_cast<std::uint64_t>(bytes_[next_++]) << held_;
            held_ += 8;
        }
        code = static_cast<unsigned>(bits_ & ((1U << kCodeBits) - 1));
        bits_ >>= kCodeBits;
        held_ -= kCodeBits;
        return true;
    }
    // True when only the padding of the last byte is left, and it is zero.
    bool atEnd() const { return next_ == bytes_.size() && held_ < 8 && bits_ == 0; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
    std::uint64_t bits_ = 0;
    int held_ = 0;
};

}  // namespace

std::uint32_t letterMask(std::string_view word) {
    std::uint32_t mask = 0;
    for (char c : word)
        if (c >= 'A' && c <= 'Z') mask |= 1U << (c - 'A');
    return mask;
}

std::vector<std::uint8_t> packWords(std::istream& text) {
    std::vector<std::set<std::string>> groups(WordList::kLongestWord + 1);
    std::string line;
    while (std::getline(text, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!plainWord(line)) continue;
        line = upperCase(std::move(line));
        groups[line.size()].insert(line);
    }
    int longest = 0;
    for (int length = 1; length <= WordList::kLongestWord; ++length)
        if (!groups[static_cast<std::size_t>(length)].empty()) longest = length;

    std::vector<std::uint8_t> packed(kMagic.begin(), kMagic.end());
    packed.push_back(static_cast<std::uint8_t>(longest));
    for (int length = 1; length <= longest; ++length) {
        std::size_t count = groups[static_cast<std::size_t>(length)].size();
        for (std::size_t byte = 0; byte < kCountBytes; ++byte) packed.push_back(static_cast<std::uint8_t>(count >> (8 * byte)));
    }
    BitWriter codes;
    for (int length = 1; length <= longest; ++length) {
        std::string previous;
        for (const std::string& word : groups[static_cast<std::size_t>(length)]) {
            std::size_t shared = 0;
            while (shared < previous.size() && previous[shared] == word[shared]) ++shared;
            codes.put(static_cast<unsigned>(shared));
            for (std::size_t at = shared; at < word.size(); ++at) codes.put(static_cast<unsigned>(word[at] - 'A'));
            previous = word;
        }
    }
    packed.insert(packed.end(), codes.bytes().begin(), codes.bytes().end());
    return packed;
}

WordList WordList::unpack(std::span<const std::uint8_t> packed, std::string& problem) {
    problem.clear();
    const std::size_t header = kMagic.size() + 1;
    if (packed.empty()) {
        problem = "no word list was built in";
        return {};
    }
    if (packed.size() < header || !std::equal(kMagic.begin(), kMagic.end(), packed.begin()) ||
        packed[kMagic.size()] > kLongestWord) {
        problem = "the word list is not in the packed form";
        return {};
    }
    const int longest = packed[kMagic.size()];
    if (packed.size() < header + kCountBytes * static_cast<std::size_t>(longest)) {
        problem = "the word list ends inside its counts";
        return {};
    }
    WordList list;
    std::vector<std::size_t> counts(static_cast<std::size_t>(longest) + 1, 0);
    std::size_t total = 0;
    for (int length = 1; length <= longest; ++length) {
        std::size_t count = 0;
        for (std::size_t byte = 0; byte < kCountBytes; ++byte)
            count |= static_cast<std::size_t>(packed[header + kCountBytes * static_cast<std::size_t>(length - 1) + byte])
                     << (8 * byte);
        counts[static_cast<std::size_t>(length)] = count;
        total += count;
    }
    // Every word takes at least two codes, so counts the bytes cannot hold are
    // refused before anything is reserved for them.
    std::span<const std::uint8_t> codes = packed.subspan(header + kCountBytes * static_cast<std::size_t>(longest));
    if (total > codes.size() * 8 / (2 * kCodeBits)) {
        problem = "the word list holds fewer words than it counts";
        return {};
    }
    BitReader reader(codes);
    for (int length = 1; length <= longest; ++length) {
        Group& group = list.groups_[static_cast<std::size_t>(length)];
        const std::size_t count = counts[static_cast<std::size_t>(length)];
        const auto size = static_cast<std::size_t>(length);
        group.text.resize(count * size);
        group.letters.resize(count);
        char* word = group.text.data();
        for (std::size_t index = 0; index < count; ++index) {
            unsigned shared = 0;
            if (!reader.get(shared) || shared >= size || (index == 0 && shared != 0)) {
                problem = "the word list is damaged";
                return {};
            }
            // Each word starts as a copy of the one before it.
            if (index > 0) std::copy(word - size, word - size + shared, word);
            std::uint32_t mask = index > 0 ? letterMask(std::string_view(word, shared)) : 0;
            unsigned first = 0;
            for (std::size_t at = shared; at < size; ++at) {
                unsigned letter = 0;
                if (!reader.get(letter) || letter >= 26) {
                    problem = "the word list is damaged";
                    return {};
                }
                if (at == shared) first = letter;
                word[at] = static_cast<char>('A' + letter);
                mask |= 1U << letter;
            }
            // Sorted and without repeats, as packing leaves it, which binary
            // search relies on: the first letter after the shared ones must
            // come after the one before it had there.
            if (index > 0 && first <= static_cast<unsigned>((word - size)[shared] - 'A')) {
                problem = "the word list is out of order";
                return {};
            }
            group.letters[index] = mask;
            word += size;
        }
    }
    if (!reader.atEnd()) {
        problem = "the word list has bytes after its last word";
        return {};
    }
    list.size_ = total;
    return list;
}

std::size_t WordList::count(int length) const {
    if (length < 1 || length > kLongestWord) return 0;
    return groups_[static_cast<std::size_t>(length)].letters.size();
}

std::string_view WordList::word(int length, std::size_t index) const {
    const Group& group = groups_[static_cast<std::size_t>(length)];
    return std::string_view(group.text).substr(index * static_cast<std::size_t>(length),
                                               static_cast<std::size_t>(length));
}

std::uint32_t WordList::letters(int length, std::size_t index) const {
    return groups_[static_cast<std::size_t>(length)].letters[index];
}

bool WordList::contains(std::string_view wanted) const {
    const int length = static_cast<int>(wanted.size());
    std::size_t low = 0, high = count(length);
    while (low < high) {
        std::size_t middle = (low + high) / 2;
        std::string_view at = word(length, middle);
        if (at == wanted) return true;
        if (at < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    return false;
}

}  // namespace lexibox
