// The terminal's bytes through the key decoder: whatever arrives, every key
// that comes out is one a PC keyboard could give, and a pause settles all.
//
// The input is a run of chunks: a control byte, then up to 15 bytes that
// arrive together. Control bits: 0x80 the input goes quiet after the chunk
// (expire), 0x40 the bytes are fed one by one instead of as one read,
// 0x20 the decoder is cleared before the chunk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_decoder.h"
#include "fuzz_support.h"

namespace {

using Key = std::pair<uint16_t, uint16_t>;

// Every key a table sequence or Alt with a key stands for; plain characters
// are checked apart.
std::set<Key> tableKeys() {
    std::set<Key> keys;
    for (const console::KeySequence& entry : console::builtinSequences()) keys.insert({entry.key.code, entry.key.numLockCode});
    for (int byte = 0; byte < 256; ++byte) {
        if (uint16_t alt = console::altKeyCode(static_cast<uint8_t>(byte))) keys.insert({alt, alt});
    }
    return keys;
}

void checkKeys(const std::vector<console::RawKey>& keys) {
    static const std::set<Key> known = tableKeys();
    for (const console::RawKey& key : keys) {
        const bool character = key.code >= 1 && key.code <= 255 && key.numLockCode == key.code;
        fuzzing::check(character || known.count({key.code, key.numLockCode}) == 1, "a decoded key with an invalid code");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The table is built once: building it costs more than most inputs, and
    // nothing but the table outlives a clear().
    static console::KeyDecoder decoder(console::builtinSequences());
    decoder.clear();
    std::vector<console::RawKey> out;
    size_t pos = 0;
    while (pos < size) {
        const uint8_t control = data[pos++];
        const size_t length = std::min<size_t>(control & 0x0F, size - pos);
        const std::string_view chunk(reinterpret_cast<const char*>(data + pos), length);
        pos += length;
        if (control & 0x20) decoder.clear();
        if (control & 0x40) {
            for (char byte : chunk) decoder.feed(static_cast<uint8_t>(byte), out);
        } else {
            decoder.feed(chunk, out);
        }
        if (control & 0x80) {
            decoder.expire(out);
            fuzzing::check(!decoder.hasPending(), "something still pending after the input went quiet");
        }
        checkKeys(out);
        out.clear();
    }
    decoder.expire(out);
    checkKeys(out);
    fuzzing::check(!decoder.hasPending(), "something still pending at the end");
    return 0;
}
