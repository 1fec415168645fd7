#pragma once
// The interchangeable forms of the scan engine, exposed so that tests hold each
// one to the plain form whichever this CPU would pick. Each takes scanRecords'
// arguments; with no visitor (nullptr) it adds the number of fitting records
// at or below start to the uint32_t that context points to instead.
#include "wordlist/scan.h"

namespace wordlist::scan_detail {

using ScanKernel = void (*)(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
                            void* context);

// Record by record.
void scanPlain(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
               void* context);

#if defined(__x86_64__) || defined(__i386__)
#define GRIDFILL_SCAN_X86 1
void scanSse2(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
              void* context);
// Call only when cpuLevel() is avx2.
void scanAvx2(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
              void* context);
// Call only when cpuHasAvx512().
void scanAvx512(const uint8_t* store, const FixedPattern& pattern, uint32_t start, RecordVisitor visit,
                void* context);
#endif

}  // namespace wordlist::scan_detail
