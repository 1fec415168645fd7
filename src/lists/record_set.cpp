#include "lists/record_set.h"

#include <functional>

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
