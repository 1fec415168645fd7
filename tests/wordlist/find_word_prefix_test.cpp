// Records that share all but their last letters: the case where a scan that
// keeps its column must still step back correctly through long runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordlist/find_word.h"

namespace wordlist {
namespace {

TEST(FindWordLongPrefixes, EqualsTheColumnScan) {
    for (int length = 2; length <= 30; ++length) {
        for (int distinct : {1, 2, 26}) {
            std::string store;
            for (int i = 0; i < 500; ++i) store += std::string(length - 1, 'A') + static_cast<char>('A' + i % distinct);
            std::vector<uint8_t> block(store.begin(), store.end());
            block.resize(65536);
            for (char last : {'A', 'B', 'Z', '['}) {
                std::string word = std::string(length - 1, 'A') + last;
                auto w = reinterpret_cast<const uint8_t*>(word.data());
                for (uint32_t start : {1u, 2u, 250u, 499u, 500u}) {
                    ASSERT_EQ(findWord(block.data(), length, w, start), findWordColumnScan(block.data(), length, w, start))
                        << "length " << length << " distinct " << distinct << " last " << last << " start " << start;
                }
            }
        }
    }
}

}  // namespace
}  // namespace wordlist
