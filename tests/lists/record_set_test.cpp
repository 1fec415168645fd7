#include "lists/record_set.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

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
