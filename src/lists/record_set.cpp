#include "lists/record_set.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "wordlist/characters.h"

namespace lists {

RecordSet::RecordSet(size_t length) : length_(length), slots_(64, kEmpty) {}

size_t RecordSet::slotOf(std::string_view word) const {
    const size_t mask = slots_.size() - 1;
    size_t slot = std::hash<std::string_view>{}(word) & mask;
    while (slots_[slot] != kEmpty && record(slots_[slot] - 1) != word) slot = (slot + 1) & mask;
    return slot;
}

void RecordSet::grow() {
    std::vector<uint32_t> old(slots_.size() * 2, kEmpty);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const uint32_t entry : old) {
        if (entry == kEmpty) continue;
        size_t slot = std::hash<std::string_view>{}(record(entry - 1)) & mask;
        while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
        slots_[slot] = entry;
    }
}

std::optional<size_t> RecordSet::find(std::string_view word) const {
    const size_t slot = slotOf(word);
    if (slots_[slot] == kEmpty) return std::nullopt;
    return slots_[slot] - 1u;
}

RecordSet::Insertion RecordSet::insert(std::string_view word) {
    // Kept at most half full, so that probe runs stay short.
    if ((size() + 1) * 2 > slots_.size()) grow();
    const size_t slot = slotOf(word);
    if (slots_[slot] != kEmpty) return {slots_[slot] - 1u, false};
    records_.append(word);
    slots_[slot] = static_cast<uint32_t>(size());
    return {size() - 1, true};
}

}  // namespace lists

namespace lists {
namespace {

// A code is a number in a mixed radix, one digit a letter, cut into groups
// that each fit in 64 bits; no digit is 0, so no code is all zero bytes.
struct Alphabet {
    std::array<uint8_t, 256> digits;  // 0 for a byte outside the alphabet
    uint64_t base;                    // one more than the largest digit
    size_t group;                     // letters a group holds
};

// Only A to Z, as most words of most lists are: 26 digits, thirteen letters in 64 bits.
constexpr Alphabet kPlain = [] {
    Alphabet plain{{}, 27, 13};
    for (int ch = 'A'; ch <= 'Z'; ++ch) plain.digits[static_cast<size_t>(ch)] = static_cast<uint8_t>(ch - 'A' + 1);
    return plain;
}();

// Every character a list holds (A-Z, 0x80-0xA7, 0xE0-0xEF): 82 digits, ten letters in 64 bits.
constexpr Alphabet kListCharacters = [] {
    Alphabet all{{}, 83, 10};
    uint8_t next = 1;
    for (int ch = 0; ch < 256; ++ch) {
        if (wordlist::isAcceptedCharacter(static_cast<uint8_t>(ch))) all.digits[static_cast<size_t>(ch)] = next++;
    }
    return all;
}();

// The bytes that hold the largest code of a group of `letters` digits, base^letters - 1.
constexpr size_t bytesForGroup(uint64_t base, size_t letters) {
    uint64_t largest = 1;
    for (size_t i = 0; i < letters; ++i) largest *= base;
    largest -= 1;
    size_t bytes = 0;
    for (; largest != 0; largest >>= 8) ++bytes;
    return bytes;
}
static_assert(bytesForGroup(83, 10) == 8 && bytesForGroup(83, 1) == 1 && bytesForGroup(83, 3) == 3);
static_assert(bytesForGroup(27, 13) == 8 && bytesForGroup(27, 10) == 6 && bytesForGroup(27, 1) == 1);

constexpr size_t codeBytesOf(const Alphabet& alphabet, size_t length) {
    return length / alphabet.group * bytesForGroup(alphabet.base, alphabet.group) +
           bytesForGroup(alphabet.base, length % alphabet.group);
}
// The widest code: thirty letters of the lists' characters.
static_assert(codeBytesOf(kListCharacters, 30) <= PackedWordSet::kMaxCodeBytes);

// False when the word has a byte outside the alphabet.
bool encode(const Alphabet& alphabet, std::string_view word, uint8_t* code) {
    size_t at = 0;
    for (size_t start = 0; start < word.size(); start += alphabet.group) {
        const size_t letters = std::min(alphabet.group, word.size() - start);
        uint64_t value = 0;
        for (size_t i = start + letters; i-- > start;) {
            const uint8_t digit = alphabet.digits[static_cast<uint8_t>(word[i])];
            if (digit == 0) return false;
            value = value * alphabet.base + digit;
        }
        const size_t bytes = bytesForGroup(alphabet.base, letters);
        for (size_t b = 0; b < bytes; ++b) code[at++] = static_cast<uint8_t>(value >> (8 * b));
    }
    return true;
}

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

}  // namespace

PackedWordSet::CodeTable::CodeTable(size_t codeBytes) : codeBytes_(codeBytes) {}

uint64_t PackedWordSet::CodeTable::hashOf(const uint8_t* code) const {
    uint64_t h = codeBytes_;
    for (size_t at = 0; at < codeBytes_; at += 8) {
        uint64_t part = 0;
        std::memcpy(&part, code + at, std::min<size_t>(8, codeBytes_ - at));
        h = mix(h ^ part);
    }
    return h;
}

bool PackedWordSet::CodeTable::isFree(const uint8_t* slot) const {
    // The first group's code alone is never zero.
    uint64_t first = 0;
    std::memcpy(&first, slot, std::min<size_t>(8, codeBytes_));
    return first == 0;
}

size_t PackedWordSet::CodeTable::homeOf(const uint8_t* code) const {
    // The hash scaled to the table's size, so that the size need not be a power of two.
    __extension__ typedef unsigned __int128 Wide;
    return static_cast<size_t>((static_cast<Wide>(hashOf(code)) * slotCount_) >> 64);
}

void PackedWordSet::CodeTable::grow() {
    const size_t oldCount = slotCount_;
    // A small table doubles, so that it is moved seldom; a large one, where
    // the memory goes, takes half more at a time: it then stays between 50%
    // and 75% full, and the old and new tables side by side during the move
    // are not three times what is held.
    slotCount_ = oldCount == 0 ? 64 : oldCount < kDoublingSlots ? oldCount * 2 : oldCount + oldCount / 2;
    std::vector<uint8_t> old(slotCount_ * codeBytes_, 0);
    old.swap(slots_);
    for (size_t i = 0; i < oldCount; ++i) {
        const uint8_t* code = old.data() + i * codeBytes_;
        if (isFree(code)) continue;
        size_t slot = homeOf(code);
        while (!isFree(slots_.data() + slot * codeBytes_)) slot = slot + 1 == slotCount_ ? 0 : slot + 1;
        std::memcpy(slots_.data() + slot * codeBytes_, code, codeBytes_);
    }
}

bool PackedWordSet::CodeTable::insert(const uint8_t* code) {
    // Up to three quarters full: the table is what the import's memory grows
    // with, but a linear probe for a new word (most are new) reads about
    // (1 + 1/(1-load)^2)/2 slots, 8.5 at this load and 32.5 at seven eighths.
    if ((count_ + 1) * 4 > slotCount_ * 3) grow();
    const size_t head = std::min<size_t>(8, codeBytes_);
    uint64_t first = 0;
    std::memcpy(&first, code, head);
    for (size_t slot = homeOf(code);; slot = slot + 1 == slotCount_ ? 0 : slot + 1) {
        uint8_t* at = slots_.data() + slot * codeBytes_;
        uint64_t held = 0;
        std::memcpy(&held, at, head);
        if (held == 0) {
            std::memcpy(at, code, codeBytes_);
            ++count_;
            return true;
        }
        if (held == first && std::memcmp(at + head, code + head, codeBytes_ - head) == 0) return false;
    }
}

PackedWordSet::PackedWordSet(size_t length)
    : plain_(codeBytesOf(kPlain, length)), accented_(codeBytesOf(kListCharacters, length)) {}

bool PackedWordSet::insert(std::string_view word) {
    std::array<uint8_t, kMaxCodeBytes> code{};
    // A word of A to Z alone has one code in each alphabet, so it is only
    // ever looked for in the narrower one: two words share a table only
    // when they share an alphabet, and there their codes differ.
    bool inserted;
    if (encode(kPlain, word, code.data())) {
        inserted = plain_.insert(code.data());
    } else if (encode(kListCharacters, word, code.data())) {
        inserted = accented_.insert(code.data());
    } else {
        inserted = odd_.emplace(word).second;
    }
    count_ += inserted ? 1 : 0;
    return inserted;
}

}  // namespace lists
