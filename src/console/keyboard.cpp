#include "console/keyboard.h"

#include <cstdlib>

namespace console {

uint16_t Keyboard::translate(const RawKey& key) const {
    uint16_t code = (shiftState & kNumLockBit) ? key.numLockCode : key.code;
    // A PC with Caps Lock on delivers letters with their case inverted.
    if ((shiftState & kCapsLockBit) && code < 256) {
        if (code >= 'a' && code <= 'z') return static_cast<uint16_t>(code - 0x20);
        if (code >= 'A' && code <= 'Z') return static_cast<uint16_t>(code + 0x20);
    }
    return code;
}

void Keyboard::inputClosed() {
    if (onClosed_) onClosed_();
    // Nothing can be read any more and the hook did not end the program.
    std::exit(1);
}

uint16_t Keyboard::waitKey() {
    if (beforeWait_) beforeWait_();
    RawKey key;
    for (;;) {
        PollResult result = source_.next(key, true);
        if (result == PollResult::key) return translate(key);
        if (result == PollResult::closed) inputClosed();
    }
}

std::optional<uint16_t> Keyboard::pollKey() {
    RawKey key;
    PollResult result = source_.next(key, false);
    if (result == PollResult::key) return translate(key);
    if (result == PollResult::closed) inputClosed();
    return std::nullopt;
}

uint16_t Keyboard::readKey() {
    uint16_t code = waitKey();
    shiftState &= static_cast<uint8_t>(~kNumLockBit);
    return code;
}

void Keyboard::flushTypeAhead() { source_.discardPending(); }

}  // namespace console
