// The pattern search on a full store (65,535 bytes of random capitals): every
// fitting record counted (countFitting), and every fitting record visited, as
// the editor's pattern screen and find do when they collect them. Set beside
// BM_Memchr64K (find_word_bench.cpp), one memchr pass over as many bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "wordlist/pattern.h"
#include "wordlist/scan.h"
#include "wordlist/scan_kernels.h"

#if defined(GRIDFILL_SCAN_X86)
#include <immintrin.h>
#endif

namespace {

constexpr size_t kStoreBytes = 65535;

std::vector<uint8_t> capitals(int length) {
    std::mt19937 random(static_cast<uint32_t>(length) * 104729u);
    std::uniform_int_distribution<int> capital('A', 'Z');
    std::vector<uint8_t> bytes(kStoreBytes / static_cast<size_t>(length) * static_cast<size_t>(length));
    for (auto& b : bytes) b = static_cast<uint8_t>(capital(random));
    return bytes;
}

// Letters and ?: a letter at every other position, as in C?T?? slots.
std::string lettersAndBlanks(int length) {
    std::string p;
    for (int k = 0; k < length; ++k) p += (k % 2 == 0) ? static_cast<char>('C' + k % 20) : '?';
    return p;
}

// Sets, letters and ?: a vowel, a letter, blanks, one of R S T at the end.
std::string withSets(int length) {
    std::string p = "[AEIOU]";
    for (int k = 1; k < length - 1; ++k) p += (k == 1) ? 'N' : '?';
    p += "[RST]";
    return p;
}

void runPattern(benchmark::State& state, const std::string& text, wordlist::scan_detail::ScanKernel kernel) {
    const int length = static_cast<int>(state.range(0));
    const std::vector<uint8_t> store = capitals(length);
    const auto records = static_cast<uint32_t>(store.size() / static_cast<size_t>(length));
    const wordlist::FixedPattern pattern = *wordlist::parsePattern(text).pattern->fixedFor(length);
    const uint32_t expected = [&] {
        uint32_t n = 0;
        for (uint32_t r = 0; r < records; ++r) n += pattern.fits(store.data() + r * static_cast<size_t>(length));
        return n;
    }();
    auto count = [](void* context, uint32_t) {
        ++*static_cast<uint32_t*>(context);
        return true;
    };
    for (auto _ : state) {
        uint32_t fitting = 0;
        if (kernel == nullptr) {
            fitting = wordlist::countFitting(store.data(), pattern, records);
        } else {
            kernel(store.data(), pattern, records, count, &fitting);
        }
        benchmark::DoNotOptimize(fitting);
        if (fitting != expected) {
            state.SkipWithError("wrong count");
            break;
        }
    }
    state.counters["fitting"] = static_cast<double>(expected);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(store.size()));
}

// Counted (no kernel: countFitting).
void BM_PatternLetters(benchmark::State& state) {
    runPattern(state, lettersAndBlanks(static_cast<int>(state.range(0))), nullptr);
}
void BM_PatternSets(benchmark::State& state) {
    runPattern(state, withSets(static_cast<int>(state.range(0))), nullptr);
}
// Each fitting record visited.
void BM_PatternLettersVisit(benchmark::State& state) {
    runPattern(state, lettersAndBlanks(static_cast<int>(state.range(0))), &wordlist::scanRecords);
}
void BM_PatternSetsVisit(benchmark::State& state) {
    runPattern(state, withSets(static_cast<int>(state.range(0))), &wordlist::scanRecords);
}
// Record by record, for scale.
void BM_PatternLettersPlain(benchmark::State& state) {
    runPattern(state, lettersAndBlanks(static_cast<int>(state.range(0))), &wordlist::scan_detail::scanPlain);
}

#if defined(GRIDFILL_SCAN_X86)
// Room for `bytes` zeros on a 64-byte boundary, inside `room`: the floors
// below read only whole vectors that never straddle a cache line.
uint8_t* on64ByteBoundary(std::vector<uint8_t>& room, size_t bytes) {
    room.assign(bytes + 64, 0);
    return room.data() + (64 - reinterpret_cast<uintptr_t>(room.data()) % 64) % 64;
}

// The equal bytes of the 64 at `block`, against those phase `e` expects.
__attribute__((target("avx2,popcnt"), always_inline)) inline uint32_t expectedBytesAt(const uint8_t* block,
                                                                                    const uint8_t* e) {
    const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
    const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 32));
    const auto lowMask = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(low, _mm256_load_si256(reinterpret_cast<const __m256i*>(e)))));
    const auto highMask = static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, _mm256_load_si256(reinterpret_cast<const __m256i*>(e + 32)))));
    return static_cast<uint32_t>(__builtin_popcountll(lowMask | uint64_t{highMask} << 32));
}

// For scale: the least that any scan giving every byte of the store its own
// verdict does with 32-byte vectors, whatever it then makes of the verdicts.
// Each vector is read once on a 32-byte boundary and compared with the bytes
// its phase expects (one more load, from a table in the first-level cache);
// the byte mask of each comparison is taken and counted. Set beside
// BM_Memchr64K, which needs no byte mask per vector. The phases are walked
// a whole period at a time: a phase number wrapped at every step would chain
// each step's table load to the one before it.
__attribute__((target("avx2,popcnt"))) uint32_t countExpectedBytes(const uint8_t* bytes, size_t size,
                                                                   const uint8_t* expected, size_t phases) {
    uint32_t count = 0;
    const size_t period = 64 * phases;
    size_t at = 0;
    for (; at + period <= size; at += period) {
        for (size_t phase = 0; phase < phases; ++phase) {
            count += expectedBytesAt(bytes + at + 64 * phase, expected + 64 * phase);
        }
    }
    for (size_t phase = 0; at + 64 <= size; at += 64, ++phase) {
        count += expectedBytesAt(bytes + at, expected + 64 * phase);
    }
    return count;
}

void BM_ExpectedBytesFloor64K(benchmark::State& state) {
    if (wordlist::cpuLevel() != wordlist::CpuLevel::avx2) {
        state.SkipWithError("no AVX2");
        return;
    }
    const int length = static_cast<int>(state.range(0));
    const std::vector<uint8_t> store = capitals(length);
    // Both on 64-byte boundaries; the expected bytes of every phase (a
    // block's first letter position) of the pattern C?E?G?...
    std::vector<uint8_t> block;
    uint8_t* const bytes = on64ByteBoundary(block, store.size());
    std::copy(store.begin(), store.end(), bytes);
    const std::string text = lettersAndBlanks(length);
    std::vector<uint8_t> table;
    uint8_t* const expected = on64ByteBoundary(table, static_cast<size_t>(length) * 64);
    for (size_t p = 0; p < static_cast<size_t>(length); ++p) {
        for (size_t i = 0; i < 64; ++i) expected[p * 64 + i] = static_cast<uint8_t>(text[(64 * p + i) % text.size()]);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(countExpectedBytes(bytes, store.size(), expected, static_cast<size_t>(length)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(store.size()));
}

// For scale: the scan's step loop alone, with nothing to keep. Each step of
// 128 bytes (whole records of `length` bytes) reads four vectors at each of
// `Anchors` positions of a record, compares them with a byte the store does
// not hold, joins the anchors' verdicts and tests the step once; with one
// anchor this is memchr's own work, with two it is the scan's for two
// letters. Anchors 3 stands for two anchors of which the second is a run of
// bytes (a subtraction and a signed comparison), as for [AEIOU]N???[RST].
template <int Anchors>
__attribute__((target("avx2"))) uint32_t anchorSteps(const uint8_t* bytes, size_t size, size_t stride, int8_t runBound) {
    const __m256i absent = _mm256_setzero_si256();
    uint32_t kept = 0;
    const uint8_t* const second = bytes + 2;  // a second letter position
    for (size_t at = 0; at + 128 + 2 <= size; at += stride) {
        __m256i k[4];
        for (size_t v = 0; v < 4; ++v) {
            k[v] = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 32 * v)), absent);
            const __m256i other = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(second + at + 32 * v));
            if (Anchors == 2) k[v] = _mm256_and_si256(k[v], _mm256_cmpeq_epi8(other, absent));
            if (Anchors == 3) {
                // R, S and T, moved to the least signed bytes, stay below the bound.
                const __m256i moved = _mm256_add_epi8(other, _mm256_set1_epi8(static_cast<char>(0x80 - 'R')));
                k[v] = _mm256_and_si256(k[v], _mm256_cmpgt_epi8(_mm256_set1_epi8(runBound), moved));
            }
        }
        const __m256i any = _mm256_or_si256(_mm256_or_si256(k[0], k[1]), _mm256_or_si256(k[2], k[3]));
        kept += _mm256_testz_si256(any, any) == 0;
    }
    return kept;
}

template <int Anchors>
void BM_AnchorStepsFloor64K(benchmark::State& state) {
    if (wordlist::cpuLevel() != wordlist::CpuLevel::avx2) {
        state.SkipWithError("no AVX2");
        return;
    }
    const auto length = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> store = capitals(static_cast<int>(length));
    // A run of three bytes, hidden from the compiler so that it cannot fold the comparison.
    auto runBound = static_cast<int8_t>(-128 + 3);
    benchmark::DoNotOptimize(runBound);
    for (auto _ : state) {
        benchmark::DoNotOptimize(anchorSteps<Anchors>(store.data(), store.size(), 128 / length * length, runBound));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(store.size()));
}

// For scale: the aligned form at its least. Each vector is read once on a
// 32-byte boundary and compared with the bytes its phase expects, from a
// table of a whole period (4 x length vectors, so each step of four
// vectors has its phases at fixed places and no phase number is carried);
// the step's four verdicts are joined and tested once, with no byte mask
// taken. The letters: C at a record's first byte, and with two letters E
// at its third, each comparison then joined with itself moved two bytes:
//   PhaseJoin::none          one letter, all a scan can do with the table
//   PhaseJoin::withinLanes   moved within its 16-byte lanes (one shuffle),
//                            still short of a scan: the records whose two
//                            letters lie in different lanes are missed
//   PhaseJoin::acrossLanes   moved across the whole vector, the next one's
//                            first bytes brought in (two shuffles, and the
//                            next vector compared too): every record seen
enum class PhaseJoin { none, withinLanes, acrossLanes };

template <PhaseJoin Join>
__attribute__((target("avx2"))) uint32_t phaseSteps(const uint8_t* bytes, size_t size, const uint8_t* expected,
                                                    size_t length) {
    uint32_t kept = 0;
    const size_t period = 128 * length;
    constexpr size_t kCompared = Join == PhaseJoin::acrossLanes ? 5 : 4;
    // The next vector is read at the end of the last step's block.
    for (size_t at = 0; at + period + 32 <= size; at += period) {
        for (size_t step = 0; step < length; ++step) {
            const uint8_t* b = bytes + at + 128 * step;
            const uint8_t* e = expected + 128 * step;
            __m256i k[kCompared];
            for (size_t v = 0; v < kCompared; ++v) {
                k[v] = _mm256_cmpeq_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(b + 32 * v)),
                                         _mm256_load_si256(reinterpret_cast<const __m256i*>(e + 32 * v)));
            }
            __m256i joined[4];
            for (size_t v = 0; v < 4; ++v) {
                if constexpr (Join == PhaseJoin::none) {
                    joined[v] = k[v];
                } else if constexpr (Join == PhaseJoin::withinLanes) {
                    joined[v] = _mm256_and_si256(k[v], _mm256_bsrli_epi128(k[v], 2));
                } else {
                    const __m256i straddle = _mm256_permute2x128_si256(k[v], k[v + 1], 0x21);
                    joined[v] = _mm256_and_si256(k[v], _mm256_alignr_epi8(straddle, k[v], 2));
                }
            }
            const __m256i any =
                _mm256_or_si256(_mm256_or_si256(joined[0], joined[1]), _mm256_or_si256(joined[2], joined[3]));
            kept += _mm256_testz_si256(any, any) == 0;
        }
    }
    return kept;
}

template <PhaseJoin Join>
void BM_PhaseStepsFloor64K(benchmark::State& state) {
    if (wordlist::cpuLevel() != wordlist::CpuLevel::avx2) {
        state.SkipWithError("no AVX2");
        return;
    }
    const auto length = static_cast<size_t>(state.range(0));
    const std::vector<uint8_t> store = capitals(static_cast<int>(length));
    std::vector<uint8_t> block;
    uint8_t* const bytes = on64ByteBoundary(block, store.size());
    std::copy(store.begin(), store.end(), bytes);
    // The period and the next vector after it; a byte no record holds
    // where no letter is expected.
    std::vector<uint8_t> table;
    uint8_t* const expected = on64ByteBoundary(table, 128 * length + 32);
    for (size_t i = 0; i < 128 * length + 32; ++i) {
        const size_t place = i % length;
        expected[i] = place == 0 ? 'C' : (Join != PhaseJoin::none && place == 2) ? 'E' : 0;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(phaseSteps<Join>(bytes, store.size(), expected, length));
    }
    // Whole periods only are read: set beside memchr by the bytes a second.
    const size_t read = (store.size() - 32) / (128 * length) * (128 * length);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(read));
}
#endif

void patternLengths(benchmark::internal::Benchmark* b) {
    for (int length : {2, 3, 5, 7, 15, 30}) b->Arg(length);
}

// The counts at every word length, since a length's record layout against
// the vector width decides the loop's work.
void everyLength(benchmark::internal::Benchmark* b) { b->DenseRange(2, 30); }

BENCHMARK(BM_PatternLetters)->Apply(everyLength);
BENCHMARK(BM_PatternSets)->Apply(everyLength);
BENCHMARK(BM_PatternLettersVisit)->Apply(patternLengths);
BENCHMARK(BM_PatternSetsVisit)->Apply(patternLengths);
BENCHMARK(BM_PatternLettersPlain)->Apply(patternLengths);
#if defined(GRIDFILL_SCAN_X86)
BENCHMARK(BM_ExpectedBytesFloor64K)->Apply(patternLengths);
BENCHMARK_TEMPLATE(BM_AnchorStepsFloor64K, 1)->Apply(patternLengths);
BENCHMARK_TEMPLATE(BM_AnchorStepsFloor64K, 2)->Apply(patternLengths);
BENCHMARK_TEMPLATE(BM_PhaseStepsFloor64K, PhaseJoin::none)->Apply(patternLengths);
BENCHMARK_TEMPLATE(BM_PhaseStepsFloor64K, PhaseJoin::withinLanes)->Apply(patternLengths);
BENCHMARK_TEMPLATE(BM_PhaseStepsFloor64K, PhaseJoin::acrossLanes)->Apply(patternLengths);
BENCHMARK_TEMPLATE(BM_AnchorStepsFloor64K, 3)->Apply(patternLengths);
#endif

}  // namespace
