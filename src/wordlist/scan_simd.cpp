// Vector forms of the scan engine: SSE2 (16-byte vectors, every x86-64 CPU),
// AVX2 (32-byte vectors) and AVX-512 (64-byte vectors, mask registers). The loop itself is in scan_simd_body.inc.
#include "wordlist/scan_kernels.h"

#if defined(GRIDFILL_SCAN_X86)

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace wordlist::scan_detail {

namespace {

// Two anchors leave about one random record in 700 of capitals to the full
// check; a third costs more in the loop than it saves there.
constexpr int kMaxAnchors = 2;

// A letter position whose set the vector loop tests directly.
struct Anchor {
    int position = 0;
    ByteSet set;
    int size = 0;
};

struct AnchorPlan {
    bool noneFit = false;  // a position allows no byte at all
    int count = 0;
    // anchors[0..singles) allow one byte each, the next `ranges` a run of
    // consecutive bytes, the rest a set.
    int singles = 0;
    int ranges = 0;
    Anchor anchors[kMaxAnchors];
};

// Sets up to this size are tested in the loop; larger ones pass too many
// bytes to be worth the time and are left to the full check.
constexpr int kLargestAnchorSet = 16;
// Without a byte shuffle (SSE2) a set costs one comparison per member.
constexpr int kLargestCompareSet = 4;

// The members of a set whose high nibble is h, as bits 0..15 by low nibble.
inline uint32_t lowNibbles(const ByteSet& set, int h) {
    return static_cast<uint32_t>(set.bits[static_cast<size_t>(h >> 2)] >> ((h & 3) * 16)) & 0xFFFFu;
}

// Whether a set of `size` > 1 members is every byte from its least to its
// greatest: tested by one subtraction and one comparison.
bool isRange(const ByteSet& set, int size) {
    int top = 3;
    while (set.bits[static_cast<size_t>(top)] == 0) --top;
    const int greatest = top * 64 + 63 - __builtin_clzll(set.bits[static_cast<size_t>(top)]);
    return greatest - set.only() + 1 == size;
}

int distinctHighNibbles(const ByteSet& set) {
    int count = 0;
    for (int h = 0; h < 16; ++h) count += lowNibbles(set, h) != 0;
    return count;
}

// A set as two 16-entry tables, for the byte-shuffle forms: the high nibble
// of a byte picks a bit (one of at most eight high nibbles the set's members
// have), the low nibble the members' bits with that low nibble; a byte is in
// the set when the two meet.
struct NibbleTables {
    alignas(16) uint8_t low[16] = {};
    alignas(16) uint8_t high[16] = {};
};

void nibbleTablesOf(const ByteSet& set, NibbleTables& tables) {
    int nextBit = 0;
    for (int h = 0; h < 16; ++h) {
        uint32_t members = lowNibbles(set, h);
        if (members == 0) continue;
        tables.high[h] = static_cast<uint8_t>(1u << nextBit++);
        for (; members != 0; members &= members - 1) {
            const int l = __builtin_ctz(members);
            tables.low[l] = static_cast<uint8_t>(tables.low[l] | tables.high[h]);
        }
    }
}

// How common a letter is in words, least first, so that the rarest become
// anchors: capitals by their usual order in English text (E the most
// common), the other letters rarer still.
int rarity(uint8_t letter) {
    static constexpr char kCommonFirst[] = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
    static constexpr auto kRank = [] {
        std::array<uint8_t, 256> rank{};
        rank.fill(0);
        for (int i = 0; kCommonFirst[i] != 0; ++i) {
            rank[static_cast<uint8_t>(kCommonFirst[i])] = static_cast<uint8_t>(26 - i);
        }
        return rank;
    }();
    return kRank[letter];
}

// The positions that narrow the records most: the rarest one-byte positions
// first, then the smallest sets, at most kMaxAnchors of them.
AnchorPlan planAnchors(const FixedPattern& pattern, const int* sizes, bool nibbleSets) {
    AnchorPlan plan;
    // The best kMaxAnchors by key so far, earlier positions first among equals.
    int best[kMaxAnchors];
    int keys[kMaxAnchors];
    int count = 0;
    for (int k = 0; k < pattern.length; ++k) {
        const ByteSet& set = pattern.positions[k];
        const int size = sizes[k];
        if (size == 0) {
            plan.noneFit = true;
            return plan;
        }
        const bool range = size > 1 && size <= kLargestAnchorSet && isRange(set, size);
        if (size > 1 && !range &&
            (size > kLargestAnchorSet || (nibbleSets ? distinctHighNibbles(set) > 8 : size > kLargestCompareSet))) {
            continue;
        }
        // Small sets after every single byte, and a run before a set of its
        // size, since it costs two operations where a set costs several.
        const int key = size == 1 ? rarity(set.only()) : 100 + 2 * size + (range ? 0 : 1);
        if (count == kMaxAnchors && keys[count - 1] <= key) continue;
        int at = count < kMaxAnchors ? count++ : count - 1;
        for (; at > 0 && keys[at - 1] > key; --at) {
            best[at] = best[at - 1];
            keys[at] = keys[at - 1];
        }
        best[at] = k;
        keys[at] = key;
    }
    plan.count = count;
    // Singles, then runs, then sets: the loop tests them in that order.
    int placed = 0;
    for (int kind = 0; kind < 3; ++kind) {
        for (int j = 0; j < count; ++j) {
            const int size = sizes[best[j]];
            const ByteSet& set = pattern.positions[best[j]];
            const int kindOf = size == 1 ? 0 : isRange(set, size) ? 1 : 2;
            if (kindOf != kind) continue;
            plan.anchors[placed++] = Anchor{best[j], set, size};
            if (kind == 0) ++plan.singles;
            if (kind == 1) ++plan.ranges;
        }
    }
    return plan;
}

}  // namespace

// ---- SSE2 ----
namespace sse2 {
namespace {

using V = __m128i;
using Keep = V;
constexpr size_t kWidth = 16;
constexpr bool kNibbleSets = false;
#define SCAN_TARGET

inline V load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const V*>(at)); }
inline Keep markerOf(const uint8_t* at) { return load(at); }
inline V splat(uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
inline V equal(V a, V b) { return _mm_cmpeq_epi8(a, b); }
inline V both(V a, V b) { return _mm_and_si128(a, b); }
inline V inRange(V bytes, V offset, V bound) { return _mm_cmpgt_epi8(bound, _mm_add_epi8(bytes, offset)); }
inline V select(Keep where, V a, V b) { return _mm_or_si128(_mm_and_si128(where, a), _mm_andnot_si128(where, b)); }
inline V lowestBytes(V a, V b) { return _mm_min_epu8(a, b); }
inline V highestBytes(V a, V b) { return _mm_max_epu8(a, b); }
inline V either(V a, V b) { return _mm_or_si128(a, b); }
inline bool isZero(V a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF; }
inline uint64_t maskOf(V a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
inline int setSize(const ByteSet& set) { return set.size(); }
// Fits tallied in byte lanes, added up once a block: one subtraction a vector
// in place of a byte mask and a count.
constexpr bool kTallyInLanes = true;
inline V tallyBytes(V tally, V a, V b) { return _mm_sub_epi8(tally, _mm_cmpeq_epi8(a, b)); }
// Both bytes of each equal 16-bit lane, so a pair counts twice.
inline V tallyPairs(V tally, V a, V b) { return _mm_sub_epi8(tally, _mm_cmpeq_epi16(a, b)); }
inline V distanceAbove(V bytes, V base) { return _mm_sub_epi8(bytes, base); }
inline uint64_t tallySum(V tally) {
    const V sums = _mm_sad_epu8(tally, _mm_setzero_si128());
    return static_cast<uint64_t>(_mm_cvtsi128_si64(sums)) + static_cast<uint64_t>(_mm_extract_epi16(sums, 4));
}
// No popcount instruction in the baseline set; masks here are 16 bits.
inline int popcount(uint64_t x) {
    x = x - ((x >> 1) & 0x5555u);
    x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
    x = (x + (x >> 4)) & 0x0F0Fu;
    return static_cast<int>((x + (x >> 8)) & 0x1Fu);
}

struct Prepared {
    V byte;
    V members[kLargestCompareSet];
    int memberCount;
};

inline Prepared prepare(const Anchor& anchor) {
    Prepared p{};
    p.byte = splat(anchor.set.only());
    p.memberCount = 0;
    if (anchor.size == 1) return p;
    for (int w = 0; w < 4 && p.memberCount < kLargestCompareSet; ++w) {
        for (uint64_t bits = anchor.set.bits[static_cast<size_t>(w)]; bits != 0 && p.memberCount < kLargestCompareSet;
             bits &= bits - 1) {
            p.members[p.memberCount++] = splat(static_cast<uint8_t>(w * 64 + __builtin_ctzll(bits)));
        }
    }
    return p;
}

inline V keepInSet(V bytes, const Prepared& p, V keep) {
    V in = equal(bytes, p.members[0]);
    for (int i = 1; i < p.memberCount; ++i) in = either(in, equal(bytes, p.members[i]));
    return both(keep, in);
}

// Two sets of a two-letter pattern need the byte shuffle: the steps count them.
inline uint32_t countTwoSets(const uint8_t*, const ByteSet&, const ByteSet&, uint32_t, uint32_t*) { return 0; }

#include "wordlist/scan_simd_body.inc"

#undef SCAN_TARGET

}  // namespace
}  // namespace sse2

// ---- AVX2 ----
namespace avx2 {
namespace {

using V = __m256i;
using Keep = V;
constexpr size_t kWidth = 32;
constexpr bool kNibbleSets = true;
#define SCAN_TARGET __attribute__((target("avx2,popcnt")))

SCAN_TARGET inline V load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const V*>(at)); }
SCAN_TARGET inline Keep markerOf(const uint8_t* at) { return load(at); }
SCAN_TARGET inline V splat(uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
SCAN_TARGET inline V equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
SCAN_TARGET inline V both(V a, V b) { return _mm256_and_si256(a, b); }
SCAN_TARGET inline V inRange(V bytes, V offset, V bound) {
    return _mm256_cmpgt_epi8(bound, _mm256_add_epi8(bytes, offset));
}
SCAN_TARGET inline V select(Keep where, V a, V b) { return _mm256_blendv_epi8(b, a, where); }
SCAN_TARGET inline V lowestBytes(V a, V b) { return _mm256_min_epu8(a, b); }
SCAN_TARGET inline V highestBytes(V a, V b) { return _mm256_max_epu8(a, b); }
SCAN_TARGET inline V either(V a, V b) { return _mm256_or_si256(a, b); }
SCAN_TARGET inline bool isZero(V a) { return _mm256_testz_si256(a, a) != 0; }
SCAN_TARGET inline uint64_t maskOf(V a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }
SCAN_TARGET inline int popcount(uint64_t x) { return __builtin_popcountll(x); }
constexpr bool kTallyInLanes = true;
SCAN_TARGET inline V tallyBytes(V tally, V a, V b) { return _mm256_sub_epi8(tally, _mm256_cmpeq_epi8(a, b)); }
SCAN_TARGET inline V tallyPairs(V tally, V a, V b) { return _mm256_sub_epi8(tally, _mm256_cmpeq_epi16(a, b)); }
SCAN_TARGET inline V distanceAbove(V bytes, V base) { return _mm256_sub_epi8(bytes, base); }
SCAN_TARGET inline uint64_t tallySum(V tally) {
    const V sums = _mm256_sad_epu8(tally, _mm256_setzero_si256());
    const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    return static_cast<uint64_t>(_mm_cvtsi128_si64(half)) + static_cast<uint64_t>(_mm_extract_epi64(half, 1));
}
SCAN_TARGET inline int setSize(const ByteSet& set) {
    return __builtin_popcountll(set.bits[0]) + __builtin_popcountll(set.bits[1]) + __builtin_popcountll(set.bits[2]) +
           __builtin_popcountll(set.bits[3]);
}

// A set's nibble tables, each in every 16-byte lane.
struct Prepared {
    V byte;
    V low;
    V high;
};

SCAN_TARGET inline Prepared prepare(const Anchor& anchor) {
    Prepared p;
    p.byte = splat(anchor.set.only());
    if (anchor.size == 1) return p;
    NibbleTables tables;
    nibbleTablesOf(anchor.set, tables);
    const uint8_t* low = tables.low;
    const uint8_t* high = tables.high;
    p.low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low)));
    p.high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high)));
    return p;
}

SCAN_TARGET inline V keepInSet(V bytes, const Prepared& p, V keep) {
    const V nibble = _mm256_set1_epi8(0x0F);
    const V lowBits = _mm256_shuffle_epi8(p.low, _mm256_and_si256(bytes, nibble));
    const V highBits = _mm256_shuffle_epi8(p.high, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    const V outside = _mm256_cmpeq_epi8(_mm256_and_si256(lowBits, highBits), _mm256_setzero_si256());
    return _mm256_andnot_si256(outside, keep);
}

// Two-letter records whose two positions each allow a set, counted: every
// byte is looked up in one pair of nibble tables holding both sets, a bit
// for each set and high nibble its members have, and the bits of its
// position kept. Exact for any bytes, so no block is checked; none counted
// where the two sets have more than eight high nibbles between them.
SCAN_TARGET inline uint32_t countTwoSets(const uint8_t* store, const ByteSet& first, const ByteSet& second,
                                         uint32_t n, uint32_t* counter) {
    alignas(16) uint8_t low[16] = {};
    alignas(16) uint8_t high[16] = {};
    uint8_t positionBits[2] = {0, 0};
    int nextBit = 0;
    const ByteSet* const sets[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        for (int h = 0; h < 16; ++h) {
            uint32_t members = lowNibbles(*sets[k], h);
            if (members == 0) continue;
            if (nextBit == 8) return 0;
            const auto bit = static_cast<uint8_t>(1u << nextBit++);
            high[h] = static_cast<uint8_t>(high[h] | bit);
            positionBits[k] = static_cast<uint8_t>(positionBits[k] | bit);
            for (; members != 0; members &= members - 1) {
                const int l = __builtin_ctz(members);
                low[l] = static_cast<uint8_t>(low[l] | bit);
            }
        }
    }
    const V tableLow = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(low)));
    const V tableHigh = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(high)));
    alignas(32) uint8_t lanes[kWidth];
    for (size_t t = 0; t < kWidth; ++t) lanes[t] = positionBits[t % 2];
    const V positions = load(lanes);
    const V nibble = splat(0x0F);
    const V zero = _mm256_setzero_si256();
    // All ones in the two bytes of each record that fits: both of its
    // bytes meet their position's bits.
    auto fits = [&](V b) SCAN_TARGET {
        const V lo = _mm256_and_si256(b, nibble);
        const V hi = _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble);
        const V bits = _mm256_and_si256(
            _mm256_and_si256(_mm256_shuffle_epi8(tableLow, lo), _mm256_shuffle_epi8(tableHigh, hi)), positions);
        return _mm256_cmpeq_epi16(_mm256_cmpeq_epi8(bits, zero), zero);
    };
    // Two bits of a byte mask for each fitting record.
    auto fitsIn = [&](const uint8_t* at) SCAN_TARGET { return maskOf(fits(load(at))); };
    const size_t bytes = static_cast<size_t>(n) * 2;
    uint64_t halves = 0;  // fitting records, twice each
    size_t at = 0;
    // Loads on vector boundaries from the first one on, the bytes before it
    // as one vector, as the other two-letter counts take them.
    const size_t skew = (0 - reinterpret_cast<uintptr_t>(store)) & (kWidth - 1);
    if (skew % 2 == 0) {
        halves += static_cast<uint64_t>(popcount(fitsIn(store) & ((uint64_t{1} << skew) - 1)));
        at = skew;
    }
    // Blocks of whole turns of four vectors, each with its own tally: a
    // lane gains at most one a turn, and a block holds fewer than 256.
    constexpr size_t kTurn = 4 * kWidth;
    constexpr size_t kBlockTurns = 64;
    while (at + kTurn <= bytes) {
        const size_t turns = std::min((bytes - at) / kTurn, kBlockTurns);
        V t0 = zero, t1 = zero, t2 = zero, t3 = zero;
        const uint8_t* from = store + at;
        for (const uint8_t* const stop = from + turns * kTurn; from != stop; from += kTurn) {
            t0 = _mm256_sub_epi8(t0, fits(load(from)));
            t1 = _mm256_sub_epi8(t1, fits(load(from + kWidth)));
            t2 = _mm256_sub_epi8(t2, fits(load(from + 2 * kWidth)));
            t3 = _mm256_sub_epi8(t3, fits(load(from + 3 * kWidth)));
            // Each in its own register from one turn to the next.
            asm("" : "+x"(t0), "+x"(t1), "+x"(t2), "+x"(t3));
        }
        halves += tallySum(t0) + tallySum(t1) + tallySum(t2) + tallySum(t3);
        at += turns * kTurn;
    }
    for (; at + kWidth <= bytes; at += kWidth) halves += static_cast<uint64_t>(popcount(fitsIn(store + at)));
    if (at < bytes) {
        // The last vector ends with the store; its lanes below `at` are counted.
        const size_t last = bytes - kWidth;
        halves += static_cast<uint64_t>(popcount(fitsIn(store + last) & (((uint64_t{1} << kWidth) - 1) << (at - last))));
    }
    *counter += static_cast<uint32_t>(halves / 2);
    return n;
}

#include "wordlist/scan_simd_body.inc"

#undef SCAN_TARGET

}  // namespace
}  // namespace avx2

// ---- AVX-512 ----
// 64-byte vectors; what a step keeps is a mask register, one bit per byte.
namespace avx512 {
namespace {

using V = __m512i;
using Keep = __mmask64;
constexpr size_t kWidth = 64;
constexpr bool kNibbleSets = true;
#define SCAN_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,popcnt")))

SCAN_TARGET inline V load(const uint8_t* at) { return _mm512_loadu_si512(at); }
SCAN_TARGET inline Keep markerOf(const uint8_t* at) { return _mm512_movepi8_mask(load(at)); }
SCAN_TARGET inline V splat(uint8_t b) { return _mm512_set1_epi8(static_cast<char>(b)); }
SCAN_TARGET inline Keep equal(V a, V b) { return _mm512_cmpeq_epi8_mask(a, b); }
SCAN_TARGET inline Keep both(Keep a, Keep b) { return _kand_mask64(a, b); }
SCAN_TARGET inline Keep inRange(V bytes, V offset, V bound) {
    return _mm512_cmpgt_epi8_mask(bound, _mm512_add_epi8(bytes, offset));
}
SCAN_TARGET inline V select(Keep where, V a, V b) { return _mm512_mask_blend_epi8(where, b, a); }
SCAN_TARGET inline V lowestBytes(V a, V b) { return _mm512_min_epu8(a, b); }
SCAN_TARGET inline V highestBytes(V a, V b) { return _mm512_max_epu8(a, b); }
SCAN_TARGET inline Keep either(Keep a, Keep b) { return _kor_mask64(a, b); }
SCAN_TARGET inline bool isZero(Keep a) { return _kortestz_mask64_u8(a, a) != 0; }
SCAN_TARGET inline uint64_t maskOf(Keep a) { return _cvtmask64_u64(a); }
SCAN_TARGET inline int popcount(uint64_t x) { return __builtin_popcountll(x); }
// A mask register is counted in one instruction: the fits are not tallied in
// lanes. The tallies are here for the shared loop to compile, never called.
constexpr bool kTallyInLanes = false;
[[maybe_unused]] SCAN_TARGET inline V tallyBytes(V tally, V a, V b) {
    return _mm512_mask_add_epi8(tally, _mm512_cmpeq_epi8_mask(a, b), tally, splat(1));
}
[[maybe_unused]] SCAN_TARGET inline V tallyPairs(V tally, V a, V b) {
    return _mm512_mask_add_epi16(tally, _mm512_cmpeq_epi16_mask(a, b), tally, _mm512_set1_epi16(0x0101));
}
SCAN_TARGET inline V distanceAbove(V bytes, V base) { return _mm512_sub_epi8(bytes, base); }
[[maybe_unused]] SCAN_TARGET inline uint64_t tallySum(V tally) {
    return static_cast<uint64_t>(_mm512_reduce_add_epi64(_mm512_sad_epu8(tally, _mm512_setzero_si512())));
}
SCAN_TARGET inline int setSize(const ByteSet& set) {
    return __builtin_popcountll(set.bits[0]) + __builtin_popcountll(set.bits[1]) + __builtin_popcountll(set.bits[2]) +
           __builtin_popcountll(set.bits[3]);
}

// A set's nibble tables, each in every 16-byte lane, as for AVX2.
struct Prepared {
    V byte;
    V low;
    V high;
};

SCAN_TARGET inline Prepared prepare(const Anchor& anchor) {
    Prepared p;
    p.byte = splat(anchor.set.only());
    if (anchor.size == 1) return p;
    NibbleTables tables;
    nibbleTablesOf(anchor.set, tables);
    const uint8_t* low = tables.low;
    const uint8_t* high = tables.high;
    // The byte shuffle looks up within each 16-byte quarter: the tables four times.
    p.low = _mm512_maskz_broadcast_i32x4(~__mmask16{0}, _mm_load_si128(reinterpret_cast<const __m128i*>(low)));
    p.high = _mm512_maskz_broadcast_i32x4(~__mmask16{0}, _mm_load_si128(reinterpret_cast<const __m128i*>(high)));
    return p;
}

SCAN_TARGET inline Keep keepInSet(V bytes, const Prepared& p, Keep keep) {
    const V nibble = _mm512_set1_epi8(0x0F);
    const V lowBits = _mm512_shuffle_epi8(p.low, _mm512_and_si512(bytes, nibble));
    const V highBits = _mm512_shuffle_epi8(p.high, _mm512_and_si512(_mm512_srli_epi16(bytes, 4), nibble));
    return _mm512_mask_test_epi8_mask(keep, lowBits, highBits);
}

// Two sets of a two-letter pattern are left to the steps, whose kept bytes
// are mask registers here.
inline uint32_t countTwoSets(const uint8_t*, const ByteSet&, const ByteSet&, uint32_t, uint32_t*) { return 0; }

#include "wordlist/scan_simd_body.inc"

// ---- Two-letter words: one load per vector ----
// A 64-byte vector on an even byte of the store holds 32 whole records, so
// each of its bytes is tested against its own position's set (even bytes
// the first letter, odd bytes the second) and a record fits where both of
// its bytes do: nothing is read twice and nothing is left to a second check.

// What one position allows, tested on every byte of a vector: one byte, or
// a set by its nibble tables.
template <bool Single>
SCAN_TARGET inline Keep allowed(V bytes, const Prepared& p) {
    if constexpr (Single) {
        return equal(bytes, p.byte);
    } else {
        return keepInSet(bytes, p, ~Keep{0});
    }
}

// The records starting at the even bytes of `valid` of the vector at `at`
// that fit.
template <bool Single0, bool Single1>
SCAN_TARGET inline uint64_t twoLetterFits(const uint8_t* at, uint64_t valid, const Prepared& p0, const Prepared& p1) {
    const V bytes = _mm512_maskz_loadu_epi8(valid, at);
    const uint64_t first = maskOf(allowed<Single0>(bytes, p0));
    const uint64_t second = maskOf(allowed<Single1>(bytes, p1));
    return first & (second >> 1) & valid & 0x5555555555555555ull;
}

// The fits of the vector at byte `offset`, highest first. False when the
// visitor asked to stop.
SCAN_TARGET inline bool visitFits(uint64_t fits, size_t offset, RecordVisitor visit, void* context) {
    while (fits != 0) {
        const int bit = 63 - __builtin_clzll(fits);
        fits &= ~(uint64_t{1} << bit);
        if (!visit(context, static_cast<uint32_t>((offset + static_cast<size_t>(bit)) / 2 + 1))) return false;
    }
    return true;
}

// Vectors on 64-byte boundaries: a part one at the top, whole ones, and a
// part one below `first`; the part ones load only the store's bytes.
template <bool Single0, bool Single1>
SCAN_TARGET void twoLetterVectors(const uint8_t* store, size_t bytes, size_t first, const Prepared& prepared0,
                                  const Prepared& prepared1, RecordVisitor visit, void* context) {
    const Prepared p0 = prepared0, p1 = prepared1;
    const size_t whole = (bytes - first) / 64;
    const size_t top = first + whole * 64;
    const uint64_t topValid = top < bytes ? (uint64_t{1} << (bytes - top)) - 1 : 0;
    // The bytes from the store's first, in the vector that begins before it.
    const uint64_t headValid = first > 0 ? ~uint64_t{0} << (64 - first) : 0;
    if (visit == nullptr) {
        uint64_t count = 0;
        if (topValid != 0) count += __builtin_popcountll(twoLetterFits<Single0, Single1>(store + top, topValid, p0, p1));
        for (const uint8_t* at = store + top; at != store + first;) {
            at -= 64;
            count += __builtin_popcountll(twoLetterFits<Single0, Single1>(at, ~uint64_t{0}, p0, p1));
        }
        if (first > 0) {
            count += __builtin_popcountll(twoLetterFits<Single0, Single1>(store + first - 64, headValid, p0, p1));
        }
        *static_cast<uint32_t*>(context) += static_cast<uint32_t>(count);
        return;
    }
    if (topValid != 0 &&
        !visitFits(twoLetterFits<Single0, Single1>(store + top, topValid, p0, p1), top, visit, context)) {
        return;
    }
    for (size_t offset = top; offset != first;) {
        offset -= 64;
        if (!visitFits(twoLetterFits<Single0, Single1>(store + offset, ~uint64_t{0}, p0, p1), offset, visit, context)) {
            return;
        }
    }
    if (first > 0) {
        // The vector before `first` begins 64 - first bytes before the store.
        const uint64_t fits = twoLetterFits<Single0, Single1>(store + first - 64, headValid, p0, p1) >> (64 - first);
        visitFits(fits, 0, visit, context);
    }
}

// Whether the two-letter form took the scan: not for a store at an odd
// address (its records do not lie on even bytes of a vector), nor for sets
// the nibble tables cannot hold.
SCAN_TARGET bool scanTwoLetters(const uint8_t* store, const FixedPattern& pattern, uint32_t start,
                                RecordVisitor visit, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(store);
    if (pattern.length != 2 || address % 2 != 0 || start < 64) return false;
    Prepared prepared[2];
    bool single[2];
    for (int k = 0; k < 2; ++k) {
        const ByteSet& set = pattern.positions[k];
        const int size = setSize(set);
        if (size == 0) return true;  // nothing fits
        if (size > 1 && distinctHighNibbles(set) > 8) return false;
        single[k] = size == 1;
        prepared[k] = prepare(Anchor{k, set, size});
    }
    const size_t bytes = static_cast<size_t>(start) * 2;
    const size_t first = (64 - address % 64) % 64;
    using Form = void (*)(const uint8_t*, size_t, size_t, const Prepared&, const Prepared&, RecordVisitor, void*);
    static constexpr Form forms[2][2] = {{&twoLetterVectors<false, false>, &twoLetterVectors<false, true>},
                                         {&twoLetterVectors<true, false>, &twoLetterVectors<true, true>}};
    forms[single[0]][single[1]](store, bytes, first, prepared[0], prepared[1], visit, context);
    return true;
}

#undef SCAN_TARGET

}  // namespace
}  // namespace avx512

void scanSse2(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
              void* context) {
    sse2::scanWith(store, pattern, start, visit, context);
}

void scanAvx2(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
              void* context) {
    avx2::scanWith(store, pattern, start, visit, context);
}

void scanAvx512(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
                void* context) {
    if (avx512::scanTwoLetters(store, pattern, start, visit, context)) return;
    // The 64-byte loop pays where its set lookups cover twice the bytes; with
    // letters alone its anchor loads, which always straddle two cache lines,
    // cost more than AVX2's.
    bool smallSet = false;
    for (int k = 0; k < pattern.length && !smallSet; ++k) {
        const int size = pattern.positions[k].size();
        smallSet = size > 1 && size <= kLargestAnchorSet;
    }
    if (smallSet) {
        avx512::scanWith(store, pattern, start, visit, context);
    } else {
        avx2::scanWith(store, pattern, start, visit, context);
    }
}

}  // namespace wordlist::scan_detail

#endif
