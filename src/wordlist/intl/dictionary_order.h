#pragma once
// Dictionary order of list words, by ICU's collator for the root locale
// (CLDR): letters first, accents only to break ties between words of the same
// letters, then case (ETE, ÉTÉ, ETES, EUX, FIN); ligatures as their letters
// (Æ as AE), ß as SS. The Greek letters come after the Latin ones.
#include <string>
#include <string_view>

namespace wordlist {

class DictionaryOrder {
public:
    DictionaryOrder();
    ~DictionaryOrder();
    DictionaryOrder(const DictionaryOrder&) = delete;
    DictionaryOrder& operator=(const DictionaryOrder&) = delete;

    // False when ICU could not open its collator (its data missing).
    bool ready() const { return collator_ != nullptr; }
    // The sort key of a word of code page 437 bytes: two words are in order
    // when their keys are, byte by byte (as std::string compares them).
    void sortKey(std::string_view cp437Word, std::string& key) const;
    // Whether word a comes before word b.
    bool before(std::string_view a, std::string_view b) const;

private:
    void* collator_ = nullptr;  // a UCollator, kept out of this header
};

}  // namespace wordlist
