#pragma once
// How many records of the word store hold each word. The duplicate rule only
// needs to know whether a record other than the row's own holds the row's
// word; with the counts kept in step with every change of the store that is
// one table lookup instead of a scan of the whole list, which is what keeps
// the duplicate sweep linear in the length of the list.
//
// The counts cover records 1..records() of the store exactly as it holds
// them, bytes included that no one has written yet (a gap opened for a new
// word still holds the bytes of the record it was opened in front of).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace editor {

class WordCounts {
public:
    // Off: nothing is counted and every operation does nothing; whoever asks
    // must then search the store instead.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    // Counts records 1..records of `store`, `wordLength` bytes each.
    void rebuild(const uint8_t* store, int wordLength, int32_t records);
    // Brings the covered records to 1..records after the record count alone
    // has changed: records past the old end are counted as the store holds
    // them now, records dropped from the end as it still holds them.
    // Asked before every lookup, so the usual case (no change) stays inline.
    void follow(const uint8_t* store, int32_t records) {
        if (records != records_) followChange(store, records);
    }

    // One more / one fewer record holding `word` (wordLength bytes).
    void add(const uint8_t* word) {
        if (!byPair_) return addHashed(word);
        uint16_t& n = pairCount(word);
        if (n == 0) ++used_;
        ++n;
    }
    // False when no record was counted for `word`: the counts were not in step.
    bool remove(const uint8_t* word) {
        if (!byPair_) return removeHashed(word);
        uint16_t& n = pairCount(word);
        if (n == 0) return false;
        if (--n == 0) --used_;
        return true;
    }
    uint32_t count(const uint8_t* word) const { return byPair_ ? pairCount(word) : countHashed(word); }
    // The count of `word`, and one fewer record holding it when that count
    // is 2 or more: the duplicate sweep's deletion in one lookup.
    uint32_t takeOneIfShared(const uint8_t* word) {
        if (!byPair_) return takeOneIfSharedHashed(word);
        uint16_t& n = pairCount(word);
        const uint16_t was = n;
        if (was >= 2) n = static_cast<uint16_t>(was - 1);
        return was;
    }
    // The same two for the word of record `record` (from 1) of the store the
    // counts were made from, which `word` points at: the slot the record was
    // counted in is looked at first, and used when it holds that word.
    uint32_t countOf(int32_t record, const uint8_t* word) const {
        return byPair_ ? pairCount(word) : countOfHashed(record, word);
    }
    uint32_t takeOneIfSharedOf(int32_t record, const uint8_t* word) {
        if (!byPair_) return takeOneIfSharedOfHashed(record, word);
        return takeOneIfShared(word);
    }
    // The store's records from `record` on have moved one place: down over
    // a record deleted there, or up from a gap opened there (which holds a
    // copy of the record it was opened in front of). Keeps the slots
    // remembered for the records in their places; the counts themselves
    // follow through remove, add and follow as before.
    void followRemoval(int32_t record);
    void followInsertion(int32_t record);
    // Asks for the memory a lookup of record `record` will read.
    void prefetchOf(int32_t record) const {
        if (remembering_ && record >= 1 && static_cast<size_t>(record) <= slotOf_.size()) {
            __builtin_prefetch(slotAt(slotOf_[static_cast<size_t>(record) - 1]), 1);
        }
    }
    // The counts cover records 1..records from now on: the records past it
    // have been taken off already (takeOneIfShared), so none is removed.
    void coverFirst(int32_t records) {
        if (enabled_ && records >= 0 && records < records_) records_ = records;
    }

    int wordLength() const { return wordLength_; }
    int32_t records() const { return records_; }
    // Different words counted.
    size_t distinct() const { return used_; }

private:
    // Two-letter words are counted in pairs_, one count for each pair of
    // bytes, found by the two bytes themselves: no hash, no probe, no
    // comparison, at every record of the load and every step of a sweep.
    // 128 KB of zeros mapped without its pages, so only the pages where the
    // list's words fall are ever touched. Longer words go into the hashed
    // table.
    uint16_t& pairCount(const uint8_t* word) { return pairs_[pairKey(word)]; }
    const uint16_t& pairCount(const uint8_t* word) const { return pairs_[pairKey(word)]; }
    static size_t pairKey(const uint8_t* word) {
        uint16_t key;
        std::memcpy(&key, word, sizeof key);
        return key;
    }
    void addHashed(const uint8_t* word);
    bool removeHashed(const uint8_t* word);
    uint32_t countHashed(const uint8_t* word) const;
    uint32_t takeOneIfSharedHashed(const uint8_t* word);
    uint32_t countOfHashed(int32_t record, const uint8_t* word) const;
    uint32_t takeOneIfSharedOfHashed(int32_t record, const uint8_t* word);
    // The slot record `record` was counted in, if it still holds `word`;
    // else SIZE_MAX.
    size_t rememberedSlot(int32_t record, const uint8_t* word) const;
    // addHashed, returning the slot the word is counted in.
    size_t addHashedAt(const uint8_t* word);
    void forgetSlots();
    // Asks for the memory a lookup of `word` will read.
    void prefetchHashed(const uint8_t* word) const;

    // Slot i is stride_ bytes at i * stride_: the count (2 bytes, 0 for an
    // empty slot; a store holds at most 32,768 records), then the word. No
    // hash is kept, so the table stays small enough for the cache.
    uint8_t* slotAt(size_t slot) { return table_.data() + slot * stride_; }
    const uint8_t* slotAt(size_t slot) const { return table_.data() + slot * stride_; }
    void followChange(const uint8_t* store, int32_t records);
    static uint16_t countIn(const uint8_t* slot);
    static void setCount(uint8_t* slot, uint16_t count);
    size_t homeOf(const uint8_t* word) const;
    // The slot holding `word`, or the empty slot where it would go.
    size_t find(const uint8_t* word) const;
    void eraseSlot(size_t slot);
    void resize(size_t capacity);

    bool enabled_ = true;
    bool byPair_ = false;  // the words are two letters long: pairs_ holds the counts
    int wordLength_ = 0;
    int32_t records_ = 0;
    size_t used_ = 0;
    size_t mask_ = 0;
    size_t stride_ = 0;
    size_t capacity_ = 0;
    mutable size_t lastFound_ = SIZE_MAX;  // the slot the last lookup found
    // The slot each record was counted in, records 1..slotOf_.size(), from
    // the last rebuild until the table is resized, so that a sweep over the
    // records just loaded finds each one's count without hashing it again.
    // The store changes under the counts (a deletion moves the records
    // after it, a sort all of them) and a removal may shift entries back,
    // so a remembered slot is only a guess, used when it holds the record's
    // word: a word has one slot.
    bool remembering_ = false;
    std::vector<uint16_t> slotOf_;
    // Zeroed by the system, not by writing zeros. A hashed table of some
    // size is mapped with its pages in place (kEveryPage): its words fall
    // on every page, the first lookup in a page reads it before anything is
    // written there, and a fresh page that is read first faults twice (once
    // for the read, again at the first write), which for every page of a
    // table costs more than the whole sweep that uses it. The pair counts
    // are mapped bare: a list's words fall on a few of their pages only.
    template <class T, bool kEveryPage = true>
    struct ZeroedAllocator {
        using value_type = T;
        template <class U>
        struct rebind {
            using other = ZeroedAllocator<U, kEveryPage>;
        };
        ZeroedAllocator() = default;
        template <class U>
        ZeroedAllocator(const ZeroedAllocator<U, kEveryPage>&) {}
        T* allocate(size_t n) { return static_cast<T*>(allocateZeroed(n * sizeof(T), kEveryPage)); }
        void deallocate(T* p, size_t n) { freeZeroed(p, n * sizeof(T)); }
        // Growing leaves the calloc'd zeros as they are.
        template <class U>
        void construct(U*) noexcept {}
        template <class U, class... Args>
        void construct(U* p, Args&&... args) {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
        bool operator==(const ZeroedAllocator&) const { return true; }
    };
    static void* allocateZeroed(size_t bytes, bool everyPage);
    static void freeZeroed(void* p, size_t bytes);
    using Table = std::vector<uint8_t, ZeroedAllocator<uint8_t>>;
    // A table of `bytes` zeros.
    static Table zeroedTable(size_t bytes);
    Table table_;
    static constexpr size_t kPairs = size_t{1} << 16;
    std::vector<uint16_t, ZeroedAllocator<uint16_t, false>> pairs_;
};

}  // namespace editor
