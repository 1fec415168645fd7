// The scan engine and the pattern search held to a plain reference matcher
// that reads the pattern text itself, on random stores and patterns.
#include <gtest/gtest.h>

#include <cstring>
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

bool refLetterFits(uint8_t patternChar, uint8_t stored) {
    std::optional<uint8_t> folded = foldTypedLetter(patternChar);
    return folded && *folded == stored;
}

bool refFits(const std::string& p, size_t i, const uint8_t* word, int w, int length) {
    if (i == p.size()) return w == length;
    const auto ch = static_cast<uint8_t>(p[i]);
    if (ch == '*') {
        for (int run = 0; w + run <= length; ++run) {
            if (run > 0 && !isAcceptedCharacter(word[w + run - 1])) return false;
            if (refFits(p, i + 1, word, w + run, length)) return true;
        }
        return false;
    }
    if (w == length) return false;
    if (ch == '?' || ch == '.') {
        return isAcceptedCharacter(word[w]) && refFits(p, i + 1, word, w + 1, length);
    }
    if (ch == '[') {
        size_t j = i + 1;
        const bool negated = p[j] == '^' || p[j] == '!';
        if (negated) ++j;
        bool member = false;
        for (; p[j] != ']'; ++j) member = member || refLetterFits(static_cast<uint8_t>(p[j]), word[w]);
        const bool fits = negated ? (!member && isAcceptedCharacter(word[w])) : member;
        return fits && refFits(p, j + 1, word, w + 1, length);
    }
    return refLetterFits(ch, word[w]) && refFits(p, i + 1, word, w + 1, length);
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

// A pattern of about `letters` letter positions, with stars when asked.
std::string randomPattern(Random& r, int letters, bool stars) {
    std::string p;
    for (int k = 0; k < letters; ++k) {
        if (stars && r.chance(15)) p += '*';
        const int roll = r.upTo(100);
        if (roll < 45) {
            p += r.typedLetter();
        } else if (roll < 70) {
            p += r.chance(50) ? '?' : '.';
        } else {
            p += '[';
            if (r.chance(35)) p += r.chance(50) ? '^' : '!';
            const int members = 1 + r.upTo(r.chance(20) ? 20 : 4);
            for (int m = 0; m < members; ++m) p += r.typedLetter();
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
