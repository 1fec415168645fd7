/*
 * Routes a scan over a word store to the widest kernel the CPU can run and supplies the plain
 * kernel used where no x86 form exists. CPU features are probed once and kept in function-local
 * statics, so later calls pay only for an indirect call. Searching and counting share the kernels:
 * a visitor receives record numbers from the top down, while a null visitor turns the context into
 * a counter.
 */
#include "wordlist/scan.h"

#include <bit>
#include <cstdint>

#include "wordlist/scan_kernels.h"

namespace wordlist {

namespace {

// Without a popcount instruction in the baseline x86-64 set, std::popcount is
// a library call; this is the same count in a few plain operations.
int bitCount(uint64_t x) {
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    // The multiplication sums the eight byte counts into the top byte; the total is at most 64, so
    // it cannot overflow.
    return static_cast<int>((x * 0x0101010101010101ull) >> 56);
}

}  // namespace

int ByteSet::size() const { return bitCount(bits[0]) + bitCount(bits[1]) + bitCount(bits[2]) + bitCount(bits[3]); }

// Gives the least member of a larger set, which the range test in the vector code relies on, and 0
// for an empty one. For a set holding 65, word 1 has bit 1 set: 64 + 1.
uint8_t ByteSet::only() const {
    for (int i = 0; i < 4; ++i) {
        if (bits[i] != 0) return static_cast<uint8_t>(i * 64 + std::countr_zero(bits[i]));
    }
    return 0;
}

CpuLevel cpuLevel() {
#if defined(GRIDFILL_SCAN_X86)
    static const CpuLevel level = [] {
        __builtin_cpu_init();
        // Every AVX2 CPU also counts bits in one instruction; the AVX2 forms use it.
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") ? CpuLevel::avx2 : CpuLevel::sse2;
    }();
    return level;
#else
    return CpuLevel::plain;
#endif
}

bool cpuHasAvx512() {
#if defined(GRIDFILL_SCAN_X86)
    static const bool has = [] {
        __builtin_cpu_init();
        // The AVX2 level is required too, because scanAvx512 hands some patterns to the AVX2 loop.
        return cpuLevel() == CpuLevel::avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vbmi");
    }();
    return has;
#else
    return false;
#endif
}

namespace {

scan_detail::ScanKernel chooseKernel() {
#if defined(GRIDFILL_SCAN_X86)
    if (cpuHasAvx512()) return &scan_detail::scanAvx512;
    if (cpuLevel() == CpuLevel::avx2) return &scan_detail::scanAvx2;
    return &scan_detail::scanSse2;
#else
    return &scan_detail::scanPlain;
#endif
}

bool stopAtFirst(void* context, uint32_t record) {
    *static_cast<uint32_t*>(context) = record;
    return false;
}

}  // namespace

void scanRecords(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
                 void* context) {
    static const scan_detail::ScanKernel kernel = chooseKernel();
    kernel(store, pattern, start, visit, context);
}

uint32_t lastFitting(const uint8_t* store, const FixedPattern& pattern, uint32_t start) {
    // Stays 0 when nothing fits; records count from 1, so 0 is never a match.
    uint32_t found = 0;
    scanRecords(store, pattern, start, &stopAtFirst, &found);
    return found;
}

uint32_t countFitting(const uint8_t* store, const FixedPattern& pattern, uint32_t records) {
    // No visitor: the kernel counts the fitting records itself.
    static const scan_detail::ScanKernel kernel = chooseKernel();
    // Must start at zero, since kernels add to it.
    uint32_t count = 0;
    kernel(store, pattern, records, nullptr, &count);
    return count;
}

namespace scan_detail {

void scanPlain(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
               void* context) {
    if (pattern.length < 1) return;
    const auto length = static_cast<size_t>(pattern.length);
    // Ending at 1 keeps the unsigned counter from wrapping; a start of 0 visits nothing.
    for (uint32_t record = start; record >= 1; --record) {
        // With length 5, record 3 begins at byte 10.
        if (!pattern.fits(store + static_cast<size_t>(record - 1) * length)) continue;
        if (visit == nullptr) {
            ++*static_cast<uint32_t*>(context);
        } else if (!visit(context, record)) {
            return;
        }
    }
}

}  // namespace scan_detail

}  // namespace wordlist
