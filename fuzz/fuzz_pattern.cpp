// Any bytes as a word pattern and a store of words: the parser takes or
// refuses it without crashing, and the pattern search (the scan engine, then
// the letter variables on what it keeps) finds exactly the records the
// pattern fits one by one.
//
// The first byte chooses the word length; the text up to the first NUL is
// the pattern, the rest the store.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "wordlist/pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int length = 2 + data[0] % 29;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) return 0;
    const wordlist::PatternParse parsed = wordlist::parsePattern(rest.substr(0, nul));
    fuzzing::check(parsed.pattern.has_value() != !parsed.error.empty(), "a parse gives both or neither");
    if (!parsed.pattern) return 0;
    const wordlist::Pattern& pattern = *parsed.pattern;
    const std::string_view storeBytes = rest.substr(nul + 1);
    const auto records = static_cast<uint32_t>(storeBytes.size() / static_cast<size_t>(length));
    // An exact copy, so that the sanitizer sees any read past the records.
    const std::vector<uint8_t> store(storeBytes.begin(), storeBytes.begin() + records * length);
    std::vector<uint32_t> expected;
    for (uint32_t r = 1; r <= records; ++r) {
        if (pattern.fits(store.data() + (r - 1) * static_cast<size_t>(length), length)) expected.push_back(r);
    }
    if (!pattern.canFit(length)) fuzzing::check(expected.empty(), "a word fits a pattern of another length");
    const std::vector<uint32_t> found =
        records == 0 ? std::vector<uint32_t>{} : wordlist::fittingRecords(store.data(), length, records, pattern);
    fuzzing::check(found == expected, "the pattern search and the pattern disagree");
    return 0;
}
