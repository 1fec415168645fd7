#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "wordlist/find_word.h"
#include "wordlist/find_word_kernels.h"

namespace wordlist {
namespace {

using find_word_detail::FindWordKernel;

// Every form of the search: the one findWord picks, and each vector form on its
// own, so that a form this CPU would not pick is still held to the column scan.
struct NamedKernel {
    const char* name;
    FindWordKernel kernel;
    bool available;
};

void PrintTo(const NamedKernel& k, std::ostream* out) { *out << k.name; }

std::vector<NamedKernel> allKernels() {
    std::vector<NamedKernel> kernels{
        {"findWord", &findWord, true},
        {"columnScan", &findWordColumnScan, true},
        {"plain", &find_word_detail::findWordPlain, true},
    };
#if defined(GRIDFILL_FIND_WORD_X86)
    kernels.push_back({"sse2", &find_word_detail::findWordSse2, true});
    kernels.push_back({"avx2", &find_word_detail::findWordAvx2, find_word_detail::cpuHasAvx2()});
    kernels.push_back({"avx512", &find_word_detail::findWordAvx512, find_word_detail::cpuHasAvx512()});
#endif
    return kernels;
}

std::vector<NamedKernel> fastKernels() {
    auto kernels = allKernels();
    std::erase_if(kernels, [](const NamedKernel& k) { return k.kernel == &findWordColumnScan; });
    return kernels;
}

// Bytes copied into a heap block of exactly their size, so that the sanitizer
// catches any read before the first byte or past the last.
class ExactBytes {
public:
    ExactBytes(const uint8_t* bytes, size_t size) : bytes_(new uint8_t[size]) {
        std::memcpy(bytes_.get(), bytes, size);
    }
    const uint8_t* data() const { return bytes_.get(); }

private:
    std::unique_ptr<uint8_t[]> bytes_;
};

// Records 1..records of a store, and nothing after them.
ExactBytes exactStore(const std::vector<uint8_t>& bytes, int wordLength, uint32_t records) {
    return {bytes.data(), static_cast<size_t>(records) * static_cast<size_t>(wordLength)};
}

ExactBytes exactWord(const std::vector<uint8_t>& word) { return {word.data(), word.size()}; }

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

class FindWordKernelTest : public ::testing::TestWithParam<NamedKernel> {
protected:
    void SetUp() override {
        if (!GetParam().available) GTEST_SKIP() << GetParam().name << " is not supported by this CPU";
    }
    uint32_t find(const std::string& records, int wordLength, const std::string& word, uint32_t start) {
        const ExactBytes store = exactStore(bytesOf(records), wordLength, start);
        const ExactBytes searched = exactWord(bytesOf(word));
        return GetParam().kernel(store.data(), wordLength, searched.data(), start);
    }
};

struct SearchCase {
    const char* what;
    std::string records;  // the store, records end to end
    int wordLength;
    std::string word;
    uint32_t start;
    uint32_t expected;
};

std::string repeated(const std::string& record, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += record;
    return out;
}

std::vector<SearchCase> searchCases() {
    const std::string animals = "CATDOGCATCOTCABBAT";
    const std::string thirtyA(30, 'A');
    const std::string thirtyB = std::string(29, 'A') + "B";
    std::string tenWithCat;
    for (int record = 1; record <= 10; ++record) {
        tenWithCat += (record == 3 || record == 7) ? "CAT" : "D" + std::string(1, static_cast<char>('A' + record)) + "G";
    }
    return {
        {"CAT from 6 passes BAT, CAB, COT", animals, 3, "CAT", 6, 3},
        {"CAT from 2 is record 1", animals, 3, "CAT", 2, 1},
        {"BAT from 5 is below the search", animals, 3, "BAT", 5, 0},
        {"DOG from 6", animals, 3, "DOG", 6, 2},
        {"last word searched is the last record", animals, 3, "BAT", 6, 6},
        {"start itself matches", animals, 3, "COT", 4, 4},
        {"records 3 and 7, from 10", tenWithCat, 3, "CAT", 10, 7},
        {"records 3 and 7, from 6", tenWithCat, 3, "CAT", 6, 3},
        {"records 3 and 7, from 2", tenWithCat, 3, "CAT", 2, 0},
        {"one-word list, match", "OX", 2, "OX", 1, 1},
        {"one-word list, no match", "OX", 2, "OY", 1, 0},
        {"one-word list, first letter differs", "OX", 2, "AX", 1, 0},
        {"all but the last letter above a full match", thirtyA + thirtyB, 30, thirtyA, 2, 1},
        {"30th letter decides", thirtyA + thirtyB, 30, thirtyB, 2, 2},
        {"30th letter decides, below", thirtyB + thirtyA, 30, thirtyB, 2, 1},
        {"no case folding", "CATcat", 3, "cat", 2, 2},
        {"no case folding, absent", "catCAT", 3, "Cat", 2, 0},
        {"bytes above 0x7F compare as bytes", "\x90\x45\x45\x45", 2, "\x45\x45", 2, 2},
        {"bytes above 0x7F, absent", "\x45\x90\x45\x45", 2, "\x90\x45", 2, 0},
        // ATC ATC ... holds CAT and TCA at every third byte, never at a record start.
        {"straddling records is no match", repeated("ATC", 100), 3, "CAT", 100, 0},
        {"straddling records, other phase", repeated("ATC", 100), 3, "TCA", 100, 0},
        {"every record matches", repeated("ATC", 100), 3, "ATC", 100, 100},
        {"straddling with 2 letters", repeated("AB", 500), 2, "BA", 500, 0},
        {"straddling with 30 letters", repeated("BCDEFGHIJKLMNOPQRSTUVWXYZ0123A", 40), 30,
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 40, 0},
    };
}

TEST_P(FindWordKernelTest, DescribedCases) {
    for (const SearchCase& c : searchCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find(c.records, c.wordLength, c.word, c.start), c.expected);
    }
}

TEST_P(FindWordKernelTest, NoRecordBeforeTheFirst) {
    const ExactBytes store = exactWord(bytesOf("CAT"));
    EXPECT_EQ(GetParam().kernel(store.data(), 3, store.data(), 0), 0u);
}

// Random stores held to the column scan. Small alphabets make matches and near
// matches frequent; near matches differ from the word in one position only.
class StoreMaker {
public:
    explicit StoreMaker(uint64_t seed) : state_(seed) {}

    // splitmix64: cheap enough to fill many full stores under the sanitizers.
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    uint32_t pick(uint32_t below) { return static_cast<uint32_t>(next() % below); }
    // Alphabet 256 is every byte; smaller ones are runs of capitals.
    uint8_t letter(int alphabet) {
        const uint64_t r = next();
        return alphabet >= 256 ? static_cast<uint8_t>(r) : static_cast<uint8_t>('A' + r % static_cast<uint64_t>(alphabet));
    }
    std::vector<uint8_t> word(int wordLength, int alphabet) {
        std::vector<uint8_t> w(static_cast<size_t>(wordLength));
        for (auto& b : w) b = letter(alphabet);
        return w;
    }
    // The word with the letter at `position` changed to a byte it does not hold.
    static std::vector<uint8_t> nearMatch(std::vector<uint8_t> word, size_t position) {
        word[position] = static_cast<uint8_t>(word[position] + 1);
        return word;
    }
    // Dense: a third of the records are the word or a near match of it.
    std::vector<uint8_t> denseStore(const std::vector<uint8_t>& word, uint32_t records, int alphabet) {
        const size_t length = word.size();
        std::vector<uint8_t> bytes(records * length);
        for (uint32_t r = 0; r < records; ++r) {
            uint8_t* record = bytes.data() + r * length;
            switch (pick(6)) {
                case 0: std::memcpy(record, word.data(), length); break;
                case 1: std::memcpy(record, nearMatch(word, length - 1).data(), length); break;
                case 2: std::memcpy(record, nearMatch(word, pick(static_cast<uint32_t>(length))).data(), length); break;
                default:
                    for (size_t i = 0; i < length; ++i) record[i] = letter(alphabet);
                    break;
            }
        }
        return bytes;
    }
    // Sparse: noise with a few copies and some near matches, so that searches run far.
    std::vector<uint8_t> sparseStore(const std::vector<uint8_t>& word, uint32_t records, int alphabet) {
        const size_t length = word.size();
        std::vector<uint8_t> bytes(records * length);
        for (auto& b : bytes) b = letter(alphabet);
        for (uint32_t copies = pick(4); copies > 0; --copies) {
            std::memcpy(bytes.data() + pick(records) * length, word.data(), length);
        }
        for (uint32_t near = pick(50); near > 0; --near) {
            const auto miss = nearMatch(word, pick(static_cast<uint32_t>(length)));
            std::memcpy(bytes.data() + pick(records) * length, miss.data(), length);
        }
        return bytes;
    }

private:
    uint64_t state_;
};

constexpr int alphabets[] = {1, 2, 3, 26, 256};

// One search with the column scan's answer, worked out once for all forms.
struct Probe {
    size_t store;
    int wordLength;
    int alphabet;
    std::vector<uint8_t> word;
    uint32_t start;
    uint32_t expected;
};

struct Corpus {
    std::vector<std::vector<uint8_t>> stores;
    std::vector<Probe> probes;

    void add(size_t store, int wordLength, int alphabet, const std::vector<uint8_t>& word, uint32_t start) {
        const ExactBytes exact = exactStore(stores[store], wordLength, start);
        const ExactBytes searched = exactWord(word);
        probes.push_back({store, wordLength, alphabet, word, start,
                          findWordColumnScan(exact.data(), wordLength, searched.data(), start)});
    }
};

// Small stores, every start: enough bytes for several rounds of the widest
// vector loop and every way a store can end inside one.
const Corpus& smallStores() {
    static const Corpus corpus = [] {
        Corpus c;
        StoreMaker maker(12345);
        for (int wordLength = 2; wordLength <= 30; ++wordLength) {
            for (int alphabet : alphabets) {
                const auto records = static_cast<uint32_t>(std::max(700 / wordLength, 8));
                const auto word = maker.word(wordLength, alphabet);
                c.stores.push_back(maker.denseStore(word, records, alphabet));
                const std::vector<std::vector<uint8_t>> searched{
                    word, StoreMaker::nearMatch(word, static_cast<size_t>(wordLength - 1)),
                    StoreMaker::nearMatch(word, 0), maker.word(wordLength, alphabet)};
                for (uint32_t start = 1; start <= records; ++start) {
                    for (const auto& w : searched) c.add(c.stores.size() - 1, wordLength, alphabet, w, start);
                }
            }
        }
        return c;
    }();
    return corpus;
}

// Full 65,535-byte stores, from the last record and from random ones.
const Corpus& fullStores() {
    static const Corpus corpus = [] {
        Corpus c;
        StoreMaker maker(67890);
        for (int wordLength = 2; wordLength <= 30; ++wordLength) {
            for (int alphabet : alphabets) {
                const auto records = static_cast<uint32_t>(65535 / wordLength);
                const auto word = maker.word(wordLength, alphabet);
                c.stores.push_back(maker.sparseStore(word, records, alphabet));
                c.stores.push_back(maker.denseStore(word, records, alphabet));
                for (size_t store : {c.stores.size() - 2, c.stores.size() - 1}) {
                    for (uint32_t start : {records, maker.pick(records) + 1, maker.pick(records) + 1}) {
                        c.add(store, wordLength, alphabet, word, start);
                        c.add(store, wordLength, alphabet,
                              StoreMaker::nearMatch(word, maker.pick(static_cast<uint32_t>(wordLength))), start);
                    }
                }
            }
        }
        return c;
    }();
    return corpus;
}

class FindWordAgreesWithColumnScan : public FindWordKernelTest {
protected:
    void checkAll(const Corpus& corpus) {
        for (const Probe& p : corpus.probes) {
            const ExactBytes exact = exactStore(corpus.stores[p.store], p.wordLength, p.start);
            const ExactBytes searched = exactWord(p.word);
            ASSERT_EQ(GetParam().kernel(exact.data(), p.wordLength, searched.data(), p.start), p.expected)
                << "wordLength " << p.wordLength << ", alphabet " << p.alphabet << ", store " << p.store
                << ", start " << p.start;
        }
    }
};

TEST_P(FindWordAgreesWithColumnScan, SmallStoresEveryStart) { checkAll(smallStores()); }

TEST_P(FindWordAgreesWithColumnScan, FullStoresLastAndRandomStarts) { checkAll(fullStores()); }

// A single copy of the word at each record in turn, in a store of near misses:
// the answer is that record from any start at or above it, none below.
TEST_P(FindWordKernelTest, SinglePlantedCopyFoundExactlyWhereItIs) {
    for (int wordLength = 2; wordLength <= 30; ++wordLength) {
        const auto records = static_cast<uint32_t>(std::max(400 / wordLength, 4));
        std::vector<uint8_t> word(static_cast<size_t>(wordLength));
        for (int i = 0; i < wordLength; ++i) word[static_cast<size_t>(i)] = static_cast<uint8_t>('A' + i % 26);
        std::vector<uint8_t> bytes;
        for (uint32_t r = 0; r < records; ++r) {
            const auto miss = StoreMaker::nearMatch(word, r % static_cast<uint32_t>(wordLength));
            bytes.insert(bytes.end(), miss.begin(), miss.end());
        }
        for (uint32_t planted = 1; planted <= records; ++planted) {
            auto store = bytes;
            std::memcpy(store.data() + (planted - 1) * word.size(), word.data(), word.size());
            for (uint32_t start : {planted - 1, planted, planted + 1, records}) {
                if (start < 1 || start > records) continue;
                const ExactBytes exact = exactStore(store, wordLength, start);
                const ExactBytes searched = exactWord(word);
                EXPECT_EQ(GetParam().kernel(exact.data(), wordLength, searched.data(), start),
                          start >= planted ? planted : 0u)
                    << "wordLength " << wordLength << " planted " << planted << " start " << start;
            }
        }
    }
}

// The vector forms read the bulk of a store in vectors on vector boundaries in
// memory, so where the store begins within a 64-byte line decides which
// records the edges of the search hold: the same stores at every offset.
TEST_P(FindWordKernelTest, SameAnswerAtEveryAddressOfTheStore) {
    StoreMaker maker(4242);
    std::vector<uint8_t> block(65535 + 64);
    const auto lineStart = (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64;
    for (int wordLength = 2; wordLength <= 30; ++wordLength) {
        const auto word = maker.word(wordLength, 3);
        for (const auto records : {static_cast<uint32_t>(2000 / wordLength), static_cast<uint32_t>(65535 / wordLength)}) {
            const auto bytes = maker.denseStore(word, records, 3);
            const std::vector<std::vector<uint8_t>> searched{word, StoreMaker::nearMatch(word, 0),
                                                             maker.word(wordLength, 3)};
            for (size_t offset = 0; offset < 64; ++offset) {
                uint8_t* store = block.data() + lineStart + offset;
                if (store + bytes.size() > block.data() + block.size()) continue;
                std::memcpy(store, bytes.data(), bytes.size());
                for (const auto& w : searched) {
                    for (uint32_t start : {records, records - 1, records / 2 + 1, static_cast<uint32_t>(1 + offset % 7)}) {
                        ASSERT_EQ(GetParam().kernel(store, wordLength, w.data(), start),
                                  findWordColumnScan(store, wordLength, w.data(), start))
                            << "wordLength " << wordLength << " offset " << offset << " start " << start;
                    }
                }
            }
        }
    }
}

// Two copies of the word, at records `lower` < `upper`, in a store of several
// of the widest steps made of near misses, each one byte off the word, so that
// nearly every lane of every step is equal and sends its record to a full
// comparison. Every lower record, with the upper one next to it, a few records
// or a step's worth above; starts at, just below and above each copy; the
// store at several addresses against the lines; words of capitals and of any
// bytes (0x00 and 0xFF among them).
TEST_P(FindWordKernelTest, TwoPlantedCopiesTheHigherAtOrBelowTheStartIsFound) {
    StoreMaker maker(777);
    std::vector<uint8_t> block(1600 + 64);
    const auto lineStart = (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64;
    for (int wordLength = 2; wordLength <= 30; ++wordLength) {
        const auto length = static_cast<size_t>(wordLength);
        const auto records = static_cast<uint32_t>(1500 / wordLength);
        for (int alphabet : {26, 256}) {
            auto word = maker.word(wordLength, alphabet);
            if (alphabet == 256) {
                word.front() = 0x00;
                word.back() = 0xFF;
            }
            std::vector<uint8_t> bytes;
            for (uint32_t r = 0; r < records; ++r) {
                const auto miss = StoreMaker::nearMatch(word, maker.pick(static_cast<uint32_t>(wordLength)));
                bytes.insert(bytes.end(), miss.begin(), miss.end());
            }
            for (size_t offset : {size_t{0}, size_t{1}, size_t{13}, size_t{32}, size_t{47}}) {
                uint8_t* store = block.data() + lineStart + offset;
                for (uint32_t lower = 1; lower < records; ++lower) {
                    for (const uint32_t gap : {1u, 2u, 3u, 5u, 320u / static_cast<uint32_t>(wordLength), 640u / static_cast<uint32_t>(wordLength) + 1}) {
                        const uint32_t upper = lower + gap;
                        if (upper > records) continue;
                        std::memcpy(store, bytes.data(), bytes.size());
                        std::memcpy(store + (lower - 1) * length, word.data(), length);
                        std::memcpy(store + (upper - 1) * length, word.data(), length);
                        for (uint32_t start : {lower - 1, lower, upper - 1, upper, upper + 1, records}) {
                            if (start < 1 || start > records) continue;
                            const uint32_t expected = start >= upper ? upper : start >= lower ? lower : 0;
                            ASSERT_EQ(GetParam().kernel(store, wordLength, word.data(), start), expected)
                                << "wordLength " << wordLength << " alphabet " << alphabet << " offset " << offset
                                << " copies " << lower << " and " << upper << " start " << start;
                        }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllForms, FindWordKernelTest, ::testing::ValuesIn(allKernels()),
                         [](const ::testing::TestParamInfo<NamedKernel>& param) { return param.param.name; });

// The column scan is the reference here, so it is not among the forms held to it.
INSTANTIATE_TEST_SUITE_P(FastForms, FindWordAgreesWithColumnScan, ::testing::ValuesIn(fastKernels()),
                         [](const ::testing::TestParamInfo<NamedKernel>& param) { return param.param.name; });

}  // namespace
}  // namespace wordlist
