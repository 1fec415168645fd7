#pragma once
// Where keys come from: the terminal in the programs, a script in the tests.
#include <cstdint>

namespace console {

// One key as the keyboard hardware gives it. `code` is the DOS key code with
// Num Lock off; `numLockCode` is what the same key gives with Num Lock on
// (they differ only for Shift with a keypad navigation key).
struct RawKey {
    uint16_t code = 0;
    uint16_t numLockCode = 0;
};

inline RawKey plainKey(uint16_t code) { return RawKey{code, code}; }

enum class PollResult { key, none, closed };

class KeySource {
public:
    virtual ~KeySource() = default;
    // With wait, blocks until a key arrives or input ends; without, returns
    // at once. `closed` means no key will ever come (hangup, end of input).
    virtual PollResult next(RawKey& key, bool wait) = 0;
    // Drops every key already typed but not yet taken.
    virtual void discardPending() = 0;
};

}  // namespace console
