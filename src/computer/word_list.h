#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexibox {

// The English words the computer player knows: plain words of the letters A
// to Z, upper-cased, grouped by length and sorted within each group.
class WordList {
public:
    static constexpr int kLongestWord = 31;

    WordList() = default;
    // The words of a list in the packed form; an empty list, and the reason in
    // `problem`, when the bytes are not a whole packed list.
    static WordList unpack(std::span<const std::uint8_t> packed, std::string& problem);

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // The words of `length` letters.
    std::size_t count(int length) const;
    std::string_view word(int length, std::size_t index) const;
    // The letters each word holds, bit 0 for A: a word that holds a letter
    // the board has ruled out is dropped without looking at its letters.
    std::uint32_t letters(int length, std::size_t index) const;
    bool contains(std::string_view word) const;

private:
    struct Group {
        std::string text;  // the words one after another, `length` letters each
        std::vector<std::uint32_t> letters;
    };
    std::vector<Group> groups_ = std::vector<Group>(kLongestWord + 1);
    std::size_t size_ = 0;
};

// The packed form: the magic "LXW1", the longest length L as one byte, the
// number of words of each length 1 to L as four bytes (least significant
// first), then five-bit codes, the first of each byte in its low bits. Each
// word is the number of letters it shares with the word before it in its
// group, then its other letters, A as 0 to Z as 25. The list of 73,000
// words packs in about 240 KiB, a third of its text.
std::vector<std::uint8_t> packWords(std::istream& text);

// The letters mask of a word, bit 0 for A.
std::uint32_t letterMask(std::string_view word);

}  // namespace lexibox
