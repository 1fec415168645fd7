#pragma once
// The one source of keys for both programs. It keeps an emulated BIOS
// keyboard shift-state byte, because the programs' rules are written against
// it: the editor clears Num Lock after every key, the installer forces Caps
// Lock on before its drive questions.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "console/key_source.h"

namespace console {

constexpr uint8_t kNumLockBit = 0x20;
constexpr uint8_t kCapsLockBit = 0x40;

class Keyboard {
public:
    explicit Keyboard(KeySource& source) : source_(source) {}

    // Called before every blocking wait, so the screen is shown before the
    // program sits waiting for the user.
    void setBeforeWait(std::function<void()> hook) { beforeWait_ = std::move(hook); }
    // Called when input has ended for good (a hangup); expected not to return.
    void setOnClosed(std::function<void()> hook) { onClosed_ = std::move(hook); }

    // Waits until a key arrives; the shift state is not touched.
    uint16_t waitKey();
    // Returns a key already typed, or nothing, at once.
    std::optional<uint16_t> pollKey();
    // The editor's key read: waitKey, then Num Lock off.
    uint16_t readKey();
    void flushTypeAhead();
    // Caps Lock on and every other shift-state bit off.
    void forceCapsLock() { shiftState = kCapsLockBit; }

    uint8_t shiftState = 0;

private:
    uint16_t translate(const RawKey& key) const;
    void inputClosed();

    KeySource& source_;
    std::function<void()> beforeWait_;
    std::function<void()> onClosed_;
};

}  // namespace console
