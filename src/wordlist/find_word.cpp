#include "wordlist/find_word.h"

#include <cstring>

#include "wordlist/find_word_kernels.h"
#include "wordlist/scan.h"

namespace wordlist {

namespace {

find_word_detail::FindWordKernel chooseKernel() {
#if defined(GRIDFILL_FIND_WORD_X86)
    if (find_word_detail::cpuHasAvx512()) return &find_word_detail::findWordAvx512;
    if (cpuLevel() == CpuLevel::avx2) return &find_word_detail::findWordAvx2;
    return &find_word_detail::findWordSse2;
#else
    return &find_word_detail::findWordPlain;
#endif
}

}  // namespace

// Aligned so that the speed of its tight column loop, which findWord is measured
// against, does not change with where the linker happens to place it.
__attribute__((aligned(64))) uint32_t findWordColumnScan(const uint8_t* store, int wordLength, const uint8_t* word,
                                                         uint32_t start) {
    // There is no record 0 to start from; reading it would fall before the store.
    if (start == 0 || wordLength < 1) return 0;
    const auto stride = static_cast<size_t>(wordLength);
    uint32_t record = start;
    const uint8_t* recordBytes = store + static_cast<size_t>(record - 1) * stride;
    for (;;) {
        // A new pass: the record is tested again from the first letter.
        bool stepTaken = false;
        for (int position = 1; position <= wordLength; ++position) {
            // Column step: stay on this letter position while records differ there.
            const uint8_t letter = word[position - 1];
            while (recordBytes[position - 1] != letter) {
                if (record == 1) return 0;
                --record;
                recordBytes -= stride;
                stepTaken = true;
            }
        }
        // Every position matched at `record`; only a pass without a step proves
        // that all of them matched in this one record.
        if (!stepTaken) return record;
    }
}

uint32_t findWord(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) {
    static const find_word_detail::FindWordKernel kernel = chooseKernel();
    return kernel(store, wordLength, word, start);
}

namespace find_word_detail {

uint32_t findWordPlain(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) {
    if (wordLength < 1) return 0;
    const auto length = static_cast<size_t>(wordLength);
    for (uint32_t record = start; record >= 1; --record) {
        if (std::memcmp(store + static_cast<size_t>(record - 1) * length, word, length) == 0) {
            return record;
        }
    }
    return 0;
}

}  // namespace find_word_detail

}  // namespace wordlist
