#pragma once
// Words of one length, each kept once, in the order they first came: the
// dedupe of an import. Records lie end to end in one block and an open
// addressing table holds their numbers, so a word costs no allocation of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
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
    // The record's number, or none when the word was never inserted.
    std::optional<size_t> find(std::string_view word) const;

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

// Words of one length, only to tell a first arrival from a repeat: the words
// an import meets after their list is full. Each word is kept as an exact
// code, never as text, right in the table's slots: a word of A to Z alone in
// about 4.8 bits a letter (thirteen letters of 26 in 64 bits), any other in
// about 6.4 (ten letters of the 82 a list can hold), so that a long input of
// new words costs well under its own size and a probe reads neighbouring
// bytes only. Two words share a code only if they are the same word:
// nothing is guessed.
class PackedWordSet {
public:
    static constexpr size_t kMaxCodeBytes = 24;

    explicit PackedWordSet(size_t length);

    // True when the word is new. `word` must be exactly `length` bytes.
    bool insert(std::string_view word);
    size_t size() const { return count_; }

private:
    // Open addressing over codes of one width, a slot all zero bytes free.
    class CodeTable {
    public:
        explicit CodeTable(size_t codeBytes);
        bool insert(const uint8_t* code);

    private:
        uint64_t hashOf(const uint8_t* code) const;
        size_t homeOf(const uint8_t* code) const;
        bool isFree(const uint8_t* slot) const;
        void grow();

        static constexpr size_t kDoublingSlots = size_t{1} << 14;

        size_t codeBytes_;
        size_t count_ = 0;
        size_t slotCount_ = 0;
        std::vector<uint8_t> slots_;  // slotCount_ codes of codeBytes_ each
    };

    size_t count_ = 0;
    CodeTable plain_;     // words of A to Z alone
    CodeTable accented_;  // words with any other character a list holds
    std::unordered_set<std::string> odd_;  // words with a byte no list holds (never the parser's)
};

}  // namespace lists
