/*
 * Orders code page 437 words by ICU collation, either by comparing two directly or by making keys
 * that compare byte by byte. The constructor opens one collator, which both ways share and the
 * destructor closes. Both widen their words to UTF-16 in stack buffers first, and both rely on
 * ready() being true.
 */
#include "wordlist/intl/dictionary_order.h"

#include <unicode/ucol.h>


#include "cp437/cp437.h"
#include "wordlist/limits.h"

namespace wordlist {
namespace {

UCollator* asCollator(void* collator) { return static_cast<UCollator*>(collator); }

// A word as UTF-16; every CP437 code is one unit.
size_t toUtf16(std::string_view cp437Word, UChar* units, size_t capacity) {
    size_t n = 0;
    for (const char byte : cp437Word) {
        if (n == capacity) break;
        units[n++] = static_cast<UChar>(cp437::toUnicode(static_cast<uint8_t>(byte)));
    }
    return n;
}

}  // namespace

DictionaryOrder::DictionaryOrder() {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open("", &status);
    if (U_FAILURE(status)) {
        if (collator != nullptr) ucol_close(collator);
        // A failed open leaves collator_ null, which is what ready() reports.
        return;
    }
    collator_ = collator;
}

DictionaryOrder::~DictionaryOrder() {
    if (collator_ != nullptr) ucol_close(asCollator(collator_));
}

void DictionaryOrder::sortKey(std::string_view cp437Word, std::string& key) const {
    // Longer than any list word only through a caller's mistake; cut, not overrun.
    constexpr size_t kUnits = 4 * kMaxWordLength;
    UChar units[kUnits];
    const size_t length = toUtf16(cp437Word, units, kUnits);
    // Starts from the room the caller's string already has, so one string reused for many words
    // soon stops allocating; a 5-letter word gets at least 56 bytes.
    key.resize(key.capacity() > 8 * length + 16 ? key.capacity() : 8 * length + 16);
    for (;;) {
        const int32_t needed = ucol_getSortKey(asCollator(collator_), units, static_cast<int32_t>(length),
                                               reinterpret_cast<uint8_t*>(key.data()),
                                               static_cast<int32_t>(key.size()));
        // ICU returns the full key size, closing 0 included, even when the buffer is too small, so
        // a second round fits.
        if (needed <= static_cast<int32_t>(key.size())) {
            key.resize(needed > 0 ? static_cast<size_t>(needed) - 1 : 0);  // without the closing 0
            return;
        }
        key.resize(static_cast<size_t>(needed));
    }
}

bool DictionaryOrder::before(std::string_view a, std::string_view b) const {
    constexpr size_t kUnits = 4 * kMaxWordLength;
    UChar left[kUnits];
    UChar right[kUnits];
    const size_t leftLength = toUtf16(a, left, kUnits);
    const size_t rightLength = toUtf16(b, right, kUnits);
    // Equal words give false both ways round, as a sort needs.
    return ucol_strcoll(asCollator(collator_), left, static_cast<int32_t>(leftLength), right,
                        static_cast<int32_t>(rightLength)) == UCOL_LESS;
}

}  // namespace wordlist
