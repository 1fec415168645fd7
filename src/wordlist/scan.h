#pragma once
// The scan engine over a word store: which records, at or below a start
// record, fit a fixed-length pattern given as one set of allowed bytes per
// letter position. The pattern search hands its fixed-length forms in here.
// The exact record search (findWord, find_word.h) is a search of its own,
// built the same way for one word: this engine would find the same record
// for a pattern of one byte per position, and the property tests hold both
// to that. The fastest form this CPU runs (AVX2, SSE2 or plain) is chosen
// once.
#include <array>
#include <cstdint>

#include "wordlist/limits.h"

namespace wordlist {

// A set of byte values, one bit each.
struct ByteSet {
    std::array<uint64_t, 4> bits{};

    void add(uint8_t b) { bits[b >> 6] |= uint64_t{1} << (b & 63); }
    bool has(uint8_t b) const { return (bits[b >> 6] >> (b & 63)) & 1; }
    int size() const;
    // The one member of a set of size 1.
    uint8_t only() const;
};

// What a record of `length` bytes must hold: byte k in positions[k].
struct FixedPattern {
    int length = 0;
    std::array<ByteSet, kMaxWordLength> positions{};

    bool fits(const uint8_t* record) const {
        for (int k = 0; k < length; ++k) {
            if (!positions[k].has(record[k])) return false;
        }
        return true;
    }
};

// Told each fitting record, highest first; returns false to stop the scan.
using RecordVisitor = bool (*)(void* context, uint32_t record);

// Visits the records r <= start (counted from 1) that fit `pattern`, from
// `start` down to record 1, until the visitor says stop. store holds the
// records end to end, pattern.length bytes each (2..30); nothing outside
// records 1..start is read. Pure; no allocation.
void scanRecords(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
                 void* context);

// The highest-numbered record <= start that fits, or 0.
uint32_t lastFitting(const uint8_t* store, const FixedPattern& pattern, uint32_t start);

// How many of records 1..records fit.
uint32_t countFitting(const uint8_t* store, const FixedPattern& pattern, uint32_t records);

// The vector width the engine runs with on this CPU.
enum class CpuLevel { plain, sse2, avx2 };
CpuLevel cpuLevel();
// Whether the CPU also has AVX-512 F, BW, DQ and VBMI (64-byte vectors with
// byte operations, mask registers and byte permutations), which the vector
// forms use where they have a 64-byte form.
bool cpuHasAvx512();

}  // namespace wordlist
