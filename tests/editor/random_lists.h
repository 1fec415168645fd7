#pragma once
// Random lists for the editor's property tests: words from a small pool, so
// most of them recur, among blank rows and rows that no key may leave (a
// lower-case letter, or with `blanksInWords` a blank among the letters).
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace editor::testing {

struct ListMix {
    std::vector<char> letters = {'A', 'B', static_cast<char>(0x90), 'E', static_cast<char>(0xE1)};
    bool blanksInWords = true;
};

inline std::string randomDuplicateHeavyList(std::mt19937& rng, int length, int count, const ListMix& mix = {}) {
    const std::vector<char>& letters = mix.letters;
    const int alphabet = std::uniform_int_distribution<int>(1, static_cast<int>(letters.size()))(rng);
    const int poolSize = std::uniform_int_distribution<int>(1, std::max(1, count / 2))(rng);
    std::uniform_int_distribution<int> letter(0, alphabet - 1);
    std::vector<std::string> pool;
    for (int i = 0; i < poolSize; ++i) {
        std::string word;
        for (int c = 0; c < length; ++c) word.push_back(letters[static_cast<size_t>(letter(rng))]);
        pool.push_back(word);
    }
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> kind(0, 39);
    std::uniform_int_distribution<int> column(0, length - 1);
    std::string list;
    for (int i = 0; i < count; ++i) {
        std::string word = pool[pick(rng)];
        const int k = kind(rng);
        if (k == 0) {
            word.assign(static_cast<size_t>(length), ' ');
        } else if (k == 1) {
            word[static_cast<size_t>(column(rng))] = 'q';
        } else if (k == 2 && mix.blanksInWords) {
            word[static_cast<size_t>(column(rng))] = ' ';
        }
        list += word;
    }
    return list;
}

}  // namespace editor::testing
