// The duplicate sweep as a whole process, for timing it against line tools
// such as awk: loads one list file into a headless editor, presses Shift-F10
// once and ends when the sweep waits for the next key. Prints how many words
// the list holds afterwards. The list is not saved.
//
//   sweep_list [--eager-drawing] NLETTER.LST
//
// --eager-drawing draws the page and the status panel at every step, as the
// sweep did before its drawing was owed to the next present.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/headless.h"
#include "console/io.h"
#include "console/key_codes.h"
#include "editor/key_loop.h"
#include "editor/word_store.h"

namespace {

// Shift-F10 at the first wait. The second wait is the end of the sweep,
// where the program reports and ends (an exception would cost more than a
// short sweep: the first throw of a process sets up the unwinder).
class SweepKey : public console::KeySource {
public:
    console::PollResult next(console::RawKey& key, bool wait) override {
        if (!wait) return console::PollResult::none;
        key = console::plainKey(console::keys::kShiftF10);
        return console::PollResult::key;
    }
    void discardPending() override {}
};

int usage() {
    std::fprintf(stderr, "usage: sweep_list [--eager-drawing] NLETTER.LST\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool eager = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--eager-drawing") == 0) {
            eager = true;
        } else if (!path && argv[i][0] != '-') {
            path = argv[i];
        } else {
            return usage();
        }
    }
    if (!path) return usage();
    const char* base = std::strrchr(path, '/');
    base = base ? base + 1 : path;
    const int length = std::atoi(base);
    if (length < 2 || length > 30) return usage();

    console::HeadlessDisplay display;
    SweepKey key;
    console::CapturedOutput out;
    console::Io io(display, key, out);
    editor::Editor ed(io);
    ed.freeClusters = [] { return uint16_t{1000}; };
    ed.eagerSweepDrawing = eager;
    ed.st.wordLength = static_cast<uint16_t>(length);
    ed.st.file.listFileName = path;
    ed.st.file.saveTarget = path;
    console::setUpTextMode(io);
    if (!editor::loadWordList(ed)) {
        std::fprintf(stderr, "sweep_list: %s cannot be read\n", path);
        return 1;
    }
    ed.st.cursorRow = 1;
    int waits = 0;
    io.keyboard.setBeforeWait([&] {
        if (++waits < 2) return;
        std::printf("%d\n", static_cast<int>(ed.st.wordCount));
        std::fflush(stdout);
        std::_Exit(0);
    });
    editor::editList(ed);
    return 1;
}
