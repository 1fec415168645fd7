#include "lists/record_set.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// Against a plain map from word to first arrival, on words from a small
// alphabet so that repeats are frequent and the table grows many times.
TEST(RecordSet, AgreesWithAPlainMapOnRandomWords) {
    for (const size_t length : {2u, 3u, 7u, 30u}) {
        std::mt19937 random(static_cast<uint32_t>(length));
        std::uniform_int_distribution<int> letter('A', length == 2 ? 'Z' : 'D');
        lists::RecordSet set(length);
        std::unordered_map<std::string, size_t> firstArrival;
        for (int n = 0; n < 20000; ++n) {
            std::string word(length, ' ');
            for (char& c : word) c = static_cast<char>(letter(random));
            const auto [at, isNew] = firstArrival.try_emplace(word, firstArrival.size());
            const lists::RecordSet::Insertion met = set.insert(word);
            ASSERT_EQ(met.inserted, isNew) << word;
            ASSERT_EQ(met.index, at->second) << word;
        }
        ASSERT_EQ(set.size(), firstArrival.size());
        for (const auto& [word, index] : firstArrival) EXPECT_EQ(set.record(index), word);
    }
}

}  // namespace

namespace {

// The codes against a plain set of the words themselves: a code shared by two
// different words would show here as a new word taken for a repeat. The
// letters are the lists' edges (A, Z, 0x80, 0xA7, 0xE0, 0xEF) and a few
// between, at every length, so that each group of ten and its last partial
// group carry their largest and smallest digits.
TEST(PackedWordSet, AgreesWithAPlainSetAtEveryLength) {
    const std::string letters = "AZBY\x80\xA7\x81\xE0\xEF\x9A";
    for (size_t length = 2; length <= 30; ++length) {
        std::mt19937 random(static_cast<uint32_t>(length) * 7919u);
        std::uniform_int_distribution<size_t> pick(0, length <= 4 ? letters.size() - 1 : 2);
        std::uniform_int_distribution<size_t> place(0, length - 1);
        lists::PackedWordSet set(length);
        std::unordered_set<std::string> plain;
        std::string word(length, 'A');
        for (int n = 0; n < 30000; ++n) {
            // Mostly one letter changed from the word before: near neighbours
            // are where a packing fault would merge two words.
            if (n % 50 == 0) {
                for (char& c : word) c = letters[std::uniform_int_distribution<size_t>(0, letters.size() - 1)(random)];
            } else {
                word[place(random)] = letters[pick(random)];
            }
            const bool isNew = plain.insert(word).second;
            ASSERT_EQ(set.insert(word), isNew) << "length " << length << " after " << n;
        }
        EXPECT_EQ(set.size(), plain.size());
        // Every word the set holds is still known as held.
        for (const std::string& held : plain) ASSERT_FALSE(set.insert(held)) << "length " << length;
    }
}

// Bytes no list holds still count exactly (kept as they are).
TEST(PackedWordSet, KeepsWordsOutsideTheListCharacters) {
    lists::PackedWordSet set(3);
    EXPECT_TRUE(set.insert("A\x01Z"));
    EXPECT_TRUE(set.insert("A\x02Z"));
    EXPECT_TRUE(set.insert("AAZ"));
    EXPECT_FALSE(set.insert("A\x01Z"));
    EXPECT_FALSE(set.insert("AAZ"));
    EXPECT_EQ(set.size(), 3u);
}

}  // namespace
