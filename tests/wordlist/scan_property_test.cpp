// The scan engine and the pattern search held to a plain reference matcher
// that reads the pattern text itself, on random stores and patterns.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "wordlist/characters.h"
#include "wordlist/find_word.h"
#include "wordlist/pattern.h"
#include "wordlist/scan.h"
#include "wordlist/scan_kernels.h"

namespace wordlist {
namespace {

// ---- the reference: the pattern text matched letter by letter ----

// The classes, written out as code page 437 codes: the Latin vowels with
// their accented forms and the ligature, and the Latin consonants (Y, Ç, ÿ,
// ƒ, ñ, Ñ and ß among them).
const std::string kVowels = "AEIOU\x81\x82\x83\x84\x85\x86\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94"
                            "\x95\x96\x97\x99\x9A\xA0\xA1\xA2\xA3";
const std::string kConsonants = "BCDFGHJKLMNPQRSTVWXYZ\x80\x87\x98\x9F\xA4\xA5\xE1";

bool refLetterFits(uint8_t patternChar, uint8_t stored) {
    if (patternChar == '@') return kVowels.find(static_cast<char>(stored)) != std::string::npos;
    if (patternChar == '#') return kConsonants.find(static_cast<char>(stored)) != std::string::npos;
    std::optional<uint8_t> folded = foldTypedLetter(patternChar);
    return folded && *folded == stored;
}

// The letters bound to the digits so far (0: none yet).
using RefBindings = std::array<uint8_t, 10>;

bool refFits(const std::string& p, size_t i, const uint8_t* word, int w, int length, RefBindings bound) {
    if (i == p.size()) return w == length;
    const auto ch = static_cast<uint8_t>(p[i]);
    if (ch == '*') {
        for (int run = 0; w + run <= length; ++run) {
            if (run > 0 && !isAcceptedCharacter(word[w + run - 1])) return false;
            if (refFits(p, i + 1, word, w + run, length, bound)) return true;
        }
        return false;
    }
    if (w == length) return false;
    if (ch == '?' || ch == '.') {
        return isAcceptedCharacter(word[w]) && refFits(p, i + 1, word, w + 1, length, bound);
    }
    if (ch >= '1' && ch <= '9') {
        const uint8_t b = word[w];
        if (!isAcceptedCharacter(b)) return false;
        const int v = ch - '0';
        if (bound[v] == 0) {
            for (int other = 1; other <= 9; ++other) {
                if (bound[other] == b) return false;
            }
            bound[v] = b;
        }
        return bound[v] == b && refFits(p, i + 1, word, w + 1, length, bound);
    }
    if (ch == '[') {
        size_t j = i + 1;
        const bool negated = p[j] == '^' || p[j] == '!';
        if (negated) ++j;
        bool member = false;
        for (; p[j] != ']'; ++j) {
            if (p[j + 1] == '-') {
                // a range of two plain letters, either case
                const int from = std::toupper(static_cast<unsigned char>(p[j]));
                const int to = std::toupper(static_cast<unsigned char>(p[j + 2]));
                member = member || (word[w] >= from && word[w] <= to);
                j += 2;
                continue;
            }
            member = member || refLetterFits(static_cast<uint8_t>(p[j]), word[w]);
        }
        const bool fits = negated ? (!member && isAcceptedCharacter(word[w])) : member;
        return fits && refFits(p, j + 1, word, w + 1, length, bound);
    }
    return refLetterFits(ch, word[w]) && refFits(p, i + 1, word, w + 1, length, bound);
}

bool refFits(const std::string& p, size_t i, const uint8_t* word, int w, int length) {
    return refFits(p, i, word, w, length, RefBindings{});
}

// ---- random stores and patterns ----

// Bytes copied into a heap block of exactly their size, so that the sanitizer
// catches any read before the first byte or past the last.
struct ExactBytes {
    std::unique_ptr<uint8_t[]> bytes;
    ExactBytes(const std::vector<uint8_t>& from)
        : bytes(new uint8_t[from.empty() ? 1 : from.size()]) {
        if (!from.empty()) std::memcpy(bytes.get(), from.data(), from.size());
    }
    const uint8_t* data() const { return bytes.get(); }
};

class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    int upTo(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    bool chance(int percent) { return upTo(100) < percent; }

    // Mostly a few capitals, so that patterns fit often; now and then another
    // accepted letter, or a byte no word may hold.
    uint8_t storedByte() {
        const int roll = upTo(100);
        if (roll < 80) return static_cast<uint8_t>('A' + upTo(4));
        if (roll < 88) return static_cast<uint8_t>('E' + upTo(22));
        if (roll < 94) return static_cast<uint8_t>(0x80 + upTo(0x28));
        if (roll < 97) return static_cast<uint8_t>(0xE0 + upTo(0x10));
        const uint8_t odd[] = {0x00, ' ', 'a', '?', '*', 0xFF, 0xB0, '[', ']'};
        return odd[upTo(sizeof odd)];
    }

    // A pattern letter as typed: a capital, a lower-case letter, or a CP437
    // lower-case letter that folds to its capital.
    char typedLetter() {
        const int roll = upTo(100);
        if (roll < 45) return static_cast<char>('A' + upTo(5));
        if (roll < 85) return static_cast<char>('a' + upTo(5));
        const uint8_t cp437[] = {0x81, 0x82, 0x84, 0x9A, 0x90, 0x8E, 0xE1, 0xA4};
        return static_cast<char>(cp437[upTo(sizeof cp437)]);
    }

private:
    std::mt19937 engine_;
};

// A set member: mostly a letter, now and then a range of plain letters or a class.
std::string randomMember(Random& r, bool ranges) {
    if (ranges && r.chance(25)) {
        const int from = r.upTo(6);
        const int to = from + r.upTo(4);
        std::string range = {static_cast<char>((r.chance(50) ? 'a' : 'A') + from), '-',
                             static_cast<char>((r.chance(50) ? 'a' : 'A') + to)};
        return range;
    }
    if (ranges && r.chance(8)) return r.chance(50) ? "@" : "#";
    return std::string(1, r.typedLetter());
}

// A pattern of about `letters` letter positions, with stars when asked, and
// with ranges, classes and variables when asked (`rich`).
std::string randomPattern(Random& r, int letters, bool stars, bool rich = false) {
    std::string p;
    // A few variables, each used more than once now and then, so that both
    // the same-letter and the different-letter rules are put to the test.
    const int variables = rich ? 1 + r.upTo(3) : 0;
    for (int k = 0; k < letters; ++k) {
        if (stars && r.chance(15)) p += '*';
        const int roll = r.upTo(100);
        if (rich && roll < 25) {
            p += static_cast<char>('1' + r.upTo(variables));
        } else if (rich && roll < 35) {
            p += r.chance(50) ? '@' : '#';
        } else if (roll < 45) {
            p += r.typedLetter();
        } else if (roll < 70) {
            p += r.chance(50) ? '?' : '.';
        } else {
            p += '[';
            if (r.chance(35)) p += r.chance(50) ? '^' : '!';
            const int members = 1 + r.upTo(r.chance(20) ? 20 : 4);
            for (int m = 0; m < members; ++m) p += randomMember(r, rich);
            p += ']';
        }
    }
    if (stars && r.chance(40)) p += '*';
    return p;
}

// A word of `length` bytes that the pattern text fits, when one can be made
// quickly: letters drawn at random until the reference agrees.
bool plantedWord(Random& r, const std::string& p, int length, std::vector<uint8_t>& word) {
    word.assign(static_cast<size_t>(length), 0);
    for (int attempt = 0; attempt < 200; ++attempt) {
        for (auto& b : word) b = r.storedByte();
        if (refFits(p, 0, word.data(), 0, length)) return true;
    }
    return false;
}

struct NamedKernel {
    const char* name;
    scan_detail::ScanKernel kernel;
    bool available;
};

std::vector<NamedKernel> kernels() {
    std::vector<NamedKernel> all{{"plain", &scan_detail::scanPlain, true}, {"engine", &scanRecords, true}};
#if defined(GRIDFILL_SCAN_X86)
    all.push_back({"sse2", &scan_detail::scanSse2, true});
    all.push_back({"avx2", &scan_detail::scanAvx2, cpuLevel() == CpuLevel::avx2});
    all.push_back({"avx512", &scan_detail::scanAvx512, cpuHasAvx512()});
#endif
    return all;
}

bool collect(void* context, uint32_t record) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(record);
    return true;
}

// A store of `records` records with planted and near copies of fitting words.
std::vector<uint8_t> randomStore(Random& r, const std::string& p, int length, uint32_t records) {
    std::vector<uint8_t> bytes(static_cast<size_t>(records) * static_cast<size_t>(length));
    for (auto& b : bytes) b = r.storedByte();
    std::vector<uint8_t> word;
    if (!plantedWord(r, p, length, word)) return bytes;
    const int plants = 1 + r.upTo(6);
    for (int i = 0; i < plants; ++i) {
        uint8_t* record = bytes.data() + static_cast<size_t>(r.upTo(static_cast<int>(records))) * length;
        std::memcpy(record, word.data(), word.size());
        // A near copy: one letter other than the word's.
        if (r.chance(50)) record[r.upTo(length)] = r.storedByte();
    }
    // The first and the last record are where steps start and end.
    if (r.chance(30)) std::memcpy(bytes.data(), word.data(), word.size());
    if (r.chance(30)) std::memcpy(bytes.data() + bytes.size() - word.size(), word.data(), word.size());
    return bytes;
}

uint32_t randomRecordCount(Random& r, int length) {
    const uint32_t full = static_cast<uint32_t>(kLoadLimit / length);
    const int roll = r.upTo(100);
    if (roll < 50) return 1 + static_cast<uint32_t>(r.upTo(200));
    if (roll < 85) return 1 + static_cast<uint32_t>(r.upTo(static_cast<int>(full)));
    return full - static_cast<uint32_t>(r.upTo(3));
}

std::vector<uint32_t> starts(Random& r, uint32_t records) {
    std::vector<uint32_t> s;
    if (records <= 200) {
        for (uint32_t start = 1; start <= records; ++start) s.push_back(start);
        return s;
    }
    s = {1, 2, records, records - 1};
    for (int i = 0; i < 12; ++i) s.push_back(1 + static_cast<uint32_t>(r.upTo(static_cast<int>(records))));
    return s;
}

TEST(ScanProperty, FixedPatternsFitWhatTheReferenceFits) {
    Random r(20261223);
    int checkedWithFits = 0;
    for (int round = 0; round < 400; ++round) {
        const int length = kMinWordLength + r.upTo(kMaxWordLength - kMinWordLength + 1);
        const std::string text = randomPattern(r, length, false);
        PatternParse parsed = parsePattern(text);
        ASSERT_TRUE(parsed.pattern) << text << ": " << parsed.error;
        std::optional<FixedPattern> fixed = parsed.pattern->fixedFor(length);
        ASSERT_TRUE(fixed) << text;
        const uint32_t records = randomRecordCount(r, length);
        const std::vector<uint8_t> bytes = randomStore(r, text, length, records);
        for (uint32_t start : starts(r, records)) {
            const ExactBytes store(std::vector<uint8_t>(bytes.begin(), bytes.begin() + start * length));
            std::vector<uint32_t> expected;
            for (uint32_t rec = start; rec >= 1; --rec) {
                if (refFits(text, 0, store.data() + (rec - 1) * length, 0, length)) expected.push_back(rec);
            }
            if (!expected.empty()) ++checkedWithFits;
            for (const NamedKernel& k : kernels()) {
                if (!k.available) continue;
                std::vector<uint32_t> got;
                k.kernel(store.data(), *fixed, start, &collect, &got);
                ASSERT_EQ(got, expected) << k.name << " pattern " << text << " length " << length << " start "
                                         << start;
                uint32_t counted = 0;
                k.kernel(store.data(), *fixed, start, nullptr, &counted);
                ASSERT_EQ(counted, expected.size()) << k.name << " counting, pattern " << text << " length "
                                                    << length << " start " << start;
            }
            ASSERT_EQ(countFitting(store.data(), *fixed, start), expected.size()) << text;
            ASSERT_EQ(lastFitting(store.data(), *fixed, start), expected.empty() ? 0u : expected.front()) << text;
        }
    }
    EXPECT_GT(checkedWithFits, 200);
}

TEST(ScanProperty, ExactWordsAreFoundWhereMemcmpFindsThem) {
    Random r(7);
    for (int round = 0; round < 300; ++round) {
        const int length = kMinWordLength + r.upTo(kMaxWordLength - kMinWordLength + 1);
        const uint32_t records = randomRecordCount(r, length);
        std::vector<uint8_t> bytes(static_cast<size_t>(records) * length);
        for (auto& b : bytes) b = r.storedByte();
        std::vector<uint8_t> word(bytes.begin() + r.upTo(static_cast<int>(records)) * length, bytes.end());
        word.resize(static_cast<size_t>(length));
        if (r.chance(30)) word[r.upTo(length)] = r.storedByte();  // often in no record, or near ones
        FixedPattern exact;
        exact.length = length;
        for (int k = 0; k < length; ++k) exact.positions[k].add(word[k]);
        for (uint32_t start : starts(r, records)) {
            const ExactBytes store(std::vector<uint8_t>(bytes.begin(), bytes.begin() + start * length));
            uint32_t expected = 0;
            for (uint32_t rec = start; rec >= 1 && expected == 0; --rec) {
                if (std::memcmp(store.data() + (rec - 1) * length, word.data(), word.size()) == 0) expected = rec;
            }
            ASSERT_EQ(findWord(store.data(), length, word.data(), start), expected) << "length " << length;
            for (const NamedKernel& k : kernels()) {
                if (!k.available) continue;
                std::vector<uint32_t> got;
                k.kernel(store.data(), exact, start, &collect, &got);
                ASSERT_EQ(got.empty() ? 0u : got.front(), expected) << k.name << " length " << length;
            }
        }
    }
}

// Ranges and classes are sets the kernels hold as they are; the variables are
// checked on what the sets keep. Every kernel keeps at least what the
// reference fits, and the pattern search gives exactly that.
TEST(ScanProperty, RangesClassesAndVariablesFitWhatTheReferenceFits) {
    Random r(20261226);
    int withVariablesAndFits = 0;
    for (int round = 0; round < 400; ++round) {
        const int length = kMinWordLength + r.upTo(r.chance(70) ? 5 : kMaxWordLength - kMinWordLength + 1);
        const std::string text = randomPattern(r, length, false, true);
        PatternParse parsed = parsePattern(text);
        ASSERT_TRUE(parsed.pattern) << text << ": " << parsed.error;
        std::optional<FixedPattern> fixed = parsed.pattern->fixedFor(length);
        ASSERT_TRUE(fixed) << text;
        const uint32_t records = randomRecordCount(r, length);
        const std::vector<uint8_t> bytes = randomStore(r, text, length, records);
        const ExactBytes store(bytes);
        std::vector<uint32_t> expected;
        for (uint32_t rec = 1; rec <= records; ++rec) {
            const uint8_t* word = store.data() + (rec - 1) * length;
            const bool fits = refFits(text, 0, word, 0, length);
            if (fits) expected.push_back(rec);
            ASSERT_EQ(parsed.pattern->fits(word, length), fits) << text;
        }
        if (parsed.pattern->hasVariables() && !expected.empty()) ++withVariablesAndFits;
        for (const NamedKernel& k : kernels()) {
            if (!k.available) continue;
            std::vector<uint32_t> kept;
            k.kernel(store.data(), *fixed, records, &collect, &kept);
            std::reverse(kept.begin(), kept.end());
            std::vector<uint32_t> held;
            for (uint32_t rec : kept) {
                if (parsed.pattern->variablesHold(store.data() + (rec - 1) * length, length)) held.push_back(rec);
            }
            ASSERT_EQ(held, expected) << k.name << " pattern " << text << " length " << length;
        }
        ASSERT_EQ(fittingRecords(store.data(), length, records, *parsed.pattern), expected)
            << text << " length " << length;
    }
    EXPECT_GT(withVariablesAndFits, 100);
}

TEST(ScanProperty, RichStarPatternsFitWhatTheReferenceFits) {
    Random r(4242);
    for (int round = 0; round < 500; ++round) {
        const int length = kMinWordLength + r.upTo(r.chance(70) ? 6 : kMaxWordLength - kMinWordLength + 1);
        const std::string text = randomPattern(r, 1 + r.upTo(length), true, true);
        PatternParse parsed = parsePattern(text);
        if (!parsed.pattern) continue;  // one letter and no star
        const uint32_t records = 1 + static_cast<uint32_t>(r.upTo(r.chance(10) ? 2000 : 150));
        const std::vector<uint8_t> bytes = randomStore(r, text, length, records);
        const ExactBytes store(bytes);
        std::vector<uint32_t> expected;
        for (uint32_t rec = 1; rec <= records; ++rec) {
            const uint8_t* word = store.data() + (rec - 1) * length;
            if (refFits(text, 0, word, 0, length)) expected.push_back(rec);
            ASSERT_EQ(parsed.pattern->fits(word, length), refFits(text, 0, word, 0, length)) << text;
        }
        ASSERT_EQ(fittingRecords(store.data(), length, records, *parsed.pattern), expected)
            << text << " length " << length;
    }
}

// Two-letter records fill a vector whole, so the vector forms may read them
// a vector at a time from where the store begins within a 64-byte line: the
// same patterns and stores at every such offset, and every store size up to
// a few vectors past that line.
TEST(ScanProperty, TwoLetterPatternsFitAtEveryAddressOfTheStore) {
    Random r(2222);
    std::vector<uint8_t> block(kLoadLimit + 128);
    const auto lineStart = (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64;
    for (int round = 0; round < 40; ++round) {
        const std::string text = randomPattern(r, 2, false);
        std::optional<FixedPattern> fixed = parsePattern(text).pattern->fixedFor(2);
        ASSERT_TRUE(fixed) << text;
        const uint32_t records = round % 4 == 0 ? static_cast<uint32_t>(kLoadLimit / 2) : 1 + static_cast<uint32_t>(r.upTo(300));
        const std::vector<uint8_t> bytes = randomStore(r, text, 2, records);
        for (size_t offset = 0; offset < 64; ++offset) {
            uint8_t* store = block.data() + lineStart + offset;
            std::memcpy(store, bytes.data(), bytes.size());
            for (uint32_t start : {records, records - records / 3, 1 + static_cast<uint32_t>(offset)}) {
                if (start > records) continue;
                std::vector<uint32_t> expected;
                for (uint32_t rec = start; rec >= 1; --rec) {
                    if (refFits(text, 0, store + (rec - 1) * 2, 0, 2)) expected.push_back(rec);
                }
                for (const NamedKernel& k : kernels()) {
                    if (!k.available) continue;
                    std::vector<uint32_t> got;
                    k.kernel(store, *fixed, start, &collect, &got);
                    ASSERT_EQ(got, expected) << k.name << " pattern " << text << " offset " << offset << " start " << start;
                    uint32_t counted = 0;
                    k.kernel(store, *fixed, start, nullptr, &counted);
                    ASSERT_EQ(counted, expected.size()) << k.name << " counting, pattern " << text << " offset " << offset;
                }
            }
        }
    }
}

// A run of consecutive bytes is tested with one subtraction and one signed
// comparison, and a single byte against a vector holding it only at record
// starts: runs and single bytes of any value (across the signed boundary,
// at 0x00 and 0xFF) at any positions, on stores of any bytes, where bytes
// off the record starts often hold what an anchor wants.
TEST(ScanProperty, RunsAndSingleBytesOfAnyValueFitWhatFitsFinds) {
    Random r(8086);
    int startsWithFits = 0;
    for (int round = 0; round < 600; ++round) {
        const int length = kMinWordLength + r.upTo(r.chance(50) ? 6 : kMaxWordLength - kMinWordLength + 1);
        FixedPattern fixed;
        fixed.length = length;
        std::vector<uint8_t> liked;  // bytes the pattern allows, for the store
        for (int k = 0; k < length; ++k) {
            ByteSet& set = fixed.positions[static_cast<size_t>(k)];
            const int roll = r.upTo(100);
            const int least = r.upTo(256);
            const int width = roll < 35 ? 1 : roll < 75 ? 2 + r.upTo(15) : roll < 85 ? 17 + r.upTo(40) : 256;
            for (int b = least; b < least + width && b < 256; ++b) set.add(static_cast<uint8_t>(b));
            if (roll >= 85) {
                for (int b = 0; b < 256; ++b) set.add(static_cast<uint8_t>(b));
            }
            liked.push_back(static_cast<uint8_t>(least));
            liked.push_back(static_cast<uint8_t>(std::min(255, least + width - 1)));
        }
        liked.push_back(0x00);
        liked.push_back(0xFF);
        const uint32_t records = randomRecordCount(r, length);
        std::vector<uint8_t> bytes(static_cast<size_t>(records) * static_cast<size_t>(length));
        // Mostly bytes the pattern allows somewhere, so that records fit now
        // and then and bytes off the record starts match the anchors.
        for (size_t i = 0; i < bytes.size(); ++i) {
            const int k = static_cast<int>(i % static_cast<size_t>(length));
            const ByteSet& set = fixed.positions[static_cast<size_t>(k)];
            const int roll = r.upTo(100);
            if (roll < 70 && set.has(liked[static_cast<size_t>(2 * k)])) {
                bytes[i] = liked[static_cast<size_t>(2 * k)];
            } else if (roll < 90) {
                bytes[i] = liked[static_cast<size_t>(r.upTo(static_cast<int>(liked.size())))];
            } else {
                bytes[i] = static_cast<uint8_t>(r.upTo(256));
            }
        }
        for (uint32_t start : starts(r, records)) {
            const ExactBytes store(std::vector<uint8_t>(bytes.begin(), bytes.begin() + start * length));
            std::vector<uint32_t> expected;
            for (uint32_t rec = start; rec >= 1; --rec) {
                if (fixed.fits(store.data() + (rec - 1) * length)) expected.push_back(rec);
            }
            if (!expected.empty()) ++startsWithFits;
            for (const NamedKernel& k : kernels()) {
                if (!k.available) continue;
                std::vector<uint32_t> got;
                k.kernel(store.data(), fixed, start, &collect, &got);
                ASSERT_EQ(got, expected) << k.name << " length " << length << " start " << start << " round " << round;
                uint32_t counted = 0;
                k.kernel(store.data(), fixed, start, nullptr, &counted);
                ASSERT_EQ(counted, expected.size()) << k.name << " counting, length " << length << " start " << start;
            }
        }
    }
    EXPECT_GT(startsWithFits, 1000);
}

// Two-letter counts where one position allows one letter compare that one
// alone while every byte of the store keeps to a run the other position
// allows: stores of capitals, now and then with one byte off the run
// (another letter, 0, a byte no word holds) anywhere, the first record, the
// last vector and the edges of the blocks included, at every address.
TEST(ScanProperty, TwoLetterCountsHoldWhereAByteLeavesTheRunOfCapitals) {
    Random r(1961);
    const char* const patterns[] = {"C?", "?C", "Q.", "[A-Z]E", "[^X]A", "Z[A-Y]", "[B-D]K", "#A", "E@", "CD", "??", "A[AB]"};
    std::vector<uint8_t> block(kLoadLimit + 128);
    const auto lineStart = (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64;
    int countsWithFits = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string text = patterns[r.upTo(static_cast<int>(std::size(patterns)))];
        std::optional<FixedPattern> fixed = parsePattern(text).pattern->fixedFor(2);
        ASSERT_TRUE(fixed) << text;
        const uint32_t records = r.chance(30) ? static_cast<uint32_t>(kLoadLimit / 2) - static_cast<uint32_t>(r.upTo(40))
                                              : 1 + static_cast<uint32_t>(r.upTo(2000));
        std::vector<uint8_t> bytes(static_cast<size_t>(records) * 2);
        for (auto& b : bytes) b = static_cast<uint8_t>('A' + r.upTo(r.chance(50) ? 5 : 26));
        const int strays = r.chance(40) ? 0 : 1 + r.upTo(3);
        for (int i = 0; i < strays; ++i) {
            const uint8_t odd[] = {0x00, 0x01, '@', '[', 0x80, 0x9A, 0xE1, 0xFF, ' '};
            const int where = r.upTo(6);
            size_t at = static_cast<size_t>(r.upTo(static_cast<int>(bytes.size())));
            if (where == 0) at = static_cast<size_t>(r.upTo(2));
            if (where == 1) at = bytes.size() - 1 - static_cast<size_t>(r.upTo(std::min<int>(64, static_cast<int>(bytes.size()))));
            if (where == 2) at = std::min(bytes.size() - 1, static_cast<size_t>(1024 * (1 + r.upTo(64)) - r.upTo(3)));
            bytes[at] = odd[r.upTo(static_cast<int>(sizeof odd))];
        }
        const size_t offset = static_cast<size_t>(r.upTo(64));
        uint8_t* store = block.data() + lineStart + offset;
        std::memcpy(store, bytes.data(), bytes.size());
        for (uint32_t start : {records, records - records / 3, 1 + records / 2}) {
            uint32_t expected = 0;
            for (uint32_t rec = 1; rec <= start; ++rec) expected += refFits(text, 0, store + (rec - 1) * 2, 0, 2);
            if (expected > 0) ++countsWithFits;
            for (const NamedKernel& k : kernels()) {
                if (!k.available) continue;
                uint32_t counted = 0;
                k.kernel(store, *fixed, start, nullptr, &counted);
                ASSERT_EQ(counted, expected) << k.name << " pattern " << text << " offset " << offset << " start " << start
                                             << " round " << round;
            }
        }
    }
    EXPECT_GT(countsWithFits, 600);
}

// The two-letter count takes the bytes before the store's first vector
// boundary on their own and its blocks from that boundary, so where they
// begin and end moves with the store's address: one byte off the run of
// capitals at each byte near the first 32- and 64-byte boundaries and near
// every 1,024-byte boundary of memory, at every address in a line.
TEST(ScanProperty, TwoLetterCountsHoldWhereAStrayByteMeetsAVectorOrBlockBoundary) {
    Random r(4096);
    std::vector<uint8_t> block(kLoadLimit + 2048);
    const auto pageStart = (1024 - reinterpret_cast<uintptr_t>(block.data()) % 1024) % 1024;
    const uint32_t records = static_cast<uint32_t>(kLoadLimit / 2);
    std::vector<uint8_t> bytes(static_cast<size_t>(records) * 2);
    for (auto& b : bytes) b = static_cast<uint8_t>('A' + r.upTo(4));
    const uint8_t strays[] = {0x00, '@', '[', 0xFF};
    int checked = 0;
    for (const char* text : {"C?", "?C", "CB"}) {
        std::optional<FixedPattern> fixed = parsePattern(text).pattern->fixedFor(2);
        ASSERT_TRUE(fixed) << text;
        for (size_t offset = 0; offset < 64; ++offset) {
            uint8_t* store = block.data() + pageStart + offset;
            std::memcpy(store, bytes.data(), bytes.size());
            uint32_t clean = 0;
            for (uint32_t rec = 1; rec <= records; ++rec) clean += refFits(text, 0, store + (rec - 1) * 2, 0, 2);
            std::vector<size_t> places;
            for (size_t boundary : {size_t{32}, size_t{64}}) {
                const size_t first = (boundary - reinterpret_cast<uintptr_t>(store) % boundary) % boundary;
                for (size_t d = 0; d < 4; ++d) {
                    if (first > d) places.push_back(first - 1 - d);
                    places.push_back(first + d);
                }
            }
            for (size_t edge = 1024 - reinterpret_cast<uintptr_t>(store) % 1024; edge < bytes.size(); edge += 1024) {
                places.push_back(edge), places.push_back(edge - 1);
            }
            for (size_t at : places) {
                if (at >= bytes.size()) continue;
                const uint8_t kept = store[at];
                uint8_t* record = store + at / 2 * 2;
                const uint32_t before = refFits(text, 0, record, 0, 2);
                store[at] = strays[r.upTo(static_cast<int>(sizeof strays))];
                const uint32_t expected = clean - before + refFits(text, 0, record, 0, 2);
                for (const NamedKernel& k : kernels()) {
                    // The plain scan counts record by record: no blocks.
                    if (!k.available || k.kernel == &scan_detail::scanPlain) continue;
                    uint32_t counted = 0;
                    k.kernel(store, *fixed, records, nullptr, &counted);
                    ASSERT_EQ(counted, expected) << k.name << " pattern " << text << " offset " << offset << " stray at " << at;
                    ++checked;
                }
                store[at] = kept;
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

// Two-letter patterns of two sets are counted by looking each byte up in
// tables that hold both sets at once: sets of any bytes, sharing members or
// high nibbles or not, up to and past the eight high nibbles the tables
// have room for, on stores mostly of the sets' members, at every address.
TEST(ScanProperty, TwoLetterCountsOfTwoSetsHoldForSetsOfAnyBytes) {
    Random r(1717);
    std::vector<uint8_t> block(kLoadLimit + 128);
    const auto lineStart = (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64;
    int countsWithFits = 0;
    for (int round = 0; round < 400; ++round) {
        FixedPattern fixed;
        fixed.length = 2;
        std::vector<uint8_t> members[2];
        // Each set: a few high nibbles (the first set's reused now and then),
        // a few members under each.
        int nibbles[2][6];
        for (int k = 0; k < 2; ++k) {
            ByteSet& set = fixed.positions[static_cast<size_t>(k)];
            const int count = 1 + r.upTo(r.chance(35) ? 6 : 3);
            for (int i = 0; i < count; ++i) {
                const int h = k == 1 && r.chance(40) ? nibbles[0][0] : r.upTo(16);
                nibbles[k][i] = h;
                const int under = 1 + r.upTo(r.chance(20) ? 16 : 4);
                for (int j = 0; j < under; ++j) set.add(static_cast<uint8_t>(h * 16 + r.upTo(16)));
            }
            for (int b = 0; b < 256; ++b) {
                if (set.has(static_cast<uint8_t>(b))) members[k].push_back(static_cast<uint8_t>(b));
            }
            if (members[k].size() == 1) set.add(static_cast<uint8_t>(members[k][0] ^ 1)), members[k].push_back(members[k][0] ^ 1);
        }
        const uint32_t records = r.chance(30) ? static_cast<uint32_t>(kLoadLimit / 2) - static_cast<uint32_t>(r.upTo(40))
                                              : 16 + static_cast<uint32_t>(r.upTo(2000));
        std::vector<uint8_t> bytes(static_cast<size_t>(records) * 2);
        for (size_t i = 0; i < bytes.size(); ++i) {
            const std::vector<uint8_t>& own = members[i % 2];
            const std::vector<uint8_t>& other = members[1 - i % 2];
            const int roll = r.upTo(100);
            bytes[i] = roll < 75 ? own[static_cast<size_t>(r.upTo(static_cast<int>(own.size())))]
                       : roll < 90 ? other[static_cast<size_t>(r.upTo(static_cast<int>(other.size())))]
                                   : static_cast<uint8_t>(r.upTo(256));
        }
        const size_t offset = static_cast<size_t>(r.upTo(64));
        uint8_t* store = block.data() + lineStart + offset;
        std::memcpy(store, bytes.data(), bytes.size());
        for (uint32_t start : {records, records - records / 3, 1 + records / 2}) {
            uint32_t expected = 0;
            for (uint32_t rec = 1; rec <= start; ++rec) expected += fixed.fits(store + (rec - 1) * 2);
            if (expected > 0) ++countsWithFits;
            for (const NamedKernel& k : kernels()) {
                if (!k.available) continue;
                uint32_t counted = 0;
                k.kernel(store, fixed, start, nullptr, &counted);
                ASSERT_EQ(counted, expected) << k.name << " offset " << offset << " start " << start << " round " << round;
            }
        }
    }
    EXPECT_GT(countsWithFits, 1000);
}

TEST(ScanProperty, StarPatternsFitWhatTheReferenceFits) {
    Random r(31337);
    for (int round = 0; round < 500; ++round) {
        const int length = kMinWordLength + r.upTo(kMaxWordLength - kMinWordLength + 1);
        const std::string text = randomPattern(r, 1 + r.upTo(length), true);
        PatternParse parsed = parsePattern(text);
        if (!parsed.pattern) continue;  // one letter and no star
        const uint32_t records = 1 + static_cast<uint32_t>(r.upTo(r.chance(10) ? 2000 : 150));
        const std::vector<uint8_t> bytes = randomStore(r, text, length, records);
        const ExactBytes store(bytes);
        std::vector<uint32_t> expected;
        for (uint32_t rec = 1; rec <= records; ++rec) {
            const uint8_t* word = store.data() + (rec - 1) * length;
            if (refFits(text, 0, word, 0, length)) expected.push_back(rec);
            ASSERT_EQ(parsed.pattern->fits(word, length), refFits(text, 0, word, 0, length)) << text;
        }
        ASSERT_EQ(fittingRecords(store.data(), length, records, *parsed.pattern), expected)
            << text << " length " << length;
    }
}

}  // namespace
}  // namespace wordlist
