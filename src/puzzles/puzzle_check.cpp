#include "puzzles/puzzle_check.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "console/ascii.h"
#include "console/terminal_safe.h"
#include "puzzles/puzzle_reader.h"

namespace lexibox {

namespace {

constexpr std::size_t kLongestAnswer = 40;
constexpr std::size_t kLongestLabel = 65;
constexpr int kFieldsPerPuzzle = 3;
constexpr char kEndOfText = 26;

enum class LineEnd { None, CrLf, Lf, Cr, LfCr };

struct TextLine {
    std::string_view text;  // without its line end
    LineEnd end = LineEnd::None;
};

const char* lineEndName(LineEnd end) {
    switch (end) {
        case LineEnd::CrLf: return "CR LF";
        case LineEnd::Lf: return "LF";
        case LineEnd::Cr: return "CR";
        case LineEnd::LfCr: return "LF CR";
        case LineEnd::None: break;
    }
    return "nothing";
}

// Splits the text where the game's line count sees line ends: CR takes one LF
// after it, LF one CR after it. Stops after the line past `limit`.
std::vector<TextLine> splitLines(std::string_view text, int limit) {
    std::vector<TextLine> lines;
    std::size_t position = 0;
    while (position < text.size() && static_cast<int>(lines.size()) <= limit) {
        std::size_t end = text.find_first_of("\r\n", position);
        TextLine line;
        if (end == std::string_view::npos) {
            line.text = text.substr(position);
            position = text.size();
        } else {
            line.text = text.substr(position, end - position);
            const bool pair = end + 1 < text.size() && text[end + 1] != text[end] &&
                              (text[end + 1] == '\r' || text[end + 1] == '\n');
            if (text[end] == '\r') {
                line.end = pair ? LineEnd::CrLf : LineEnd::Cr;
            } else {
                line.end = pair ? LineEnd::LfCr : LineEnd::Lf;
            }
            position = end + (pair ? 2 : 1);
        }
        lines.push_back(line);
    }
    return lines;
}

// A line's own fields, read by the game's reader as if the line stood alone.
std::vector<std::string> lineFields(std::string_view line) {
    std::string alone(line);
    alone += "\r\n";
    PuzzleReader reader(alone);
    std::vector<std::string> fields;
    do {
        fields.push_back(reader.nextField());
    } while (!reader.atEnd());
    return fields;
}

// One character named for a message: '3', or '\x1B' where it would not print.
std::string characterName(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '\\' && c != '\'') return std::string("'") + c + "'";
    if (c == '\\') return "'\\\\'";
    if (c == '\'') return "\"'\"";
    return "'" + terminalSafe(std::string_view(&c, 1)) + "'";
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string counted(long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string shownQuoted(std::string_view text) { return "\"" + terminalSafe(text) + "\""; }

bool isControlGlyph(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 1 && byte < 32) || byte == 127;
}

bool isBeyondAscii(char c) { return static_cast<unsigned char>(c) >= 128; }

// The distinct characters of `text` that `pick` selects, in their first order.
template <typename Pick>
std::vector<std::string> distinctNames(std::string_view text, Pick pick) {
    std::vector<std::string> names;
    std::set<char> seen;
    for (char c : text) {
        if (pick(c) && seen.insert(c).second) names.push_back(characterName(c));
    }
    return names;
}

std::string upperText(std::string_view text) { return upperCase(std::string(text)); }

// The letters-only words of a text, upper-cased and joined with single blanks
// and a blank at each end, so that a whole-word search is a search for text.
std::string wordsOf(std::string_view text) {
    std::string words = " ";
    bool inWord = false;
    for (char c : text) {
        if (isAsciiLetter(c)) {
            words += asciiUpper(c);
            inWord = true;
        } else if (inWord) {
            words += ' ';
            inWord = false;
        }
    }
    if (inWord) words += ' ';
    return words;
}

// Whether `text` holds `wanted`. Knuth, Morris and Pratt's search: a plain
// find compares `wanted` afresh at every place it could start, and on a line of
// one short word repeated that grows with the square of the line's length.
bool holds(std::string_view text, std::string_view wanted) {
    if (wanted.size() > text.size()) return false;
    if (wanted.empty()) return true;
    // border[i]: the length of the longest proper prefix of wanted[0..i] that also ends it.
    std::vector<std::size_t> border(wanted.size(), 0);
    for (std::size_t i = 1, length = 0; i < wanted.size(); ++i) {
        while (length > 0 && wanted[i] != wanted[length]) length = border[length - 1];
        if (wanted[i] == wanted[length]) ++length;
        border[i] = length;
    }
    for (std::size_t i = 0, matched = 0; i < text.size(); ++i) {
        while (matched > 0 && text[i] != wanted[matched]) matched = border[matched - 1];
        if (text[i] == wanted[matched]) ++matched;
        if (matched == wanted.size()) return true;
    }
    return false;
}

// Calls `each` with every run of `text` whose characters `inWord` takes, in
// order; `each` answers whether to go on.
template <typename InWord, typename Each>
void forEachRun(std::string_view text, InWord inWord, Each each) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && inWord(text[i])) continue;
        if (i > start && !each(text.substr(start, i - start))) return;
        start = i + 1;
    }
}

// A plural s, as far as spelling shows one: BIRDS is BIRD, but GLASS stays,
// and so do short words such as BUS and GAS.
std::string_view withoutPluralS(std::string_view word) {
    if (word.size() >= 4 && word.back() == 'S' && word[word.size() - 2] != 'S') word.remove_suffix(1);
    return word;
}

// Two answers that only "the", "a" or "an", a plural s or blanks tell apart
// are one puzzle twice. Each answer gets two keys, as a plural s cannot be
// told from the start of the next word once the blanks are gone: DAYS INN and
// DAYSINN differ only in a blank, BIRD and BIRDS only in an s.
struct NearKeys {
    std::string joined;    // the words without the articles, blanks left out
    std::string singular;  // the same, each word without its plural s
};

NearKeys nearKeys(std::string_view upperAnswer) {
    NearKeys keys;
    forEachRun(upperAnswer, [](char c) { return isAsciiLetter(c) || isAsciiDigit(c); }, [&keys](std::string_view word) {
        if (word != "THE" && word != "A" && word != "AN") {
            keys.joined += word;
            keys.singular += withoutPluralS(word);
        }
        return true;
    });
    return keys;
}

// Words that hints and answers share all the time without giving anything
// away. Words of one or two letters never count.
bool isCommonWord(std::string_view word) {
    static const std::unordered_set<std::string_view> kCommon = {
        "ABOUT", "AFTER", "ALL",  "ALSO",  "AND",   "ANY",   "ARE",   "BEEN",  "BEFORE", "BEING", "BUT",   "CAN",
        "EACH",  "FOR",   "FROM", "HAD",   "HAS",   "HAVE",  "HER",   "HERS",  "HIM",    "HIS",   "HOW",   "INTO",
        "ITS",   "JUST",  "MORE", "MOST",  "NOR",   "NOT",   "ONE",   "ONLY",  "ONTO",   "OUR",   "OUT",   "OVER",
        "SHE",   "SOME",  "SUCH", "THAN",  "THAT",  "THE",   "THEIR", "THEM",  "THEN",   "THERE", "THESE", "THEY",
        "THIS",  "THOSE", "UPON", "VERY",  "WAS",   "WERE",  "WHAT",  "WHEN",  "WHERE",  "WHICH", "WHILE", "WHO",
        "WHOM",  "WHOSE", "WHY",  "WILL",  "WITH",  "WOULD", "YET",   "YOU",   "YOUR",
    };
    return word.size() < 3 || kCommon.count(word) > 0;
}

// What is left of a word once its endings are gone, as far as spelling tells
// them: RINGER and RINGING are both RING, BAKE, BAKED and BAKES all BAK. Never
// shorter than three letters, and always the start of the word.
std::string_view stemOf(std::string_view word) {
    std::string_view stem = withoutPluralS(word);
    auto dropEnding = [&stem](std::string_view ending) {
        if (stem.size() < ending.size() + 3 || !stem.ends_with(ending)) return false;
        stem.remove_suffix(ending.size());
        return true;
    };
    if (!dropEnding("ING") && !dropEnding("ER")) dropEnding("ED");
    dropEnding("E");
    return stem;
}

// A shorter stem or word starts too many words to tell anything: CAR would
// stand for a cartoon, OWL for an owlet.
constexpr std::size_t kShortestTellingStart = 4;

// Whether two words that share `stem` are one word in two forms. A shorter
// stem tells only when the word had an ending to lose: BAKE and BAKING are
// one, but CAR is not CARE.
bool stemTells(std::string_view word, std::string_view stem) {
    return stem.size() >= kShortestTellingStart || stem.size() < withoutPluralS(word).size();
}

// The words of an answer as a hint may give them away: whole (or in the
// plural), by a stem they share (RINGER and "ringing"), or as the start of a
// word of the hint ("mountains" for MOUNT). Every key is a view of the answer
// in capitals and leads to the word it comes from.
class AnswerWords {
public:
    explicit AnswerWords(std::string_view answer) : upper_(upperText(answer)) {
        forEachRun(upper_, isAsciiLetter, [this](std::string_view word) {
            if (isCommonWord(word)) return true;
            singulars_.emplace(withoutPluralS(word), word);
            const std::string_view stem = stemOf(word);
            if (stemTells(word, stem)) stems_.emplace(stem, word);
            for (std::string_view start : {word, stem}) {
                if (start.size() >= kShortestTellingStart) starts_.emplace(start, word);
            }
            return true;
        });
    }

    // The answer's word that `word`, a word of the hint in capitals, gives away; empty when none.
    std::string_view givenAwayBy(std::string_view word) const {
        if (isCommonWord(word)) return {};
        if (auto found = singulars_.find(withoutPluralS(word)); found != singulars_.end()) return found->second;
        if (const std::string_view stem = stemOf(word); stemTells(word, stem)) {
            if (auto found = stems_.find(stem); found != stems_.end()) return found->second;
        }
        for (std::size_t length = kShortestTellingStart; length <= word.size(); ++length) {
            if (auto found = starts_.find(word.substr(0, length)); found != starts_.end()) return found->second;
        }
        return {};
    }

private:
    std::string upper_;
    std::unordered_map<std::string_view, std::string_view> singulars_;
    std::unordered_map<std::string_view, std::string_view> stems_;
    std::unordered_map<std::string_view, std::string_view> starts_;
};

// What the quotes of a line do to its fields, by the reader's rules: a quote
// opens a field only where the field begins (after blanks), closes it at the
// next quote, and whatever follows the closing quote on the line, up to a
// comma, starts a field of its own.
struct QuoteTrouble {
    std::size_t unclosedColumn = 0;  // 1-based; 0 when every quote closes on the line
    std::size_t insideColumn = 0;    // 1-based column of a quote inside a field
};

QuoteTrouble findQuoteTrouble(std::string_view line) {
    QuoteTrouble trouble;
    std::size_t position = 0;
    auto markInside = [&](std::size_t at) {
        if (trouble.insideColumn == 0) trouble.insideColumn = at + 1;
    };
    for (;;) {
        while (position < line.size() && line[position] == ' ') ++position;
        if (position < line.size() && line[position] == '"') {
            std::size_t close = line.find('"', position + 1);
            if (close == std::string_view::npos) {
                trouble.unclosedColumn = position + 1;
                return trouble;
            }
            position = close + 1;
            while (position < line.size() && line[position] == ' ') ++position;
            if (position >= line.size()) return trouble;
            if (line[position] == ',') {
                ++position;
            } else {
                markInside(close);
            }
            continue;
        }
        std::size_t comma = line.find(',', position);
        std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        std::size_t quote = line.substr(position, end - position).find('"');
        if (quote != std::string_view::npos) markInside(position + quote);
        if (comma == std::string_view::npos) return trouble;
        position = comma + 1;
    }
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

class Checker {
public:
    Checker(std::string_view bytes, bool cutShort) : bytes_(bytes), cutShort_(cutShort) {}

    PuzzleCheck run() {
        const std::string_view text = puzzleText(bytes_);
        if (bytes_.empty()) {
            problem(0, "the file is empty: the game reports it missing, and deletes it");
            return finish();
        }
        if (cutShort_) {
            problem(0, "the file is larger than " + std::to_string(kMostCheckedBytes >> 20) +
                           " MiB; only its first " + std::to_string(kMostCheckedBytes >> 20) + " MiB were checked");
        }
        // The game's count decides; the lines split here only say where each
        // line starts, and must agree with it.
        const int gameLines = countPuzzleLines(text, kMaxPuzzles);
        lines_ = splitLines(text, kMaxPuzzles);
        assert(static_cast<int>(lines_.size()) == gameLines);
        if (gameLines > kMaxPuzzles) {
            check_.overLineLimit = true;
            problem(kMaxPuzzles + 1,
                    "more than 1000 lines: the game refuses the whole file "
                    "(\"File too large, maximum 1000 puzzles per file!\"); the lines after 1000 are not checked");
            lines_.resize(kMaxPuzzles);
        }
        check_.puzzles = static_cast<int>(lines_.size());
        if (lines_.empty()) {
            // Only a Ctrl-Z at the start, or a byte-order mark and nothing more, leaves no line.
            const bool endOfText = bytes_.find(kEndOfText) != std::string_view::npos;
            problem(0, endOfText ? "the file holds no puzzle before its Ctrl-Z byte: the game reports it missing"
                                 : "the file holds nothing but a byte-order mark: the game reports it missing");
            return finish();
        }

        readRecords(text);
        readLines();
        for (std::size_t k = 0; k < lines_.size(); ++k) checkLine(k);
        checkAnswersRepeat();
        checkLineEnds();
        checkEndOfText(text);
        return finish();
    }

private:
    struct LineReading {
        std::vector<std::string> fields;
        QuoteTrouble quotes;
        bool blank = false;
        bool malformed = false;  // the line alone does not make a puzzle
    };

    void problem(int line, std::string message) {
        check_.findings.push_back({line, PuzzleFinding::Kind::Problem, std::move(message)});
    }
    void note(int line, std::string message) {
        check_.findings.push_back({line, PuzzleFinding::Kind::Note, std::move(message)});
    }

    // The puzzles exactly as a game reads them: record k from the start of the
    // text, whatever the lines before it hold.
    void readRecords(std::string_view text) {
        PuzzleReader reader(text);
        std::set<std::string> categories;
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            records_.push_back(reader.nextRecord());
            categories.insert(records_.back().category);
        }
        check_.categories = static_cast<int>(categories.size());
    }

    void readLines() {
        for (const TextLine& line : lines_) {
            LineReading reading;
            reading.fields = lineFields(line.text);
            reading.quotes = findQuoteTrouble(line.text);
            reading.blank = isBlankLine(line.text);
            reading.malformed = reading.blank || reading.quotes.unclosedColumn != 0 ||
                                static_cast<int>(reading.fields.size()) != kFieldsPerPuzzle;
            readings_.push_back(std::move(reading));
        }
    }

    bool readsRight(std::size_t k) const {
        const LineReading& reading = readings_[k];
        if (reading.malformed) return false;
        const Puzzle& record = records_[k];
        return record.category == reading.fields[0] && record.hint == reading.fields[1] &&
               record.answer == reading.fields[2];
    }

    // What a malformed line does to the puzzles after it, and a note at the
    // first of them to show what the game makes of it.
    std::string shiftText(std::size_t k) {
        std::size_t first = k + 1;
        while (first < lines_.size() && readsRight(first)) ++first;
        if (first >= lines_.size()) return {};
        std::size_t last = first;
        while (last + 1 < lines_.size() && !readsRight(last + 1)) ++last;
        std::string text = "; every later puzzle is shifted by it: line " + std::to_string(first + 1) +
                           " is the first that reads wrong";
        if (last + 1 < lines_.size()) text += " (in step again from line " + std::to_string(last + 2) + ")";
        // One note for each run of lines read out of step, so that a hundred
        // empty lines in a row do not bring a hundred notes.
        if (notedRunEnd_ < first + 1) {
            notedRunEnd_ = last + 1;
            const Puzzle& record = records_[first];
            note(static_cast<int>(first) + 1, "the game reads this puzzle as category " + shownQuoted(record.category) +
                                                  ", hint " + shownQuoted(record.hint) + ", answer " +
                                                  shownQuoted(record.answer));
        }
        return text;
    }

    void checkLine(std::size_t k) {
        const int number = static_cast<int>(k) + 1;
        const TextLine& line = lines_[k];
        const LineReading& reading = readings_[k];
        const bool last = k + 1 == lines_.size() && !check_.overLineLimit;

        if (reading.blank) {
            if (last && line.text.empty()) {
                problem(number, "empty line at the end: the game counts it as one more puzzle, with nothing to guess");
            } else {
                problem(number, "empty line: the game reads it as one empty field" + shiftText(k));
            }
        } else if (reading.quotes.unclosedColumn != 0) {
            problem(number, "unbalanced double quotes: the field opened by the quote in column " +
                                std::to_string(reading.quotes.unclosedColumn) + " runs on past the end of the line" +
                                shiftText(k));
        } else if (reading.malformed) {
            problem(number, "line holds " + counted(static_cast<long>(reading.fields.size()), "field", "fields") +
                                ", not 3 (category, hint, answer)" + shiftText(k));
        }
        if (reading.quotes.insideColumn != 0) {
            problem(number, "double quote inside a field (column " + std::to_string(reading.quotes.insideColumn) +
                                "): a field cannot hold one");
        }
        const auto nuls = std::count(line.text.begin(), line.text.end(), '\0');
        if (nuls > 0) note(number, "holds " + counted(nuls, "NUL byte", "NUL bytes") + ", which the game drops");
        if (reading.malformed) return;

        checkLabel(number, "category", reading.fields[0]);
        checkLabel(number, "hint", reading.fields[1]);
        checkAnswer(number, reading.fields[1], reading.fields[2]);
    }

    void checkLabel(int number, const char* what, std::string_view field) {
        const std::string name = what;
        if (field.size() > kLongestLabel) {
            problem(number, name + " has " + std::to_string(field.size()) + " characters; the board shows at most " +
                                std::to_string(kLongestLabel));
        }
        std::vector<std::string> controls = distinctNames(field, isControlGlyph);
        if (!controls.empty()) {
            problem(number, name + " holds " + (controls.size() == 1 ? "the control byte " : "the control bytes ") +
                                listed(controls) + ", which the board shows as " +
                                (controls.size() == 1 ? "a glyph" : "glyphs"));
        }
        std::vector<std::string> beyond = distinctNames(field, isBeyondAscii);
        if (!beyond.empty()) {
            note(number, name + " holds " + listed(beyond) +
                             " beyond plain ASCII; the board shows each byte as a code page 437 character");
        }
    }

    void checkAnswer(int number, std::string_view hint, std::string_view answer) {
        if (answer.empty()) {
            problem(number, "answer is empty: the round has nothing to guess");
            return;
        }
        if (answer.size() > kLongestAnswer) {
            problem(number, "answer has " + std::to_string(answer.size()) + " characters; the board shows at most " +
                                std::to_string(kLongestAnswer));
        }
        std::vector<std::string> others = distinctNames(answer, [](char c) {
            return c != ' ' && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z');
        });
        if (!others.empty()) {
            problem(number, "answer holds " + listed(others) +
                                ": a letter guess reveals only letters, so only a guess of the whole answer wins it");
        }
        const std::string answerWords = wordsOf(answer);
        if (answerWords.size() > 1 && holds(wordsOf(hint), answerWords)) {
            problem(number, "hint contains its answer");
            return;
        }
        checkHintWords(number, hint, answer);
    }

    // One note for the first word of the hint that gives a word of the answer
    // away. Only what the game keeps of the two counts: a player never sees
    // more of a hint, which also keeps the search for the starts of its words
    // short however long the line.
    void checkHintWords(int number, std::string_view hint, std::string_view answer) {
        const AnswerWords answerWords(answer.substr(0, kAnswerLimit));
        const std::string upperHint = upperText(hint.substr(0, kTextLimit));
        forEachRun(upperHint, isAsciiLetter, [&](std::string_view word) {
            const std::string_view given = answerWords.givenAwayBy(word);
            if (given.empty()) return true;
            const auto at = static_cast<std::size_t>(word.data() - upperHint.data());
            const std::string written = shownQuoted(hint.substr(at, word.size()));  // as the hint spells it
            if (withoutPluralS(word) == withoutPluralS(given)) {
                note(number, "hint holds " + written + ", a word of the answer");
            } else {
                note(number, "hint holds " + written + ", a form of the answer's word " + shownQuoted(given));
            }
            return false;
        });
    }

    void checkAnswersRepeat() {
        std::map<std::string, int> firstLine;
        std::unordered_map<std::string, std::size_t> firstJoined, firstSingular;  // to the index of the line
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            const LineReading& reading = readings_[k];
            if (reading.malformed || reading.fields[2].empty()) continue;
            const int number = static_cast<int>(k) + 1;
            const std::string answer = upperText(reading.fields[2]);
            const auto [earlier, fresh] = firstLine.emplace(answer, number);
            if (!fresh) {
                problem(number, "answer " + shownQuoted(answer) + " is already the answer on line " +
                                    std::to_string(earlier->second));
                continue;
            }
            NearKeys keys = nearKeys(answer);
            if (keys.joined.empty()) continue;  // nothing but articles
            const auto joined = firstJoined.emplace(std::move(keys.joined), k);
            const auto singular = firstSingular.emplace(std::move(keys.singular), k);
            if (joined.second && singular.second) continue;
            const std::size_t near = std::min(joined.second ? k : joined.first->second,
                                              singular.second ? k : singular.first->second);
            problem(number, "answer " + shownQuoted(answer) + " is nearly the answer on line " +
                                std::to_string(near + 1) + ", " + shownQuoted(upperText(readings_[near].fields[2])) +
                                ": the same words but for \"the\", \"a\" or \"an\", a plural s or blanks");
        }
    }

    void checkLineEnds() {
        std::set<LineEnd> kinds;
        LineEnd firstKind = LineEnd::None;
        bool mixedNoted = false;
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            const LineEnd end = lines_[k].end;
            if (end == LineEnd::None) continue;
            kinds.insert(end);
            if (firstKind == LineEnd::None) {
                firstKind = end;
            } else if (end != firstKind && !mixedNoted) {
                mixedNoted = true;
                note(static_cast<int>(k) + 1, std::string("mixed line ends: this line ends with ") + lineEndName(end) +
                                                  ", the lines before it with " + lineEndName(firstKind) +
                                                  "; the game reads both");
            }
        }
        if (kinds.size() == 1 && firstKind == LineEnd::Lf) {
            note(0, "lines end with LF alone; the game reads them as well as CR LF");
        }
        const bool lastWhole = !cutShort_ && !check_.overLineLimit;
        if (lastWhole && lines_.back().end == LineEnd::None) {
            note(static_cast<int>(lines_.size()), "the last line has no line end; the game reads it all the same");
        }
    }

    void checkEndOfText(std::string_view text) {
        // The text starts after a byte-order mark, where there is one.
        const auto textEnd = static_cast<std::size_t>(text.data() - bytes_.data()) + text.size();
        if (textEnd >= bytes_.size() || check_.overLineLimit) return;
        const std::string_view rest = bytes_.substr(textEnd + 1);
        const bool more = std::any_of(rest.begin(), rest.end(), [](char c) {
            return c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != '\0' && c != kEndOfText;
        });
        if (!more) return;
        const bool lineEnded = lines_.back().end != LineEnd::None;
        const int line = static_cast<int>(lines_.size()) + (lineEnded ? 1 : 0);
        problem(line, "a Ctrl-Z byte ends the text here: the game never reads what follows it");
    }

    PuzzleCheck finish() {
        std::stable_sort(check_.findings.begin(), check_.findings.end(),
                         [](const PuzzleFinding& a, const PuzzleFinding& b) {
                             // A line's problems come before its notes.
                             return a.line != b.line ? a.line < b.line
                                                     : a.kind == PuzzleFinding::Kind::Problem &&
                                                           b.kind == PuzzleFinding::Kind::Note;
                         });
        return std::move(check_);
    }

    std::string_view bytes_;
    bool cutShort_;
    PuzzleCheck check_;
    std::vector<TextLine> lines_;
    std::vector<LineReading> readings_;
    std::vector<Puzzle> records_;
    std::size_t notedRunEnd_ = 0;  // the last line of the run noted so far, counted from 1
};

enum class ReadOutcome { Read, Absent, Folder, NotAFile, Unreadable };

struct FileRead {
    ReadOutcome outcome = ReadOutcome::Read;
    std::string bytes;
    bool cutShort = false;
    std::string reason;
};

// Reads no further than the checker needs: the line past the game's limit, or
// the byte limit, whichever comes first. Only opens the file for reading.
FileRead readForCheck(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    FileRead read;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
        read.outcome = ReadOutcome::Absent;
        return read;
    }
    if (fs::is_directory(status)) {
        read.outcome = ReadOutcome::Folder;
        return read;
    }
    if (!error && !fs::is_regular_file(status)) {
        read.outcome = ReadOutcome::NotAFile;
        return read;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        read.outcome = ReadOutcome::Unreadable;
        read.reason = errno != 0 ? std::strerror(errno) : "it cannot be opened";
        return read;
    }
    // Each line end takes at most two CR or LF bytes, so more than this many
    // of them before any Ctrl-Z means the game's line limit is passed.
    constexpr long kLineEndBytesPastLimit = 2L * (kMaxPuzzles + 1);
    long lineEndBytes = 0;
    bool endOfText = false;
    std::vector<char> buffer(1 << 16);
    while (read.bytes.size() < kMostCheckedBytes) {
        const std::size_t wanted = std::min(buffer.size(), kMostCheckedBytes - read.bytes.size());
        in.read(buffer.data(), static_cast<std::streamsize>(wanted));
        const std::string_view chunk(buffer.data(), static_cast<std::size_t>(in.gcount()));
        read.bytes.append(chunk);
        // A chunk past a Ctrl-Z tells whether anything follows it; more is never needed.
        if (endOfText) break;
        for (char c : chunk) {
            if (c == kEndOfText) {
                endOfText = true;
                break;
            }
            if (c == '\r' || c == '\n') ++lineEndBytes;
        }
        if (lineEndBytes > kLineEndBytesPastLimit) break;
        if (!in) break;
    }
    if (in.bad()) {
        read.outcome = ReadOutcome::Unreadable;
        read.reason = "a read failed";
        return read;
    }
    read.cutShort = !endOfText && lineEndBytes <= kLineEndBytesPastLimit && read.bytes.size() >= kMostCheckedBytes &&
                    in.peek() != std::char_traits<char>::eof();
    return read;
}

}  // namespace

int PuzzleCheck::problems() const {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [](const PuzzleFinding& finding) {
        return finding.kind == PuzzleFinding::Kind::Problem;
    }));
}

int PuzzleCheck::notes() const { return static_cast<int>(findings.size()) - problems(); }

PuzzleCheck checkPuzzleBytes(std::string_view bytes, bool cutShort) { return Checker(bytes, cutShort).run(); }

int reportPuzzleCheck(const std::filesystem::path& path, std::ostream& out, std::ostream& errors) {
    const std::string name = terminalSafe(path.string());
    const FileRead read = readForCheck(path);
    switch (read.outcome) {
        case ReadOutcome::Read: break;
        case ReadOutcome::Absent: errors << "lexibox: " << name << ": no such file\n"; return 2;
        case ReadOutcome::Folder: errors << "lexibox: " << name << ": is a folder, not a puzzle file\n"; return 2;
        case ReadOutcome::NotAFile: errors << "lexibox: " << name << ": is not a regular file\n"; return 2;
        case ReadOutcome::Unreadable:
            errors << "lexibox: " << name << ": cannot be read (" << terminalSafe(read.reason) << ")\n";
            return 2;
    }

    const PuzzleCheck check = checkPuzzleBytes(read.bytes, read.cutShort);
    for (const PuzzleFinding& finding : check.findings) {
        out << name << ":";
        if (finding.line > 0) out << finding.line << ":";
        out << " " << (finding.kind == PuzzleFinding::Kind::Note ? "note: " : "") << finding.message << "\n";
    }
    out << name << ": " << (check.overLineLimit ? "more than " : "") << counted(check.puzzles, "puzzle", "puzzles")
        << " in " << counted(check.categories, "category", "categories") << "; "
        << counted(check.problems(), "problem", "problems") << ", " << counted(check.notes(), "note", "notes") << "\n";
    return check.problems() > 0 ? 1 : 0;
}

}  // namespace lexibox
