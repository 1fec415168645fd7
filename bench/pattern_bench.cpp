// The pattern search on a full store (65,535 bytes of random capitals): every
// fitting record counted (countFitting), and every fitting record visited, as
// the editor's pattern screen and find do when they collect them. Set beside
// BM_Memchr64K (find_word_bench.cpp), one memchr pass over as many bytes.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "wordlist/pattern.h"
#include "wordlist/scan.h"
#include "wordlist/scan_kernels.h"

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

}  // namespace
