#pragma once
// Words of one length, each kept once, in the order they first came: the
// dedupe of an import. Records lie end to end in one block and an open
// addressing table holds their numbers, so a word costs no allocation of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lists {

class RecordSet {
public:
    explicit RecordSet(size_t length);

    struct Insertion {
        size_t index;  // the record's number, counted from 0 in the order of arrival
        bool inserted;
    };
    // `word` must be exactly `length` bytes.
    Insertion insert(std::string_view word);

    size_t size() const { return records_.size() / length_; }
    std::string_view record(size_t index) const {
        return std::string_view(records_).substr(index * length_, length_);
    }

private:
    static constexpr uint32_t kEmpty = 0;
    size_t slotOf(std::string_view word) const;
    void grow();

    size_t length_;
    std::string records_;
    std::vector<uint32_t> slots_;  // record number + 1, or kEmpty
};

}  // namespace lists
