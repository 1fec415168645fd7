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
    void follow(const uint8_t* store, int32_t records);

    // One more / one fewer record holding `word` (wordLength bytes).
    void add(const uint8_t* word);
    // False when no record was counted for `word`: the counts were not in step.
    bool remove(const uint8_t* word);
    uint32_t count(const uint8_t* word) const;

    int wordLength() const { return wordLength_; }
    int32_t records() const { return records_; }
    // Different words counted.
    size_t distinct() const { return used_; }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t count = 0;  // 0: the slot is empty
    };
    uint32_t hashOf(const uint8_t* word) const;
    // The slot holding `word`, or the empty slot where it would go.
    size_t find(const uint8_t* word, uint32_t hash) const;
    void eraseSlot(size_t slot);
    void resize(size_t capacity);

    bool enabled_ = true;
    int wordLength_ = 0;
    int32_t records_ = 0;
    size_t used_ = 0;
    size_t mask_ = 0;
    std::vector<Slot> slots_;
    std::vector<uint8_t> keys_;  // slot i's word at i * wordLength_
};

}  // namespace editor
