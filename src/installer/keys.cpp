/*
 * Turns DOS key codes into the text and the number that the screens test.
 */
#include "installer/keys.h"

#include "console/key_codes.h"

namespace installer {

std::string keyTextOf(uint16_t code) {
    if (console::keys::isExtended(code)) {
        std::string text(1, '\0');
        text.push_back(static_cast<char>(code >> 8));
        return text;
    }
    return std::string(1, static_cast<char>(code));
}

void waitKey(InstallerState& state, console::Io& io) {
    state.keyText = keyTextOf(io.keyboard.waitKey());
    // The step through uint8_t keeps characters above 127 positive, 128 to 255, where char is
    // signed.
    state.keyAscii = static_cast<int16_t>(static_cast<uint8_t>(state.keyText.front()));
}

}  // namespace installer
