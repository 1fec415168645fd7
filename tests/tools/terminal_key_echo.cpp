// Test-only program for the terminal end-to-end tests: shows each key it
// reads as its DOS code (and its Num Lock code), and appends the same line to
// the log file named by its argument. Ctrl-Q ends it; Ctrl-X crashes it
// (a real segmentation fault), for the fatal-signal tests.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/io.h"
#include "console/signals.h"
#include "console/terminal.h"

namespace {

std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    console::installSignalHandlers();
    std::string error;
    auto terminal = console::Terminal::open("terminal_key_echo", error);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // Every key is shown, also those typed under the size notice.
    terminal->setDropKeysUnderNotice(false);
    std::FILE* log = argc > 1 ? std::fopen(argv[1], "a") : nullptr;
    console::TerminalStandardOutput out(terminal.get());
    console::Io io(*terminal, *terminal, out);
    io.console.clear();
    io.console.printLine("KEY ECHO READY");
    io.console.printLine(out.isTerminal() ? "stdout is the terminal" : "stdout is redirected");
    // The bottom-right cell, which must be drawn without scrolling.
    io.screen.setCell(console::kRows, console::kColumns, '#', console::kAttrGrey);
    if (log) {
        std::fprintf(log, "ready %d\n", static_cast<int>(getpid()));
        std::fflush(log);
    }
    int row = 3;
    for (;;) {
        io.present();
        console::RawKey key;
        console::PollResult result = terminal->next(key, true);
        if (result == console::PollResult::closed) return 2;
        if (result != console::PollResult::key) continue;
        std::string line = "key " + hex4(key.code) + " " + hex4(key.numLockCode);
        if (log) {
            std::fprintf(log, "%s\n", line.c_str());
            std::fflush(log);
        }
        if (key.code == 17) break;
        if (key.code == 24) {
            // A page nobody may touch: a true fault, which no sanitizer check
            // turns into a report of its own first.
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
        }
        if (row >= console::kRows) row = 3;
        io.console.locate(row, 1);
        io.console.print(line + "    ");
        io.console.locate(row, 1);
        ++row;
    }
    if (log) std::fclose(log);
    terminal->restore();
    return 0;
}
