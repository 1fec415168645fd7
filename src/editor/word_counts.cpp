// An open-addressing table (linear probing, deletion by shifting back) over
// the raw bytes of the words, sized for the most records a store of this
// word length can hold, so it never grows while a list is edited.
#include "editor/word_counts.h"

#include <algorithm>
#include <cstring>

namespace editor {
namespace {

constexpr size_t kStoreBytes = 65536;  // what the store's block can hold

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// Room for twice as many words as the store can hold records of this length.
size_t capacityFor(int wordLength, size_t atLeast) {
    size_t wanted = 2 * (kStoreBytes / static_cast<size_t>(wordLength) + 1);
    if (wanted < 2 * atLeast) wanted = 2 * atLeast;
    size_t capacity = 16;
    while (capacity < wanted) capacity *= 2;
    return capacity;
}

}  // namespace

void WordCounts::setEnabled(bool on) {
    enabled_ = on;
    wordLength_ = 0;
    records_ = 0;
    used_ = 0;
    mask_ = 0;
    slots_.clear();
    keys_.clear();
}

uint32_t WordCounts::hashOf(const uint8_t* word) const {
    const auto length = static_cast<size_t>(wordLength_);
    uint64_t h = 0x9e3779b97f4a7c15ULL * length;
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, word + at, 8);
        h = mix(h ^ chunk) + 0x9e3779b97f4a7c15ULL;
    }
    if (at < length) {
        uint64_t chunk = 0;
        std::memcpy(&chunk, word + at, length - at);
        h = mix(h ^ chunk);
    }
    return static_cast<uint32_t>(h ^ (h >> 32));
}

size_t WordCounts::find(const uint8_t* word, uint32_t hash) const {
    const auto length = static_cast<size_t>(wordLength_);
    size_t slot = hash & mask_;
    while (slots_[slot].count != 0) {
        if (slots_[slot].hash == hash && std::memcmp(keys_.data() + slot * length, word, length) == 0) return slot;
        slot = (slot + 1) & mask_;
    }
    return slot;
}

void WordCounts::resize(size_t capacity) {
    std::vector<Slot> oldSlots;
    std::vector<uint8_t> oldKeys;
    oldSlots.swap(slots_);
    oldKeys.swap(keys_);
    const auto length = static_cast<size_t>(wordLength_);
    slots_.assign(capacity, Slot{});
    keys_.assign(capacity * length, 0);
    mask_ = capacity - 1;
    for (size_t i = 0; i < oldSlots.size(); ++i) {
        if (oldSlots[i].count == 0) continue;
        size_t slot = find(oldKeys.data() + i * length, oldSlots[i].hash);
        slots_[slot] = oldSlots[i];
        std::memcpy(keys_.data() + slot * length, oldKeys.data() + i * length, length);
    }
}

void WordCounts::rebuild(const uint8_t* store, int wordLength, int32_t records) {
    if (!enabled_) return;
    wordLength_ = wordLength;
    records_ = 0;
    used_ = 0;
    if (wordLength < 1) return;
    const size_t capacity = capacityFor(wordLength, records > 0 ? static_cast<size_t>(records) : 0);
    if (slots_.size() == capacity && keys_.size() == capacity * static_cast<size_t>(wordLength)) {
        std::fill(slots_.begin(), slots_.end(), Slot{});
    } else {
        slots_.assign(capacity, Slot{});
        keys_.assign(capacity * static_cast<size_t>(wordLength), 0);
    }
    mask_ = capacity - 1;
    follow(store, records);
}

void WordCounts::follow(const uint8_t* store, int32_t records) {
    if (!enabled_ || wordLength_ < 1) return;
    if (records < 0) records = 0;
    const auto length = static_cast<size_t>(wordLength_);
    while (records_ < records) {
        add(store + static_cast<size_t>(records_) * length);
        ++records_;
    }
    while (records_ > records) {
        --records_;
        remove(store + static_cast<size_t>(records_) * length);
    }
}

void WordCounts::add(const uint8_t* word) {
    if (!enabled_ || wordLength_ < 1) return;
    if (2 * (used_ + 1) > slots_.size()) resize(slots_.empty() ? 16 : 2 * slots_.size());
    const uint32_t hash = hashOf(word);
    const size_t slot = find(word, hash);
    if (slots_[slot].count == 0) {
        slots_[slot].hash = hash;
        std::memcpy(keys_.data() + slot * static_cast<size_t>(wordLength_), word, static_cast<size_t>(wordLength_));
        ++used_;
    }
    ++slots_[slot].count;
}

bool WordCounts::remove(const uint8_t* word) {
    if (!enabled_ || wordLength_ < 1 || slots_.empty()) return false;
    const size_t slot = find(word, hashOf(word));
    if (slots_[slot].count == 0) return false;
    if (--slots_[slot].count == 0) eraseSlot(slot);
    return true;
}

// Shifts the entries after the emptied slot back over it where their probe
// sequence allows, so no lookup ever stops at a hole in front of its word.
void WordCounts::eraseSlot(size_t slot) {
    const auto length = static_cast<size_t>(wordLength_);
    --used_;
    size_t hole = slot;
    size_t next = slot;
    for (;;) {
        next = (next + 1) & mask_;
        if (slots_[next].count == 0) break;
        const size_t home = slots_[next].hash & mask_;
        // The entry may move into the hole only if its home does not lie
        // cyclically in (hole, next].
        const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeBetween) continue;
        slots_[hole] = slots_[next];
        std::memcpy(keys_.data() + hole * length, keys_.data() + next * length, length);
        hole = next;
    }
    slots_[hole] = Slot{};
}

uint32_t WordCounts::count(const uint8_t* word) const {
    if (!enabled_ || wordLength_ < 1 || slots_.empty()) return 0;
    return slots_[find(word, hashOf(word))].count;
}

}  // namespace editor
