#pragma once
// Turns the bytes a terminal sends into PC key codes. No I/O: bytes go in,
// keys come out, so every sequence can be pinned by a table test. The caller
// says when the input has gone quiet (expire), which is how a lone ESC is
// told apart from the start of a sequence.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_source.h"

namespace console {

struct KeySequence {
    std::string bytes;
    RawKey key;
};

// A terminfo key capability and the key it stands for.
struct TerminfoKey {
    const char* capability;
    RawKey key;
};

// Sequences that xterm, VT220, rxvt, tmux/screen and the Linux console send,
// in both cursor-key modes, for the keys the programs use.
const std::vector<KeySequence>& builtinSequences();
// The terminfo key names whose strings the terminal adds for its TERM.
const std::vector<TerminfoKey>& terminfoCapabilities();

// What ESC then `byte` gives, as Alt with that key gives it on a PC: a
// letter's scan code x 256 (either case), Alt-Backspace for DEL or BS; 0 for
// any other byte, which no key the programs know gives with Alt.
uint16_t altKeyCode(uint8_t byte);

class KeyDecoder {
public:
    KeyDecoder() = default;
    explicit KeyDecoder(const std::vector<KeySequence>& table);

    // Only sequences that start with ESC and have more bytes are kept: single
    // bytes have fixed meanings (127 and 8 are both Backspace). A later
    // entry replaces an earlier one with the same bytes.
    void add(const KeySequence& entry);
    size_t size() const { return table_.size(); }
    // The key a complete sequence stands for, if the table has it.
    const RawKey* lookup(std::string_view bytes) const;

    void feed(uint8_t byte, std::vector<RawKey>& out);
    void feed(std::string_view bytes, std::vector<RawKey>& out);
    // No byte came for a while: settle whatever is still pending.
    void expire(std::vector<RawKey>& out);
    bool hasPending() const;
    // Forgets a half-read sequence or character.
    void clear();

private:
    // What an escape sequence that the table does not know is being skipped as.
    enum class Skip { none, csi, ss3, linuxFunction };

    void feedEscape(uint8_t byte, std::vector<RawKey>& out);
    void resolveUnknown(uint8_t byte, std::vector<RawKey>& out);
    void skipUnknown(uint8_t byte, std::vector<RawKey>& out);
    void feedUtf8(uint8_t byte, std::vector<RawKey>& out);
    void startUtf8(uint8_t byte);
    void feedPlain(uint8_t byte, std::vector<RawKey>& out);
    bool hasLonger(const std::string& prefix) const;
    void endEscape();

    std::map<std::string, RawKey, std::less<>> table_;
    // The escape sequence read so far, from its ESC; empty when none.
    std::string escape_;
    Skip skip_ = Skip::none;
    // A UTF-8 character being read.
    char32_t utf8Value_ = 0;
    int utf8Remaining_ = 0;
    int utf8Length_ = 0;
    // Alt with a non-ASCII character: read the character, then drop it.
    bool utf8Discard_ = false;
};

}  // namespace console
