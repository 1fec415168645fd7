// Key scripts into the installer with a runner that only records the
// command lines: no input crashes it or keeps it busy without waiting for a
// key, and every command it gives copies from a floppy (A or B) to another
// drive from A to F.
//
// Input: byte 0 is the current drive (its value mod 6, 0 = A); 0xF0 and up
// also make every command fail to start. Then two bytes per key: below 0xE0
// the first byte picks a key the installer acts on; up to 0xEF the second
// byte is a typed character; above, the second byte is the scan code of a
// key without a character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/headless.h"
#include "console/io.h"
#include "console/key_codes.h"
#include "fuzz_support.h"
#include "installer/first_screen.h"
#include "installer/installer.h"
#include "installer/state.h"
#include "platform/commands.h"

namespace {

namespace keys = console::keys;
using installer::Screen;

const std::vector<uint16_t> kKeys = {keys::kEsc, keys::kEnter, 'A', 'B', 'C', 'D', 'E', 'F', 'a', 'b', 'c', 'd',
                                     'e',        'f',         'N', 'n', 'Y', 'y', 'G', 'g', 'Z', '1', ' ', keys::kUp,
                                     keys::kF1,  keys::kDel};

// Screens that run without waiting for a key come in short chains (the
// drive selection, the same-drive test, a copy step, the hand-over); a
// longer chain is a loop.
constexpr int kScreensWithoutKey = 16;

uint16_t scriptKey(uint8_t first, uint8_t second) {
    if (first < 0xE0) return kKeys[first % kKeys.size()];
    if (first < 0xF0) return second == 0 ? uint16_t{'A'} : second;
    return second == 0 ? keys::kUp : static_cast<uint16_t>(second << 8);
}

bool isDriveLetter(char letter, char last) { return letter >= 'A' && letter <= last; }

// The four command lines the installer gives, with the drives it settled.
class CheckingRunner : public platform::CommandRunner {
public:
    explicit CheckingRunner(bool startable) : startable_(startable) {}
    bool runCommand(const std::string& line) override {
        std::string_view text(line);
        const std::string_view dir = ":\\VURUZOZE";
        if (text.starts_with("MD ")) {
            fuzzing::check(text.size() == 3 + 1 + dir.size() && isDriveLetter(text[3], 'F') && text.substr(4) == dir,
                           "a malformed MD command");
        } else if (text.starts_with("COPY ")) {
            fuzzing::check(text.size() == 5 + 5 + 1 + 1 + dir.size(), "a malformed COPY command");
            const char source = text[5];
            const char destination = text[11];
            fuzzing::check(isDriveLetter(source, 'B') && text.substr(6, 5) == ":*.* " &&
                               isDriveLetter(destination, 'F') && text.substr(12) == dir,
                           "a malformed COPY command");
            fuzzing::check(source != destination, "a copy onto the source drive");
        } else if (text == "CD\\VURUZOZE") {
        } else {
            fuzzing::check(text.size() == 2 && isDriveLetter(text[0], 'F') && text[1] == ':', "an unknown command");
        }
        return startable_;
    }

private:
    bool startable_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzing::ByteReader in(data, size);
    const uint8_t setup = in.next();
    console::HeadlessDisplay display;
    console::ScriptedKeys script;
    console::CapturedOutput out;
    console::Io io{display, script, out};
    CheckingRunner runner((setup & 0xF0) != 0xF0);
    installer::InstallerState state;
    const int startDrive = setup % 6;
    state.currentDrive = [startDrive] { return startDrive; };
    while (in.left() >= 2) {
        const uint8_t first = in.next();
        const uint8_t second = in.next();
        script.add({scriptKey(first, second)});
    }
    try {
        installer::startUp(state, io);
        Screen screen = Screen::firstScreen;
        int keysRead = script.keysRead;
        int withoutKey = 0;
        while (screen != Screen::closed && screen != Screen::startedMenu && screen != Screen::interpreterFailed) {
            screen = installer::runScreen(screen, state, io, runner);
            withoutKey = script.keysRead == keysRead ? withoutKey + 1 : 0;
            keysRead = script.keysRead;
            fuzzing::check(withoutKey <= kScreensWithoutKey, "screens follow each other without waiting for a key");
        }
    } catch (const console::ScriptEnd&) {
    }
    return 0;
}
