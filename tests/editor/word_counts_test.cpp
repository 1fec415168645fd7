// The word counts: the table on its own against a plain map, and the counts
// of the word store against a recount of its records after every operation
// that changes the store or the number of records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "editor/word_counts.h"
#include "editor_harness.h"

namespace editor::testing {
namespace {

const uint8_t* bytesOf(const std::string& word) { return reinterpret_cast<const uint8_t*>(word.data()); }

std::string randomWord(std::mt19937& rng, int length, int letters) {
    std::uniform_int_distribution<int> pick(0, letters - 1);
    std::string word;
    for (int i = 0; i < length; ++i) word.push_back(static_cast<char>('A' + pick(rng)));
    return word;
}

// Word lengths around the table's 8-byte hash steps.
class WordCountsTable : public ::testing::TestWithParam<int> {};

TEST_P(WordCountsTable, AgreesWithAMapThroughAddsAndRemoves) {
    const int length = GetParam();
    std::mt19937 rng(static_cast<uint32_t>(length) * 7919u);
    WordCounts counts;
    counts.rebuild(nullptr, length, 0);
    std::map<std::string, uint32_t> model;
    // Few letters: many words recur and the probe runs are long; many
    // distinct words: the table fills and entries shift back on removal.
    for (int letters : {2, 3, 26}) {
        for (int step = 0; step < 6000; ++step) {
            std::string word = randomWord(rng, length, letters);
            if (std::uniform_int_distribution<int>(0, 2)(rng) != 0) {
                counts.add(bytesOf(word));
                ++model[word];
            } else {
                const bool had = model.count(word) != 0;
                ASSERT_EQ(counts.remove(bytesOf(word)), had) << word;
                if (had && --model[word] == 0) model.erase(word);
            }
            ASSERT_EQ(counts.count(bytesOf(word)), model.count(word) ? model[word] : 0u) << word;
        }
        ASSERT_EQ(counts.distinct(), model.size());
        for (const auto& [word, n] : model) ASSERT_EQ(counts.count(bytesOf(word)), n) << word;
        // Emptying the table through removals leaves every lookup intact on the way.
        while (!model.empty()) {
            auto it = model.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, model.size() - 1)(rng));
            std::string word = it->first;
            ASSERT_TRUE(counts.remove(bytesOf(word)));
            if (--it->second == 0) model.erase(it);
            ASSERT_EQ(counts.count(bytesOf(word)), model.count(word) ? model[word] : 0u);
        }
        ASSERT_EQ(counts.distinct(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, WordCountsTable, ::testing::Values(2, 7, 8, 9, 16, 17, 30));

TEST(WordCounts, KeepsCountingPastTheSizeItWasMadeFor) {
    // Made for the 2,184 records of 30 letters a store holds; given 6,000 words.
    std::mt19937 rng(5);
    WordCounts counts;
    counts.rebuild(nullptr, 30, 0);
    std::map<std::string, uint32_t> model;
    while (model.size() < 6000) {
        std::string word = randomWord(rng, 30, 26);
        counts.add(bytesOf(word));
        ++model[word];
    }
    EXPECT_EQ(counts.distinct(), model.size());
    for (const auto& [word, n] : model) ASSERT_EQ(counts.count(bytesOf(word)), n);
}

TEST(WordCounts, WordsThatDifferOnlyInTheirLastByteAreDifferentWords) {
    WordCounts counts;
    const std::string store = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\x90"
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123E";
    counts.rebuild(bytesOf(store), 31, 2);
    EXPECT_EQ(counts.count(bytesOf(store)), 1u);
    EXPECT_EQ(counts.count(bytesOf(store) + 31), 1u);
    EXPECT_EQ(counts.distinct(), 2u);
}

TEST(WordCounts, SwitchedOffCountsNothing) {
    WordCounts counts;
    counts.setEnabled(false);
    const std::string store = "CATCATDOG";
    counts.rebuild(bytesOf(store), 3, 3);
    counts.add(bytesOf(store));
    EXPECT_EQ(counts.count(bytesOf(store)), 0u);
    EXPECT_FALSE(counts.remove(bytesOf(store)));
    EXPECT_EQ(counts.records(), 0);
}

// A store of random records and the counts over its first records, held to
// a recount into a plain map after every change: records changed in place,
// the count of records raised and lowered (follow), and the sweep's way of
// taking words off from the end (takeOneIfShared, then coverFirst). Two
// letters are counted by their bytes, longer words in the hashed table;
// the bytes are any at all, since a record may hold bytes no one typed.
class WordCountsOfAStore : public ::testing::TestWithParam<int> {};

TEST_P(WordCountsOfAStore, AgreeWithARecountThroughEveryChange) {
    const int length = GetParam();
    const auto size = static_cast<size_t>(length);
    std::mt19937 rng(static_cast<uint32_t>(length) * 104729u);
    constexpr int32_t kRoom = 4000;
    std::vector<uint8_t> store(kRoom * size);
    // Few byte values: words recur; all 256: the pairs spread over the table.
    for (int values : {3, 256}) {
        auto randomByte = [&] {
            const int v = std::uniform_int_distribution<int>(0, values - 1)(rng);
            return static_cast<uint8_t>(values == 256 ? v : 'A' + v);
        };
        for (uint8_t& b : store) b = randomByte();
        int32_t records = std::uniform_int_distribution<int32_t>(0, kRoom)(rng);
        WordCounts counts;
        counts.rebuild(store.data(), length, records);
        auto expectRecount = [&](const char* after) {
            SCOPED_TRACE(after);
            std::map<std::string, uint32_t> recount;
            for (int32_t r = 0; r < records; ++r) {
                ++recount[std::string(reinterpret_cast<const char*>(store.data()) + r * size, size)];
            }
            ASSERT_EQ(counts.records(), records);
            ASSERT_EQ(counts.distinct(), recount.size());
            for (const auto& [word, n] : recount) ASSERT_EQ(counts.count(bytesOf(word)), n);
            // Words no record holds.
            for (int i = 0; i < 20; ++i) {
                std::string word;
                for (int c = 0; c < length; ++c) word.push_back(static_cast<char>(randomByte()));
                ASSERT_EQ(counts.count(bytesOf(word)), recount.count(word) ? recount[word] : 0u);
            }
        };
        expectRecount("rebuild");
        for (int round = 0; round < 60; ++round) {
            switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
                case 0: {
                    // A record overtyped.
                    if (records == 0) break;
                    uint8_t* record = store.data() + std::uniform_int_distribution<int32_t>(0, records - 1)(rng) * size;
                    ASSERT_TRUE(counts.remove(record));
                    for (size_t c = 0; c < size; ++c) record[c] = randomByte();
                    counts.add(record);
                    expectRecount("a record changed");
                    break;
                }
                case 1:
                    // More or fewer records, the store's bytes as they are.
                    records = std::uniform_int_distribution<int32_t>(0, kRoom)(rng);
                    counts.follow(store.data(), records);
                    expectRecount("follow");
                    break;
                default: {
                    // The sweep: shared words taken off from the end, as far
                    // as they go, then the counts cover the records before.
                    int32_t taken = 0;
                    while (taken < records) {
                        const uint8_t* record = store.data() + static_cast<size_t>(records - 1 - taken) * size;
                        const std::string word(reinterpret_cast<const char*>(record), size);
                        const uint32_t before = counts.count(record);
                        const uint32_t holders = counts.takeOneIfShared(record);
                        ASSERT_EQ(holders, before);
                        if (holders < 2) {
                            ASSERT_EQ(counts.count(record), before) << "a word held once is kept";
                            break;
                        }
                        ASSERT_EQ(counts.count(record), before - 1);
                        ++taken;
                    }
                    records -= taken;
                    counts.coverFirst(records);
                    expectRecount("taking shared words off the end");
                    break;
                }
            }
        }
        // A rebuild after all that starts afresh.
        counts.rebuild(store.data(), length, records);
        expectRecount("a second rebuild");
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, WordCountsOfAStore, ::testing::Values(2, 3, 5));

// The lookups of a record by its number (the sweep's) against the counts of
// its word, through everything that moves records under the counts: the
// store shuffled without a word to them, a record deleted or a gap opened as
// the store's own operations do it, records overtyped, and a table grown
// past the size it was made for. A slot remembered for a record is right
// only while that record holds the word it was counted as.
class WordCountsByRecord : public ::testing::TestWithParam<int> {};

TEST_P(WordCountsByRecord, AgreeWithTheCountsOfTheirWords) {
    const int length = GetParam();
    const auto size = static_cast<size_t>(length);
    std::mt19937 rng(static_cast<uint32_t>(length) * 15485863u);
    constexpr int32_t kRoom = 3000;
    std::vector<uint8_t> store(kRoom * size);
    auto at = [&](int32_t record) { return store.data() + static_cast<size_t>(record - 1) * size; };
    // Words from a small vocabulary, so that the counts differ from word to
    // word and a wrong slot gives a wrong count.
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 60; ++i) vocabulary.push_back(randomWord(rng, length, 26));
    auto randomRecord = [&](uint8_t* record) {
        const std::string& word = vocabulary[std::uniform_int_distribution<size_t>(0, vocabulary.size() - 1)(rng)];
        std::memcpy(record, word.data(), size);
    };
    for (int32_t r = 1; r <= kRoom; ++r) randomRecord(at(r));
    int32_t records = 1200;
    WordCounts counts;
    counts.rebuild(store.data(), length, records);
    auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(rng); };
    auto expectEveryRecord = [&](const char* after) {
        SCOPED_TRACE(after);
        std::map<std::string, uint32_t> recount;
        for (int32_t r = 1; r <= records; ++r) ++recount[std::string(reinterpret_cast<const char*>(at(r)), size)];
        ASSERT_EQ(counts.records(), records);
        for (int32_t r = 1; r <= records; ++r) {
            counts.prefetchOf(r);
            const std::string word(reinterpret_cast<const char*>(at(r)), size);
            ASSERT_EQ(counts.countOf(r, at(r)), recount[word]) << r;
        }
        // Numbers past the list and before it are asked about too.
        for (int32_t r : {0, -1, records + 1, kRoom + 5}) {
            counts.prefetchOf(r);
            ASSERT_EQ(counts.countOf(r, at(1)), recount[std::string(reinterpret_cast<const char*>(at(1)), size)]);
        }
    };
    expectEveryRecord("rebuild");
    for (int round = 0; round < 80; ++round) {
        switch (pick(0, 5)) {
            case 0:
                // A sort: every record elsewhere, the counts told nothing.
                for (int32_t r = records; r > 1; --r) {
                    std::swap_ranges(at(r), at(r) + size, at(pick(1, r)));
                }
                expectEveryRecord("shuffled");
                break;
            case 1: {
                // A deletion, as closeGap makes it.
                if (records < 2) break;
                const int32_t r = pick(1, records - 1);
                ASSERT_TRUE(counts.remove(at(r)));
                counts.add(at(records));
                std::memmove(at(r), at(r + 1), static_cast<size_t>(records - r) * size);
                counts.followRemoval(r);
                --records;
                counts.follow(store.data(), records);
                expectEveryRecord("a record deleted");
                break;
            }
            case 2: {
                // A gap opened, as openGap makes it, then a word typed into it.
                if (records >= kRoom) break;
                const int32_t r = pick(1, records);
                ASSERT_TRUE(counts.remove(at(records)));
                counts.add(at(r));
                std::memmove(at(r + 1), at(r), static_cast<size_t>(records - r + 1) * size);
                counts.followInsertion(r);
                ++records;
                counts.follow(store.data(), records);
                expectEveryRecord("a gap opened");
                ASSERT_TRUE(counts.remove(at(r)));
                randomRecord(at(r));
                counts.add(at(r));
                expectEveryRecord("a word typed into the gap");
                break;
            }
            case 3: {
                // Records overtyped.
                for (int i = 0; i < 20 && records > 0; ++i) {
                    uint8_t* record = at(pick(1, records));
                    ASSERT_TRUE(counts.remove(record));
                    randomRecord(record);
                    counts.add(record);
                }
                expectEveryRecord("records overtyped");
                break;
            }
            case 4: {
                // The sweep's way: shared words taken off from the end by
                // record, then the counts cover the records before.
                std::map<std::string, uint32_t> recount;
                for (int32_t r = 1; r <= records; ++r) ++recount[std::string(reinterpret_cast<const char*>(at(r)), size)];
                while (records > 1) {
                    const std::string word(reinterpret_cast<const char*>(at(records)), size);
                    const uint32_t holders = counts.takeOneIfSharedOf(records, at(records));
                    ASSERT_EQ(holders, recount[word]);
                    if (holders < 2) break;
                    --recount[word];
                    --records;
                }
                counts.coverFirst(records);
                expectEveryRecord("taking shared words off the end");
                break;
            }
            default:
                // More records than the table was made for: it grows, and
                // the fresh records are new words.
                if (records + 400 > kRoom) break;
                for (int32_t r = records + 1; r <= records + 400; ++r) {
                    const std::string word = randomWord(rng, length, 26);
                    std::memcpy(at(r), word.data(), size);
                }
                records += 400;
                counts.follow(store.data(), records);
                expectEveryRecord("grown");
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, WordCountsByRecord, ::testing::Values(2, 3, 5, 9, 30));

TEST(WordCounts, TwoLettersAfterLongerWordsAndBackCountAfresh) {
    // One table for each list opened: the pair counts and the hashed table
    // give way to one another.
    WordCounts counts;
    const std::string five = "HOUSEMOUSEHOUSE";
    const std::string two = "ABABCDAB";
    counts.rebuild(bytesOf(five), 5, 3);
    EXPECT_EQ(counts.count(bytesOf(five)), 2u);
    counts.rebuild(bytesOf(two), 2, 4);
    EXPECT_EQ(counts.count(bytesOf(two)), 3u);
    EXPECT_EQ(counts.count(bytesOf(two) + 4), 1u);
    EXPECT_EQ(counts.distinct(), 2u);
    counts.rebuild(bytesOf(five), 5, 2);
    EXPECT_EQ(counts.count(bytesOf(five)), 1u);
    EXPECT_EQ(counts.count(bytesOf(five) + 5), 1u);
    EXPECT_EQ(counts.distinct(), 2u);
    counts.setEnabled(false);
    counts.rebuild(bytesOf(two), 2, 4);
    EXPECT_EQ(counts.count(bytesOf(two)), 0u);
    counts.add(bytesOf(two));
    EXPECT_FALSE(counts.remove(bytesOf(two)));
    EXPECT_EQ(counts.takeOneIfShared(bytesOf(two)), 0u);
}

// --- The store's counts against a recount ---

class StoreCounts : public ::testing::Test {
protected:
    EditorHarness h;
    EditorState& st = h.ed.st;

    void load(int length, const std::string& content) {
        writeFile(std::to_string(length) + "LETTER.LST", content);
        st.wordLength = static_cast<uint16_t>(length);
        st.file.listFileName = std::to_string(length) + "LETTER.LST";
        loadWordList(h.ed);
    }

    // The counts cover records 1..wordCount exactly as the store holds them,
    // without being brought in step first.
    void expectCountsMatchStore(const char* after) {
        SCOPED_TRACE(after);
        const WordCounts& counts = st.store.counts;
        ASSERT_EQ(counts.wordLength(), st.wordLength);
        ASSERT_EQ(counts.records(), st.wordCount);
        std::map<std::string, uint32_t> recount;
        const auto length = static_cast<size_t>(st.wordLength);
        for (int32_t r = 0; r < st.wordCount; ++r) {
            ++recount[std::string(reinterpret_cast<const char*>(st.store.block.data()) + r * length, length)];
        }
        ASSERT_EQ(counts.distinct(), recount.size());
        for (const auto& [word, n] : recount) ASSERT_EQ(counts.count(bytesOf(word)), n) << word;
    }

    int32_t offsetOfRecord(int32_t record) const { return (record - 1) * st.wordLength; }
};

TEST_F(StoreCounts, FollowEveryStoreOperation) {
    std::mt19937 rng(20261222);
    for (int length : {2, 3, 5, 8, 9, 30}) {
        SCOPED_TRACE(length);
        std::string list;
        for (int i = 0; i < 40; ++i) list += randomWord(rng, length, 2);
        load(length, list);
        expectCountsMatchStore("load");
        for (int step = 0; step < 400; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 2)(rng);
            if (op == 0) {
                // Any row of a page that starts within the list, also rows
                // past its end (their records are not part of the list).
                st.topOffset = std::uniform_int_distribution<int32_t>(0, st.wordCount - 1)(rng) * length;
                const int rowIndex = std::uniform_int_distribution<int>(0, 24)(rng);
                putWord(h.ed, randomWord(rng, length, 2), rowIndex);
                expectCountsMatchStore("putWord");
            } else if (op == 1 && (st.wordCount + 1) * length <= kStoreLimit) {
                // The gap anywhere, the end of the list included.
                const int32_t record = std::uniform_int_distribution<int32_t>(1, st.wordCount + 1)(rng);
                openGap(h.ed, offsetOfRecord(record));
                expectCountsMatchStore("openGap, before wordCount grows");
                st.wordCount += 1;
                keepCountsInStep(st);
                expectCountsMatchStore("openGap");
            } else {
                // Every record, the last and the only one included.
                const int32_t record = std::uniform_int_distribution<int32_t>(1, st.wordCount)(rng);
                closeGap(h.ed, offsetOfRecord(record));
                expectCountsMatchStore("closeGap, before wordCount drops");
                st.wordCount = std::max(1, st.wordCount - 1);
                keepCountsInStep(st);
                expectCountsMatchStore("closeGap");
            }
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(StoreCounts, TheOnlyWordDeletedStaysCounted) {
    load(3, "CAT");
    closeGap(h.ed, 0);
    st.wordCount = std::max(1, st.wordCount - 1);
    keepCountsInStep(st);
    expectCountsMatchStore("closeGap of the only word");
    EXPECT_EQ(recordsHolding(st, bytesOf("CAT")), 1u);
}

TEST_F(StoreCounts, TheGapHoldsTheWordItWasOpenedBefore) {
    load(3, "CATDOG");
    openGap(h.ed, 3);
    st.wordCount += 1;
    EXPECT_EQ(recordsHolding(st, bytesOf("DOG")), 2u);
    EXPECT_EQ(recordsHolding(st, bytesOf("CAT")), 1u);
    expectCountsMatchStore("openGap before DOG");
}

TEST_F(StoreCounts, ALoadWithoutAWholeRecordCountsWhatTheRaiseToOneShows) {
    load(5, "FOXDOGEMU");  // the block now holds these bytes
    load(5, "ABC");        // wordCount 0; record 1 will be ABC, then DO left from before
    expectCountsMatchStore("load of 3 bytes");
    console::setUpTextMode(h.io);
    drawEditScreen(h.ed);
    ASSERT_EQ(st.wordCount, 1);
    EXPECT_EQ(recordsHolding(st, bytesOf("ABCDO")), 1u);
    expectCountsMatchStore("the raise to one word");
}

TEST_F(StoreCounts, EveryKindOfLoadStartsAfresh) {
    load(3, "CATDOGCAT");
    EXPECT_EQ(recordsHolding(st, bytesOf("CAT")), 2u);
    // A list of another length over the same block.
    load(2, "ABAB");
    expectCountsMatchStore("a shorter list");
    EXPECT_EQ(recordsHolding(st, bytesOf("AB")), 2u);
    // A list that is not there: wordCount and the block stay, the length is new.
    st.wordLength = 4;
    st.file.listFileName = "4LETTER.LST";
    loadWordList(h.ed);
    ASSERT_TRUE(st.file.loadFailed);
    expectCountsMatchStore("a failed load under a new length");
    EXPECT_EQ(recordsHolding(st, bytesOf("ABAB")), 1u);
}

TEST_F(StoreCounts, TheCutOfASaveDropsTheWordsPastTheLimit) {
    // 13,107 five-letter words; the save keeps the first 13,100.
    std::string list;
    for (int i = 0; i < 65535 / 5; ++i) {
        std::string word = "AAAAA";
        for (int p = 0, n = i; p < 5; ++p, n /= 26) word[static_cast<size_t>(p)] = static_cast<char>('A' + n % 26);
        list += word;
    }
    const std::string dropped = list.substr(13100 * 5, 5);
    // The first F4 only says that the save cuts; the second cuts.
    h.press({keys::kF4, keys::kF4});
    h.edit(5, list);
    ASSERT_EQ(st.wordCount, 13100);
    expectCountsMatchStore("the cut");
    EXPECT_EQ(recordsHolding(st, bytesOf(dropped)), 0u);
    EXPECT_EQ(recordsHolding(st, bytesOf(list.substr(0, 5))), 1u);
}

}  // namespace
}  // namespace editor::testing
