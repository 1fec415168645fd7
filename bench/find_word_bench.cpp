// findWord against the literal column scan and against one memchr pass, on a
// full store (65,535 bytes) searched from its last record for a word it lacks:
// the search runs through every record, as in each step of the duplicate sweep.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "wordlist/find_word.h"
#include "wordlist/find_word_kernels.h"

namespace {

constexpr size_t storeBytes = 65535;
// The editor reserves this much for the store; the search reads only the records.
constexpr size_t storeBlock = 65536;

struct Store {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(storeBlock);
    std::vector<uint8_t> word;
    int wordLength = 0;
    uint32_t records = 0;
};

// Records of random bytes, or of random capitals; the word is in no record, or
// (with `atFirst`) only in record 1, so that either way the search runs to record 1.
Store makeStore(int wordLength, bool capitals, bool atFirst) {
    std::mt19937 random(static_cast<uint32_t>(wordLength) * 7919u + (capitals ? 1u : 0u));
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> capital('A', 'Z');
    auto draw = [&] { return static_cast<uint8_t>(capitals ? capital(random) : byte(random)); };
    Store s;
    s.wordLength = wordLength;
    s.records = static_cast<uint32_t>(storeBytes / static_cast<size_t>(wordLength));
    const auto length = static_cast<size_t>(wordLength);
    s.word.resize(length);
    for (auto& b : s.word) b = draw();
    for (size_t i = 0; i < storeBytes; ++i) s.bytes[i] = draw();
    for (uint32_t r = 0; r < s.records; ++r) {
        uint8_t* record = s.bytes.data() + r * length;
        while (std::memcmp(record, s.word.data(), length) == 0) {
            for (size_t i = 0; i < length; ++i) record[i] = draw();
        }
    }
    if (atFirst) std::memcpy(s.bytes.data(), s.word.data(), length);
    return s;
}

template <uint32_t (*Search)(const uint8_t*, int, const uint8_t*, uint32_t)>
void runSearch(benchmark::State& state, bool capitals) {
    const Store s = makeStore(static_cast<int>(state.range(0)), capitals, capitals);
    const uint32_t expected = capitals ? 1 : 0;
    for (auto _ : state) {
        const uint32_t found = Search(s.bytes.data(), s.wordLength, s.word.data(), s.records);
        benchmark::DoNotOptimize(found);
        if (found != expected) {
            state.SkipWithError("wrong record");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.records * static_cast<uint32_t>(s.wordLength)));
}

void BM_FindWord(benchmark::State& state) { runSearch<&wordlist::findWord>(state, false); }
void BM_FindWordColumnScan(benchmark::State& state) { runSearch<&wordlist::findWordColumnScan>(state, false); }
#if defined(GRIDFILL_FIND_WORD_X86)
// The form that CPUs without AVX2 get.
void BM_FindWordSse2(benchmark::State& state) {
    runSearch<&wordlist::find_word_detail::findWordSse2>(state, false);
}
// The form of AVX2 CPUs without AVX-512.
void BM_FindWordAvx2(benchmark::State& state) {
    if (!wordlist::find_word_detail::cpuHasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    runSearch<&wordlist::find_word_detail::findWordAvx2>(state, false);
}
#endif
// Capitals only, the word in record 1: many first and last letters match, as in a real list.
void BM_FindWordCapitals(benchmark::State& state) { runSearch<&wordlist::findWord>(state, true); }
void BM_FindWordColumnScanCapitals(benchmark::State& state) {
    runSearch<&wordlist::findWordColumnScan>(state, true);
}

// One memchr pass over as many random bytes, for a byte that none of them is.
void BM_Memchr64K(benchmark::State& state) {
    std::mt19937 random(1);
    std::uniform_int_distribution<int> byte(1, 255);
    std::vector<uint8_t> bytes(storeBlock);
    for (size_t i = 0; i < storeBytes; ++i) bytes[i] = static_cast<uint8_t>(byte(random));
    for (auto _ : state) {
        const void* found = std::memchr(bytes.data(), 0, storeBytes);
        benchmark::DoNotOptimize(found);
        if (found != nullptr) {
            state.SkipWithError("byte found");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(storeBytes));
}

void wordLengths(benchmark::internal::Benchmark* b) {
    for (int length : {2, 3, 5, 7, 15, 30}) b->Arg(length);
}

// Every word length for findWord itself: each has its own loop.
void everyLength(benchmark::internal::Benchmark* b) { b->DenseRange(2, 30); }

BENCHMARK(BM_FindWord)->Apply(everyLength);
BENCHMARK(BM_FindWordColumnScan)->Apply(wordLengths);
BENCHMARK(BM_Memchr64K);
#if defined(GRIDFILL_FIND_WORD_X86)
BENCHMARK(BM_FindWordSse2)->Apply(wordLengths);
BENCHMARK(BM_FindWordAvx2)->Apply(everyLength);
#endif
BENCHMARK(BM_FindWordCapitals)->Apply(wordLengths);
BENCHMARK(BM_FindWordColumnScanCapitals)->Apply(wordLengths);

}  // namespace

// Every file in bench/ is linked into one program. Weak, so that a main written
// for the whole program elsewhere in bench/ takes its place.
__attribute__((weak)) int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
