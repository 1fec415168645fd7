// The test of a row's or record's cells for accepted characters, against
// the test of one character at a time: every length a word may have (and
// the short ones the table takes), every byte value at every position of a
// word otherwise accepted, and random cells with a few bytes off the set.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "editor/line_leave.h"
#include "wordlist/characters.h"

namespace editor {
namespace {

bool oneByOne(const std::vector<uint8_t>& cells, int count) {
    for (int c = 0; c < count; ++c) {
        if (!wordlist::isAcceptedCharacter(cells[static_cast<size_t>(c)])) return false;
    }
    return true;
}

TEST(AcceptedCharacters, EveryByteAtEveryPlaceOfEveryLengthIsTestedAsAlone) {
    std::mt19937 rng(437);
    std::vector<uint8_t> accepted;
    for (int ch = 0; ch < 256; ++ch) {
        if (wordlist::isAcceptedCharacter(static_cast<uint8_t>(ch))) accepted.push_back(static_cast<uint8_t>(ch));
    }
    for (int count = 1; count <= 40; ++count) {
        SCOPED_TRACE(count);
        // Cells past the count hold bytes off the set, which must not count.
        std::vector<uint8_t> cells(static_cast<size_t>(count) + 16, 0x20);
        for (int c = 0; c < count; ++c) cells[static_cast<size_t>(c)] = accepted[rng() % accepted.size()];
        ASSERT_TRUE(allAcceptedCharacters(cells.data(), count));
        for (int at = 0; at < count; ++at) {
            const uint8_t kept = cells[static_cast<size_t>(at)];
            for (int ch = 0; ch < 256; ++ch) {
                cells[static_cast<size_t>(at)] = static_cast<uint8_t>(ch);
                ASSERT_EQ(allAcceptedCharacters(cells.data(), count), oneByOne(cells, count)) << at << " " << ch;
            }
            cells[static_cast<size_t>(at)] = kept;
        }
        for (int round = 0; round < 200; ++round) {
            for (int c = 0; c < count; ++c) {
                cells[static_cast<size_t>(c)] =
                    rng() % 8 == 0 ? static_cast<uint8_t>(rng()) : accepted[rng() % accepted.size()];
            }
            ASSERT_EQ(allAcceptedCharacters(cells.data(), count), oneByOne(cells, count));
        }
    }
    EXPECT_TRUE(allAcceptedCharacters(nullptr, 0));
}

}  // namespace
}  // namespace editor
