// Vector forms of the scan engine: SSE2 (16-byte vectors, every x86-64 CPU)
// and AVX2 (32-byte vectors). The loop itself is in scan_simd_body.inc.
#include "wordlist/scan_kernels.h"

#if defined(GRIDFILL_SCAN_X86)

#include <immintrin.h>

#include <algorithm>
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
    int singles = 0;  // anchors[0..singles) allow one byte each, the rest a set
    Anchor anchors[kMaxAnchors];
};

// Sets up to this size are tested in the loop; larger ones pass too many
// bytes to be worth the time and are left to the full check.
constexpr int kLargestAnchorSet = 16;
// Without a byte shuffle (SSE2) a set costs one comparison per member.
constexpr int kLargestCompareSet = 4;

int distinctHighNibbles(const ByteSet& set) {
    int count = 0;
    for (int h = 0; h < 16; ++h) {
        bool used = false;
        for (int l = 0; l < 16 && !used; ++l) used = set.has(static_cast<uint8_t>(h * 16 + l));
        count += used;
    }
    return count;
}

// How rare a letter is in words, so that the rarest become anchors: capitals
// by their usual order in English text, the other letters rarer still.
int rarity(uint8_t letter) {
    static constexpr char kCommonFirst[] = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
    for (int i = 0; kCommonFirst[i] != 0; ++i) {
        if (kCommonFirst[i] == letter) return i;
    }
    return 26;
}

// The positions that narrow the records most: the rarest one-byte positions
// first, then the smallest sets, at most kMaxAnchors of them.
AnchorPlan planAnchors(const FixedPattern& pattern, bool nibbleSets) {
    AnchorPlan plan;
    Anchor candidates[kMaxWordLength];
    int keys[kMaxWordLength];
    int candidateCount = 0;
    for (int k = 0; k < pattern.length; ++k) {
        const ByteSet& set = pattern.positions[k];
        const int size = set.size();
        if (size == 0) {
            plan.noneFit = true;
            return plan;
        }
        if (size > 1 && (size > kLargestAnchorSet ||
                         (nibbleSets ? distinctHighNibbles(set) > 8 : size > kLargestCompareSet))) {
            continue;
        }
        // Insertion by key: small sets after every single byte.
        const int key = size == 1 ? rarity(set.only()) : 100 + size;
        int at = candidateCount++;
        for (; at > 0 && keys[at - 1] > key; --at) {
            candidates[at] = candidates[at - 1];
            keys[at] = keys[at - 1];
        }
        candidates[at] = Anchor{k, set, size};
        keys[at] = key;
    }
    plan.count = std::min(candidateCount, kMaxAnchors);
    for (int j = 0; j < plan.count; ++j) {
        plan.anchors[j] = candidates[j];
        if (candidates[j].size == 1) ++plan.singles;
    }
    return plan;
}

}  // namespace

// ---- SSE2 ----
namespace sse2 {
namespace {

using V = __m128i;
constexpr size_t kWidth = 16;
constexpr bool kNibbleSets = false;
#define SCAN_TARGET

inline V load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const V*>(at)); }
inline V splat(uint8_t b) { return _mm_set1_epi8(static_cast<char>(b)); }
inline V equal(V a, V b) { return _mm_cmpeq_epi8(a, b); }
inline V both(V a, V b) { return _mm_and_si128(a, b); }
inline V either(V a, V b) { return _mm_or_si128(a, b); }
inline bool isZero(V a) { return _mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_setzero_si128())) == 0xFFFF; }
inline uint32_t maskOf(V a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }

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
    for (int b = 0; b < 256 && p.memberCount < kLargestCompareSet; ++b) {
        if (anchor.set.has(static_cast<uint8_t>(b))) p.members[p.memberCount++] = splat(static_cast<uint8_t>(b));
    }
    return p;
}

inline V keepInSet(V bytes, const Prepared& p, V keep) {
    V in = equal(bytes, p.members[0]);
    for (int i = 1; i < p.memberCount; ++i) in = either(in, equal(bytes, p.members[i]));
    return both(keep, in);
}

#include "wordlist/scan_simd_body.inc"

#undef SCAN_TARGET

}  // namespace
}  // namespace sse2

// ---- AVX2 ----
namespace avx2 {
namespace {

using V = __m256i;
constexpr size_t kWidth = 32;
constexpr bool kNibbleSets = true;
#define SCAN_TARGET __attribute__((target("avx2")))

SCAN_TARGET inline V load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const V*>(at)); }
SCAN_TARGET inline V splat(uint8_t b) { return _mm256_set1_epi8(static_cast<char>(b)); }
SCAN_TARGET inline V equal(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
SCAN_TARGET inline V both(V a, V b) { return _mm256_and_si256(a, b); }
SCAN_TARGET inline V either(V a, V b) { return _mm256_or_si256(a, b); }
SCAN_TARGET inline bool isZero(V a) { return _mm256_testz_si256(a, a) != 0; }
SCAN_TARGET inline uint32_t maskOf(V a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }

// A set as two 16-entry tables: the high nibble of a byte picks a bit (one of
// at most eight high nibbles the set's members have), the low nibble the
// members' bits with that low nibble; a byte is in the set when they meet.
struct Prepared {
    V byte;
    V low;
    V high;
};

SCAN_TARGET inline Prepared prepare(const Anchor& anchor) {
    Prepared p;
    p.byte = splat(anchor.set.only());
    if (anchor.size == 1) return p;
    alignas(16) uint8_t low[16] = {};
    alignas(16) uint8_t high[16] = {};
    int nextBit = 0;
    for (int h = 0; h < 16; ++h) {
        bool used = false;
        for (int l = 0; l < 16; ++l) {
            if (anchor.set.has(static_cast<uint8_t>(h * 16 + l))) {
                if (!used) high[h] = static_cast<uint8_t>(1u << nextBit);
                used = true;
                low[l] = static_cast<uint8_t>(low[l] | high[h]);
            }
        }
        if (used) ++nextBit;
    }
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

#include "wordlist/scan_simd_body.inc"

#undef SCAN_TARGET

}  // namespace
}  // namespace avx2

void scanSse2(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
              void* context) {
    sse2::scanWith(store, pattern, start, visit, context);
}

void scanAvx2(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
              void* context) {
    avx2::scanWith(store, pattern, start, visit, context);
}

}  // namespace wordlist::scan_detail

#endif
