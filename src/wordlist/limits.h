#pragma once
// The sizes every program that touches a list file agrees on: a list file
// NLETTER.LST holds N-byte records, 2 <= N <= 30, and editing keeps a list
// within 65,500 bytes.
#include <cstddef>

namespace wordlist {

constexpr int kMinWordLength = 2;
constexpr int kMaxWordLength = 30;
constexpr int kStoreLimit = 65500;       // bytes a list may reach by editing
constexpr int kLoadLimit = 65535;        // bytes read of a larger file
constexpr int kStoreBlockBytes = 65536;  // holds what a list can grow to

// The most a list may hold, as a byte count for file-level code.
constexpr size_t kListByteLimit = static_cast<size_t>(kStoreLimit);

constexpr size_t wordLimitOf(size_t length) { return kListByteLimit / length; }

constexpr bool isListLength(long length) { return length >= kMinWordLength && length <= kMaxWordLength; }

}  // namespace wordlist
