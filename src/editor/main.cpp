// WORDKEEP on a real terminal.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/signals.h"
#include "console/terminal.h"
#include "editor/editor.h"

int main() {
    console::installSignalHandlers();
    std::string error;
    std::unique_ptr<console::Terminal> terminal = console::Terminal::open("wordkeep", error);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    console::TerminalStandardOutput out(terminal.get());
    console::Io io(*terminal, *terminal, out);
    editor::Editor ed(io);

    // During the sweep no key is read; the terminal still follows the work,
    // but at most about every 16 ms so drawing never dominates it.
    auto lastPresent = std::chrono::steady_clock::now();
    ed.presentWhileWorking = [&] {
        auto now = std::chrono::steady_clock::now();
        if (now - lastPresent >= std::chrono::milliseconds(16)) {
            io.present();
            lastPresent = now;
        }
    };
    io.keyboard.setOnClosed([&] {
        terminal->restore();
        std::exit(128 + 1);
    });

    editor::RunResult result = editor::runWordkeep(ed);
    terminal->restore();
    if (!result.errorReport.empty()) std::fprintf(stderr, "wordkeep: %s\n", result.errorReport.c_str());
    return result.exitStatus;
}
