// Vector forms of findWord: SSE2 (16-byte vectors, every x86-64 CPU), AVX2
// (32 bytes) and AVX-512 (64 bytes, with VBMI's byte permutation). The loop itself is in
// find_word_simd_body.inc, written once for every width.
#include "wordlist/find_word_kernels.h"
#include "wordlist/scan.h"

#if defined(GRIDFILL_FIND_WORD_X86)

#include <immintrin.h>

#include <array>
#include <cstring>
#include <numeric>
#include <utility>

#include "wordlist/limits.h"

namespace wordlist::find_word_detail {

namespace {

// Too few records for one step: record by record.
template <int L>
inline uint32_t recordByRecord(const uint8_t* store, const uint8_t* word, uint32_t first, uint32_t last) {
    for (uint32_t record = last; record >= first; --record) {
        if (std::memcmp(store + static_cast<size_t>(record - 1) * L, word, L) == 0) return record;
    }
    return 0;
}

// kPositions<L>[t] = t % L, so that the kWidth entries from k are the letter
// positions of a vector that begins at letter position k.
template <int L>
constexpr auto kPositions = [] {
    std::array<uint8_t, 64 + kMaxWordLength> positions{};
    for (size_t t = 0; t < positions.size(); ++t) positions[t] = static_cast<uint8_t>(t % L);
    return positions;
}();

using LengthKernel = uint32_t (*)(const uint8_t*, const uint8_t*, uint32_t);
constexpr size_t kLengthCount = kMaxWordLength - kMinWordLength + 1;

}  // namespace

// ---- SSE2 ----
namespace sse2 {
namespace {

using V = __m128i;
constexpr size_t kWidth = 16;
// A movemask: one bit per byte.
template <size_t LaneBytes>
constexpr size_t kMaskBytesFor = 1;
#define FIND_TARGET

inline V load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const V*>(at)); }

template <size_t LaneBytes>
inline V equalLanes(V bytes, V pattern) {
    return LaneBytes == 2 ? _mm_cmpeq_epi16(bytes, pattern) : _mm_cmpeq_epi32(bytes, pattern);
}
inline uint32_t maskOf(V equal) { return static_cast<uint32_t>(_mm_movemask_epi8(equal)); }
inline V orLanes(V a, V b) { return _mm_or_si128(a, b); }
inline bool anyLane(V equal) { return maskOf(equal) != 0; }
// No byte permutation across the vector: aligned steps would need a table of
// patterns, a load per vector, more than the split loads of steps on record
// starts cost.
constexpr bool kAlignedSteps = false;
[[maybe_unused]] inline V rotate(V pattern, V) { return pattern; }
[[maybe_unused]] inline V loadWord(const uint8_t* word, size_t) { return load(word); }

#include "wordlist/find_word_simd_body.inc"

#undef FIND_TARGET

}  // namespace
}  // namespace sse2

// ---- AVX2 ----
namespace avx2 {
namespace {

using V = __m256i;
constexpr size_t kWidth = 32;
template <size_t LaneBytes>
constexpr size_t kMaskBytesFor = 1;
#define FIND_TARGET __attribute__((target("avx2")))

FIND_TARGET inline V load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const V*>(at)); }

template <size_t LaneBytes>
FIND_TARGET inline V equalLanes(V bytes, V pattern) {
    return LaneBytes == 2 ? _mm256_cmpeq_epi16(bytes, pattern) : _mm256_cmpeq_epi32(bytes, pattern);
}
FIND_TARGET inline uint32_t maskOf(V equal) { return static_cast<uint32_t>(_mm256_movemask_epi8(equal)); }
FIND_TARGET inline V orLanes(V a, V b) { return _mm256_or_si256(a, b); }
FIND_TARGET inline bool anyLane(V equal) { return _mm256_testz_si256(equal, equal) == 0; }
// A byte shuffle works within 16-byte halves only: steps on record starts.
constexpr bool kAlignedSteps = false;
[[maybe_unused]] FIND_TARGET inline V rotate(V pattern, V) { return pattern; }
[[maybe_unused]] FIND_TARGET inline V loadWord(const uint8_t* word, size_t) { return load(word); }

#include "wordlist/find_word_simd_body.inc"

#undef FIND_TARGET

}  // namespace
}  // namespace avx2

// ---- AVX-512BW ----
namespace avx512 {
namespace {

using V = __m512i;
constexpr size_t kWidth = 64;
#define FIND_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vbmi")))

FIND_TARGET inline V load(const uint8_t* at) { return _mm512_loadu_si512(at); }

// One bit per lane: 32 two-byte or 16 four-byte lanes.
template <size_t LaneBytes>
constexpr size_t kMaskBytesFor = LaneBytes;

template <size_t LaneBytes>
FIND_TARGET inline auto equalLanes(V bytes, V pattern) {
    if constexpr (LaneBytes == 2) {
        return _mm512_cmpeq_epi16_mask(bytes, pattern);
    } else {
        return _mm512_cmpeq_epi32_mask(bytes, pattern);
    }
}
// The masks stay in mask registers until a step has an equal lane.
FIND_TARGET inline uint32_t maskOf(__mmask32 equal) { return _cvtmask32_u32(equal); }
FIND_TARGET inline uint32_t maskOf(__mmask16 equal) { return _cvtmask16_u32(equal); }
FIND_TARGET inline __mmask32 orLanes(__mmask32 a, __mmask32 b) { return _kor_mask32(a, b); }
FIND_TARGET inline __mmask16 orLanes(__mmask16 a, __mmask16 b) { return _kor_mask16(a, b); }
FIND_TARGET inline bool anyLane(__mmask32 equal) { return _kortestz_mask32_u8(equal, equal) == 0; }
FIND_TARGET inline bool anyLane(__mmask16 equal) { return _kortestz_mask16_u8(equal, equal) == 0; }
// A step's patterns from the step above's by one byte permutation each, so
// that the loop reads nothing but the list.
constexpr bool kAlignedSteps = true;
FIND_TARGET inline V rotate(V pattern, V from) { return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, from, pattern); }
// The word's bytes and nothing past them.
FIND_TARGET inline V loadWord(const uint8_t* word, size_t length) {
    return _mm512_maskz_loadu_epi8((__mmask64{1} << length) - 1, word);
}

#include "wordlist/find_word_simd_body.inc"

#undef FIND_TARGET

}  // namespace
}  // namespace avx512

namespace {

uint32_t dispatch(const std::array<LengthKernel, kLengthCount>& kernels, const uint8_t* store, int wordLength,
                  const uint8_t* word, uint32_t start) {
    if (start == 0) return 0;
    if (!isListLength(wordLength)) return findWordPlain(store, wordLength, word, start);
    return kernels[static_cast<size_t>(wordLength - kMinWordLength)](store, word, start);
}

}  // namespace

uint32_t findWordSse2(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) {
    return dispatch(sse2::byLength, store, wordLength, word, start);
}

uint32_t findWordAvx2(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) {
    return dispatch(avx2::byLength, store, wordLength, word, start);
}

uint32_t findWordAvx512(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) {
    return dispatch(avx512::byLength, store, wordLength, word, start);
}

bool cpuHasAvx2() { return cpuLevel() == CpuLevel::avx2; }

bool cpuHasAvx512() { return wordlist::cpuHasAvx512(); }

}  // namespace wordlist::find_word_detail

#endif
