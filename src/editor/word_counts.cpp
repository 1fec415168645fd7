// An open-addressing table (linear probing, deletion by shifting back) over
// the raw bytes of the words. It is sized for the list it was made for and
// kept at most three quarters full, so a lookup is a few probes in a table
// small enough to stay in the cache through a sweep.
#include "editor/word_counts.h"

#include <sys/mman.h>

#include <cstring>

namespace editor {
namespace {

constexpr size_t kCountBytes = 2;

uint64_t mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

// A power of two that `words` fill to at most three quarters: few probes
// still, and for long words half the memory of a table kept half empty
// (fresh memory costs a page fault per page, at every start of the program).
bool tooFull(size_t words, size_t capacity) { return 4 * words > 3 * capacity; }

size_t capacityFor(size_t words) {
    size_t capacity = 64;
    while (tooFull(words, capacity)) capacity *= 2;
    return capacity;
}

// Equal words of `length` bytes (2 to 30), in a few loads instead of a
// call: this runs at every probe of every lookup.
[[gnu::always_inline]] inline bool sameWord(const uint8_t* a, const uint8_t* b, size_t length) {
    auto load = [](const uint8_t* p, auto value) {
        std::memcpy(&value, p, sizeof value);
        return value;
    };
    if (length < 4) {
        if (length < 2) return length == 0 || a[0] == b[0];
        return load(a, uint16_t{}) == load(b, uint16_t{}) && a[length - 1] == b[length - 1];
    }
    if (length <= 8) {
        return load(a, uint32_t{}) == load(b, uint32_t{}) &&
               load(a + length - 4, uint32_t{}) == load(b + length - 4, uint32_t{});
    }
    for (size_t at = 0; at + 8 < length; at += 8) {
        if (load(a + at, uint64_t{}) != load(b + at, uint64_t{})) return false;
    }
    return load(a + length - 8, uint64_t{}) == load(b + length - 8, uint64_t{});
}

// A vector's elements and its memory both gone (clear() keeps the memory).
template <class Vector>
void freeMemory(Vector& v) {
    Vector().swap(v);
}

}  // namespace

uint16_t WordCounts::countIn(const uint8_t* slot) {
    uint16_t count;
    std::memcpy(&count, slot, kCountBytes);
    return count;
}

void WordCounts::setCount(uint8_t* slot, uint16_t count) { std::memcpy(slot, &count, kCountBytes); }

void WordCounts::setEnabled(bool on) {
    enabled_ = on;
    byPair_ = false;
    freeMemory(pairs_);
    wordLength_ = 0;
    records_ = 0;
    used_ = 0;
    mask_ = 0;
    stride_ = 0;
    capacity_ = 0;
    table_.clear();
    forgetSlots();
}

void WordCounts::forgetSlots() {
    remembering_ = false;
    slotOf_.clear();
}

// Both run at every lookup of the load and of the sweep: inlined into each.
[[gnu::always_inline]] inline size_t WordCounts::homeOf(const uint8_t* word) const {
    const auto length = static_cast<size_t>(wordLength_);
    uint64_t h = 0x9e3779b97f4a7c15ULL * length;
    // Whole loads only, overlapping at the end, every byte in at least one:
    // a short copy into a wider variable costs a stalled load at every
    // lookup. All words of a table have one length, so any fixed way of
    // taking the bytes gives equal words one home.
    if (length < 2) return static_cast<size_t>(mix(h ^ word[0])) & mask_;
    if (length < 4) {
        uint16_t first;
        std::memcpy(&first, word, 2);
        return static_cast<size_t>(mix(h ^ first ^ (uint64_t{word[length - 1]} << 16))) & mask_;
    }
    if (length <= 8) {
        uint32_t first;
        uint32_t last;
        std::memcpy(&first, word, 4);
        std::memcpy(&last, word + length - 4, 4);
        return static_cast<size_t>(mix(h ^ (first | uint64_t{last} << 32))) & mask_;
    }
    size_t at = 0;
    for (; at + 8 <= length; at += 8) {
        uint64_t chunk;
        std::memcpy(&chunk, word + at, 8);
        h = mix(h ^ chunk) + 0x9e3779b97f4a7c15ULL;
    }
    if (at < length) {
        uint64_t chunk;
        std::memcpy(&chunk, word + length - 8, 8);
        h = mix(h ^ chunk);
    }
    return static_cast<size_t>(h) & mask_;
}

[[gnu::always_inline]] inline size_t WordCounts::find(const uint8_t* word) const {
    const auto length = static_cast<size_t>(wordLength_);
    // A word is in one slot only: if the last one found holds it, that is
    // its slot. Lists hold words twice in a row often enough (and the
    // sweep meets them so) for this to spare the hash.
    if (lastFound_ < capacity_) {
        const uint8_t* at = slotAt(lastFound_);
        if (countIn(at) != 0 && sameWord(at + kCountBytes, word, length)) return lastFound_;
    }
    size_t slot = homeOf(word);
    for (;;) {
        const uint8_t* at = slotAt(slot);
        if (countIn(at) == 0 || sameWord(at + kCountBytes, word, length)) break;
        slot = (slot + 1) & mask_;
    }
    lastFound_ = slot;
    return slot;
}

// Below this a table comes from the heap, whose pages are mostly in use.
constexpr size_t kMappedTableBytes = size_t{64} << 10;

void* WordCounts::allocateZeroed(size_t bytes, bool everyPage) {
    if (bytes >= kMappedTableBytes) {
        const int populate = everyPage ? MAP_POPULATE : 0;
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
    }
    void* p = std::calloc(bytes, 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void WordCounts::freeZeroed(void* p, size_t bytes) {
    if (bytes >= kMappedTableBytes) {
        ::munmap(p, bytes);
    } else {
        std::free(p);
    }
}

void WordCounts::prefetchHashed(const uint8_t* word) const { __builtin_prefetch(slotAt(homeOf(word)), 1); }

WordCounts::Table WordCounts::zeroedTable(size_t bytes) {
    Table table;
    table.resize(bytes);
    return table;
}

void WordCounts::resize(size_t capacity) {
    // Every entry moves.
    forgetSlots();
    Table old = zeroedTable(capacity * stride_);
    old.swap(table_);
    const size_t oldCapacity = capacity_;
    capacity_ = capacity;
    mask_ = capacity - 1;
    for (size_t i = 0; i < oldCapacity; ++i) {
        const uint8_t* entry = old.data() + i * stride_;
        if (countIn(entry) == 0) continue;
        std::memcpy(slotAt(find(entry + kCountBytes)), entry, stride_);
    }
}

void WordCounts::rebuild(const uint8_t* store, int wordLength, int32_t records) {
    if (!enabled_) return;
    wordLength_ = wordLength;
    records_ = 0;
    used_ = 0;
    byPair_ = false;
    freeMemory(pairs_);
    forgetSlots();
    if (wordLength < 1) return;
    if (wordLength == 2) {
        freeMemory(table_);
        stride_ = 0;
        capacity_ = 0;
        mask_ = 0;
        lastFound_ = SIZE_MAX;
        pairs_.resize(kPairs);
        byPair_ = true;
        follow(store, records);
        return;
    }
    stride_ = kCountBytes + static_cast<size_t>(wordLength);
    capacity_ = capacityFor(records > 0 ? static_cast<size_t>(records) : 0);
    mask_ = capacity_ - 1;
    table_ = zeroedTable(capacity_ * stride_);
    // Slot numbers are kept in 16 bits, which a table for the largest
    // store never passes.
    remembering_ = capacity_ <= size_t{1} << 16;
    if (remembering_) slotOf_.reserve(records > 0 ? static_cast<size_t>(records) : 0);
    follow(store, records);
}

void WordCounts::followChange(const uint8_t* store, int32_t records) {
    if (!enabled_ || wordLength_ < 1) return;
    if (records < 0) records = 0;
    const auto length = static_cast<size_t>(wordLength_);
    // A load counts thousands of records into a table the list has not
    // touched yet: each record's slot is asked for some records ahead, so
    // that the memory is read while the records before it are counted.
    constexpr int32_t kAhead = 8;
    // Each record counted is remembered in its slot, while slots are.
    auto addRecord = [&] {
        const uint8_t* word = store + static_cast<size_t>(records_) * length;
        if (byPair_) return add(word);
        const size_t slot = addHashedAt(word);
        if (!remembering_) return;
        const auto at = static_cast<size_t>(records_);
        // Records not remembered on the way get slot 0, a guess like any other.
        if (at >= slotOf_.size()) slotOf_.resize(at + 1);
        slotOf_[at] = static_cast<uint16_t>(slot);
    };
    while (!byPair_ && records_ + kAhead < records) {
        prefetchHashed(store + static_cast<size_t>(records_ + kAhead) * length);
        addRecord();
        ++records_;
    }
    while (records_ < records) {
        addRecord();
        ++records_;
    }
    while (records_ > records) {
        --records_;
        remove(store + static_cast<size_t>(records_) * length);
    }
}

void WordCounts::addHashed(const uint8_t* word) { addHashedAt(word); }

size_t WordCounts::addHashedAt(const uint8_t* word) {
    if (!enabled_ || wordLength_ < 1) return 0;
    if (tooFull(used_ + 1, capacity_)) resize(capacityFor(used_ + 1));
    const size_t found = find(word);
    uint8_t* slot = slotAt(found);
    const uint16_t count = countIn(slot);
    if (count == 0) {
        std::memcpy(slot + kCountBytes, word, static_cast<size_t>(wordLength_));
        ++used_;
    }
    setCount(slot, static_cast<uint16_t>(count + 1));
    return found;
}

bool WordCounts::removeHashed(const uint8_t* word) {
    if (!enabled_ || wordLength_ < 1) return false;
    const size_t slot = find(word);
    const uint16_t count = countIn(slotAt(slot));
    if (count == 0) return false;
    setCount(slotAt(slot), static_cast<uint16_t>(count - 1));
    if (count == 1) eraseSlot(slot);
    return true;
}

// Shifts the entries after the emptied slot back over it where their probe
// sequence allows, so no lookup ever stops at a hole in front of its word.
void WordCounts::eraseSlot(size_t slot) {
    --used_;
    size_t hole = slot;
    size_t next = slot;
    for (;;) {
        next = (next + 1) & mask_;
        const uint8_t* entry = slotAt(next);
        if (countIn(entry) == 0) break;
        const size_t home = homeOf(entry + kCountBytes);
        // The entry may move into the hole only if its home does not lie
        // cyclically in (hole, next].
        const bool homeBetween = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (homeBetween) continue;
        std::memcpy(slotAt(hole), entry, stride_);
        hole = next;
    }
    std::memset(slotAt(hole), 0, stride_);
}

uint32_t WordCounts::takeOneIfSharedHashed(const uint8_t* word) {
    if (!enabled_ || wordLength_ < 1) return 0;
    uint8_t* slot = slotAt(find(word));
    const uint16_t count = countIn(slot);
    if (count >= 2) setCount(slot, static_cast<uint16_t>(count - 1));
    return count;
}

void WordCounts::followRemoval(int32_t record) {
    if (!remembering_ || record < 1 || static_cast<size_t>(record) > slotOf_.size()) return;
    slotOf_.erase(slotOf_.begin() + (record - 1));
}

void WordCounts::followInsertion(int32_t record) {
    if (!remembering_ || record < 1 || static_cast<size_t>(record) > slotOf_.size()) return;
    const auto at = slotOf_.begin() + (record - 1);
    const uint16_t slot = *at;
    slotOf_.insert(at, slot);
}

size_t WordCounts::rememberedSlot(int32_t record, const uint8_t* word) const {
    if (!remembering_ || record < 1 || static_cast<size_t>(record) > slotOf_.size()) return SIZE_MAX;
    const size_t slot = slotOf_[static_cast<size_t>(record) - 1];
    const uint8_t* at = slotAt(slot);
    if (countIn(at) == 0 || !sameWord(at + kCountBytes, word, static_cast<size_t>(wordLength_))) return SIZE_MAX;
    return slot;
}

uint32_t WordCounts::takeOneIfSharedOfHashed(int32_t record, const uint8_t* word) {
    const size_t found = rememberedSlot(record, word);
    if (found == SIZE_MAX) return takeOneIfSharedHashed(word);
    uint8_t* slot = slotAt(found);
    const uint16_t count = countIn(slot);
    if (count >= 2) setCount(slot, static_cast<uint16_t>(count - 1));
    return count;
}

uint32_t WordCounts::countOfHashed(int32_t record, const uint8_t* word) const {
    const size_t found = rememberedSlot(record, word);
    return found == SIZE_MAX ? countHashed(word) : countIn(slotAt(found));
}

uint32_t WordCounts::countHashed(const uint8_t* word) const {
    if (!enabled_ || wordLength_ < 1) return 0;
    return countIn(slotAt(find(word)));
}

}  // namespace editor
