#pragma once
// Record search over the raw word store: the duplicate rule, the duplicate
// sweep and the search screen all ask "where, at or before this record, is
// this word?".
#include <cstdint>

namespace wordlist {

// The highest-numbered record r <= start (records counted from 1) whose wordLength bytes
// equal `word`, or 0 when there is none. store holds the records end to end;
// 1 <= start; wordLength 2..30. Pure; no allocation.
uint32_t findWord(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start);

// The literal column scan, step for step: backward through the records, one
// letter position at a time, staying on a position while records differ there.
// Kept as the reference that findWord is held to, and for benchmarks.
uint32_t findWordColumnScan(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start);

}  // namespace wordlist
