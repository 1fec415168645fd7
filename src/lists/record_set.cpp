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

// The characters a list holds (A-Z, 0x80-0xA7, 0xE0-0xEF) as the digits 1 to
// 82; 0 for any other byte.
constexpr std::array<uint8_t, 256> kDigits = [] {
    std::array<uint8_t, 256> digits{};
    uint8_t next = 1;
    for (int ch = 0; ch < 256; ++ch) {
        if (wordlist::isAcceptedCharacter(static_cast<uint8_t>(ch))) digits[static_cast<size_t>(ch)] = next++;
    }
    return digits;
}();
constexpr uint64_t kBase = 83;  // digits 1-82 never carry: a group of ten is below 83^10 < 2^64
constexpr size_t kGroup = 10;

// The bytes that hold the largest code of a group of `letters` digits, 83^letters - 1.
constexpr size_t bytesForGroup(size_t letters) {
    uint64_t largest = 1;
    for (size_t i = 0; i < letters; ++i) largest *= kBase;
    largest -= 1;
    size_t bytes = 0;
    for (; largest != 0; largest >>= 8) ++bytes;
    return bytes;
}
static_assert(bytesForGroup(kGroup) == 8 && bytesForGroup(1) == 1 && bytesForGroup(3) == 3);

size_t codeBytesOf(size_t length) {
    return length / kGroup * bytesForGroup(kGroup) + bytesForGroup(length % kGroup);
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

PackedWordSet::PackedWordSet(size_t length)
    : length_(length), codeBytes_(codeBytesOf(length)), slotCount_(64), slots_(slotCount_ * codeBytes_, 0) {}

bool PackedWordSet::encode(std::string_view word, uint8_t* code) const {
    size_t at = 0;
    for (size_t start = 0; start < length_; start += kGroup) {
        const size_t letters = std::min(kGroup, length_ - start);
        uint64_t value = 0;
        for (size_t i = start + letters; i-- > start;) {
            const uint8_t digit = kDigits[static_cast<uint8_t>(word[i])];
            if (digit == 0) return false;
            value = value * kBase + digit;
        }
        const size_t bytes = bytesForGroup(letters);
        for (size_t b = 0; b < bytes; ++b) code[at++] = static_cast<uint8_t>(value >> (8 * b));
    }
    return true;
}

uint64_t PackedWordSet::hashOf(const uint8_t* code) const {
    uint64_t h = codeBytes_;
    for (size_t at = 0; at < codeBytes_; at += 8) {
        uint64_t part = 0;
        std::memcpy(&part, code + at, std::min<size_t>(8, codeBytes_ - at));
        h = mix(h ^ part);
    }
    return h;
}

bool PackedWordSet::isFree(const uint8_t* slot) const {
    // The first group's code alone is never zero.
    uint64_t first = 0;
    std::memcpy(&first, slot, std::min<size_t>(8, codeBytes_));
    return first == 0;
}

void PackedWordSet::grow() {
    std::vector<uint8_t> old(slotCount_ * 2 * codeBytes_, 0);
    old.swap(slots_);
    const size_t oldCount = slotCount_;
    slotCount_ *= 2;
    const size_t mask = slotCount_ - 1;
    for (size_t i = 0; i < oldCount; ++i) {
        const uint8_t* code = old.data() + i * codeBytes_;
        if (isFree(code)) continue;
        size_t slot = hashOf(code) & mask;
        while (!isFree(slots_.data() + slot * codeBytes_)) slot = (slot + 1) & mask;
        std::memcpy(slots_.data() + slot * codeBytes_, code, codeBytes_);
    }
}

bool PackedWordSet::insert(std::string_view word) {
    std::array<uint8_t, kMaxCodeBytes> code{};
    if (!encode(word, code.data())) {
        const bool inserted = odd_.emplace(word).second;
        count_ += inserted ? 1 : 0;
        return inserted;
    }
    // Up to seven eighths full: a probe run reads slots side by side, so a
    // long one costs little, and the table is what the import's memory grows with.
    if ((codes_ + 1) * 8 > slotCount_ * 7) grow();
    const size_t mask = slotCount_ - 1;
    const size_t head = std::min<size_t>(8, codeBytes_);
    uint64_t first = 0;
    std::memcpy(&first, code.data(), head);
    size_t slot = hashOf(code.data()) & mask;
    for (;; slot = (slot + 1) & mask) {
        uint8_t* at = slots_.data() + slot * codeBytes_;
        uint64_t held = 0;
        std::memcpy(&held, at, head);
        if (held == 0) {
            std::memcpy(at, code.data(), codeBytes_);
            ++codes_;
            ++count_;
            return true;
        }
        if (held == first && std::memcmp(at + head, code.data() + head, codeBytes_ - head) == 0) return false;
    }
}

}  // namespace lists
