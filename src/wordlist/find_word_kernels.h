#pragma once
// The interchangeable forms of findWord, exposed so that tests can hold each one
// to the column scan whichever of them this CPU would pick.
#include <cstdint>

namespace wordlist::find_word_detail {

using FindWordKernel = uint32_t (*)(const uint8_t* store, int wordLength, const uint8_t* word,
                                    uint32_t start);

// Record by record with memcmp; any wordLength >= 1.
uint32_t findWordPlain(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start);

#if defined(__x86_64__) || defined(__i386__)
#define GRIDFILL_FIND_WORD_X86 1
// 16-byte vectors; every x86-64 CPU has SSE2.
uint32_t findWordSse2(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start);
// 32-byte vectors; call only when cpuHasAvx2().
uint32_t findWordAvx2(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start);
bool cpuHasAvx2();
// 64-byte vectors; call only when cpuHasAvx512().
uint32_t findWordAvx512(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start);
bool cpuHasAvx512();
#endif

}  // namespace wordlist::find_word_detail
