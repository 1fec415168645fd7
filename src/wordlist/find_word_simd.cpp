// Vector forms of findWord.
//
// Each step compares four vectors of the list at once against the word laid out
// record after record (a repeated copy of it, starting on a record), in lanes
// of 2 or 4 bytes. A lane is equal only when both (all four) of its bytes sit
// in the right letter positions, and every record of the step holds a whole
// lane, so a step without an equal lane holds no copy of the word; the rare
// equal lane sends only its own record to a full comparison. Steps advance by
// a whole number of records, so the same four patterns serve every step and the
// loop is as lean as a memchr pass. Nothing outside records 1..start is read.
#include "wordlist/find_word_kernels.h"
#include "wordlist/limits.h"
#include "wordlist/scan.h"

#if defined(GRIDFILL_FIND_WORD_X86)

#include <immintrin.h>

#include <array>
#include <cstring>
#include <utility>

namespace wordlist::find_word_detail {

namespace {


// Lane width in bytes. Four-byte lanes filter out more, but a record must hold
// one whole lane starting on a multiple of the width (counted from a record
// start): true for 4 and 6 and from 7 letters on, not for 2, 3 and 5.
template <int L>
constexpr size_t laneBytes = (L == 2 || L == 3 || L == 5) ? 2 : 4;

// The word repeated, so that the pattern for a vector that begins at letter
// position k of a record is the 32 bytes from `repeated + k`.
template <int L>
struct RepeatedWord {
    static constexpr size_t copies = (64 + L - 1) / L;
    uint8_t bytes[copies * L];
    explicit RepeatedWord(const uint8_t* word) {
        // Whole copies of a fixed size: a few moves each, no division per byte.
        for (size_t i = 0; i < copies; ++i) std::memcpy(bytes + i * L, word, L);
    }
};

// Too few records for one step: record by record.
template <int L>
inline uint32_t scanRecords(const uint8_t* store, const uint8_t* word, uint32_t first, uint32_t last) {
    for (uint32_t record = last; record >= first; --record) {
        if (std::memcmp(store + static_cast<size_t>(record - 1) * L, word, L) == 0) return record;
    }
    return 0;
}

// `equalLanes` (a byte mask) marks the equal lanes of the vector that starts at
// byte `vectorStart`. Highest first, each lane's record (the one holding its
// first byte) is compared in full; the other lanes of that record are skipped.
template <int L>
inline uint32_t confirmLanes(const uint8_t* store, const uint8_t* word, size_t vectorStart, uint32_t equalLanes) {
    while (equalLanes != 0) {
        const auto bit = static_cast<size_t>(31 - __builtin_clz(equalLanes));
        const size_t record = (vectorStart + (bit & ~(laneBytes<L> - 1))) / L;
        const size_t recordStart = record * L;
        if (std::memcmp(store + recordStart, word, L) == 0) return static_cast<uint32_t>(record + 1);
        if (recordStart <= vectorStart) return 0;
        equalLanes &= (uint32_t{1} << (recordStart - vectorStart)) - 1;
    }
    return 0;
}

// ---- SSE2: 4 x 16 bytes per step ----

template <int L>
inline __m128i equalLanesSse2(const uint8_t* at, __m128i pattern) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    if constexpr (laneBytes<L> == 2) {
        return _mm_cmpeq_epi16(bytes, pattern);
    } else {
        return _mm_cmpeq_epi32(bytes, pattern);
    }
}

inline uint32_t maskOf(__m128i lanes) { return static_cast<uint32_t>(_mm_movemask_epi8(lanes)); }

template <int L>
struct PatternsSse2 {
    static constexpr size_t width = 16;
    static constexpr size_t span = 4 * width;
    static constexpr size_t stride = span / L * L;
    __m128i p[4];
    explicit PatternsSse2(const RepeatedWord<L>& repeated) {
        for (size_t i = 0; i < 4; ++i) {
            p[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(repeated.bytes + i * width % L));
        }
    }
};

// One step at byte `base` (a record start): the records starting in
// [base, base + stride), which lie wholly within the span read.
template <int L>
inline uint32_t stepSse2(const uint8_t* store, const uint8_t* word, size_t base, const PatternsSse2<L>& pat) {
    constexpr size_t width = PatternsSse2<L>::width;
    const uint8_t* at = store + base;
    const __m128i e0 = equalLanesSse2<L>(at, pat.p[0]);
    const __m128i e1 = equalLanesSse2<L>(at + width, pat.p[1]);
    const __m128i e2 = equalLanesSse2<L>(at + 2 * width, pat.p[2]);
    const __m128i e3 = equalLanesSse2<L>(at + 3 * width, pat.p[3]);
    if (maskOf(_mm_or_si128(_mm_or_si128(e0, e1), _mm_or_si128(e2, e3))) == 0) return 0;
    if (uint32_t r = confirmLanes<L>(store, word, base + 3 * width, maskOf(e3))) return r;
    if (uint32_t r = confirmLanes<L>(store, word, base + 2 * width, maskOf(e2))) return r;
    if (uint32_t r = confirmLanes<L>(store, word, base + width, maskOf(e1))) return r;
    return confirmLanes<L>(store, word, base, maskOf(e0));
}

template <int L>
uint32_t scanSse2(const uint8_t* store, const uint8_t* word, uint32_t start) {
    using Patterns = PatternsSse2<L>;
    const size_t bytes = static_cast<size_t>(start) * L;
    if (bytes < Patterns::span) return scanRecords<L>(store, word, 1, start);
    // The highest step whose span ends within record `start`; the records above
    // it (at most one) are compared one by one.
    size_t base = (bytes - Patterns::span) / L * L;
    const auto stepTop = static_cast<uint32_t>((base + Patterns::stride) / L);
    if (uint32_t r = scanRecords<L>(store, word, stepTop + 1, start)) return r;
    const RepeatedWord<L> repeated(word);
    const Patterns patterns(repeated);
    for (;;) {
        if (uint32_t r = stepSse2<L>(store, word, base, patterns)) return r;
        if (base < Patterns::stride) break;
        base -= Patterns::stride;
    }
    // Fewer records than a step are left below: one more step from byte 0,
    // overlapping records already passed, which cannot match.
    return base == 0 ? 0 : stepSse2<L>(store, word, 0, patterns);
}

// ---- AVX2: 4 x 32 bytes per step ----

template <int L>
__attribute__((target("avx2"))) inline __m256i equalLanesAvx2(const uint8_t* at, __m256i pattern) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    if constexpr (laneBytes<L> == 2) {
        return _mm256_cmpeq_epi16(bytes, pattern);
    } else {
        return _mm256_cmpeq_epi32(bytes, pattern);
    }
}

__attribute__((target("avx2"))) inline uint32_t maskOf(__m256i lanes) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(lanes));
}

template <int L>
struct PatternsAvx2 {
    static constexpr size_t width = 32;
    static constexpr size_t span = 4 * width;
    static constexpr size_t stride = span / L * L;
    __m256i p[4];
    __attribute__((target("avx2"))) explicit PatternsAvx2(const RepeatedWord<L>& repeated) {
        for (size_t i = 0; i < 4; ++i) {
            p[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(repeated.bytes + i * width % L));
        }
    }
};

template <int L>
__attribute__((target("avx2"))) inline uint32_t stepAvx2(const uint8_t* store, const uint8_t* word, size_t base,
                                                         const PatternsAvx2<L>& pat) {
    constexpr size_t width = PatternsAvx2<L>::width;
    const uint8_t* at = store + base;
    const __m256i e0 = equalLanesAvx2<L>(at, pat.p[0]);
    const __m256i e1 = equalLanesAvx2<L>(at + width, pat.p[1]);
    const __m256i e2 = equalLanesAvx2<L>(at + 2 * width, pat.p[2]);
    const __m256i e3 = equalLanesAvx2<L>(at + 3 * width, pat.p[3]);
    if (maskOf(_mm256_or_si256(_mm256_or_si256(e0, e1), _mm256_or_si256(e2, e3))) == 0) return 0;
    if (uint32_t r = confirmLanes<L>(store, word, base + 3 * width, maskOf(e3))) return r;
    if (uint32_t r = confirmLanes<L>(store, word, base + 2 * width, maskOf(e2))) return r;
    if (uint32_t r = confirmLanes<L>(store, word, base + width, maskOf(e1))) return r;
    return confirmLanes<L>(store, word, base, maskOf(e0));
}

template <int L>
__attribute__((target("avx2"))) uint32_t scanAvx2(const uint8_t* store, const uint8_t* word, uint32_t start) {
    using Patterns = PatternsAvx2<L>;
    const size_t bytes = static_cast<size_t>(start) * L;
    if (bytes < Patterns::span) return scanSse2<L>(store, word, start);
    size_t base = (bytes - Patterns::span) / L * L;
    const auto stepTop = static_cast<uint32_t>((base + Patterns::stride) / L);
    if (uint32_t r = scanRecords<L>(store, word, stepTop + 1, start)) return r;
    const RepeatedWord<L> repeated(word);
    const Patterns patterns(repeated);
    for (;;) {
        if (uint32_t r = stepAvx2<L>(store, word, base, patterns)) return r;
        if (base < Patterns::stride) break;
        base -= Patterns::stride;
    }
    return base == 0 ? 0 : stepAvx2<L>(store, word, 0, patterns);
}

using LengthKernel = uint32_t (*)(const uint8_t*, const uint8_t*, uint32_t);
constexpr size_t lengthCount = kMaxWordLength - kMinWordLength + 1;

template <size_t... I>
constexpr std::array<LengthKernel, lengthCount> avx2Kernels(std::index_sequence<I...>) {
    return {&scanAvx2<static_cast<int>(I) + kMinWordLength>...};
}

template <size_t... I>
constexpr std::array<LengthKernel, lengthCount> sse2Kernels(std::index_sequence<I...>) {
    return {&scanSse2<static_cast<int>(I) + kMinWordLength>...};
}

constexpr auto avx2ByLength = avx2Kernels(std::make_index_sequence<lengthCount>{});
constexpr auto sse2ByLength = sse2Kernels(std::make_index_sequence<lengthCount>{});

uint32_t dispatch(const std::array<LengthKernel, lengthCount>& kernels, const uint8_t* store, int wordLength,
                  const uint8_t* word, uint32_t start) {
    if (start == 0) return 0;
    if (!isListLength(wordLength)) return findWordPlain(store, wordLength, word, start);
    return kernels[static_cast<size_t>(wordLength - kMinWordLength)](store, word, start);
}

}  // namespace

uint32_t findWordSse2(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) {
    return dispatch(sse2ByLength, store, wordLength, word, start);
}

uint32_t findWordAvx2(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) {
    return dispatch(avx2ByLength, store, wordLength, word, start);
}

bool cpuHasAvx2() { return cpuLevel() == CpuLevel::avx2; }

}  // namespace wordlist::find_word_detail

#endif
