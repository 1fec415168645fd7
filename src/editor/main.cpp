// WORDKEEP on a real terminal.
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/signals.h"
#include "console/terminal.h"
#include "editor/command_line.h"
#include "editor/startup.h"
#include "editor/emergency_save.h"

namespace {

console::Terminal* gTerminal = nullptr;

void reportSaved(const char* path) {
    // write(2) only: this also runs inside the fatal-signal handler.
    const char* lead = "wordkeep: the open list's words were saved to ";
    ssize_t ignored = ::write(STDERR_FILENO, lead, std::strlen(lead));
    ignored = ::write(STDERR_FILENO, path, std::strlen(path));
    ignored = ::write(STDERR_FILENO, "\n", 1);
    (void)ignored;
}

void reportNotSaved() {
    const char* why = editor::emergencySaveFailure();
    if (why[0] == '\0') return;
    const char* lead = "wordkeep: ";
    ssize_t ignored = ::write(STDERR_FILENO, lead, std::strlen(lead));
    ignored = ::write(STDERR_FILENO, why, std::strlen(why));
    ignored = ::write(STDERR_FILENO, "\n", 1);
    (void)ignored;
}

void emergencySave() {
    char path[PATH_MAX];
    if (editor::writeEmergencySave(path, sizeof path)) {
        reportSaved(path);
    } else {
        reportNotSaved();
    }
}

// Ended from outside (a signal, or the terminal gone): keep the words, give
// the terminal back, and end as the signal would.
[[noreturn]] void endFromOutside(int signal) {
    char path[PATH_MAX];
    bool saved = editor::writeEmergencySave(path, sizeof path);
    if (gTerminal) gTerminal->restore();
    if (saved) {
        reportSaved(path);
    } else {
        reportNotSaved();
    }
    std::_Exit(128 + signal);
}

}  // namespace

int main(int argc, char** argv) {
    const editor::CommandLine commandLine = editor::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case editor::CommandLine::Action::help: return platform::printAnswer("wordkeep", editor::kWordkeepHelp);
        case editor::CommandLine::Action::version: return platform::printAnswer("wordkeep", editor::kWordkeepVersion);
        case editor::CommandLine::Action::usageError:
            return platform::printUsageError("wordkeep", commandLine.problem, editor::kWordkeepUsage);
        case editor::CommandLine::Action::edit: break;
    }
    console::installSignalHandlers();
    std::string error;
    std::unique_ptr<console::Terminal> terminal = console::Terminal::open("wordkeep", error);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    gTerminal = terminal.get();
    console::setTerminationHook([](int signal) { endFromOutside(signal); });
    console::setFatalHook([](int) { emergencySave(); });

    console::TerminalStandardOutput out(terminal.get());
    console::Io io(*terminal, *terminal, out);
    editor::Editor ed(io);
    ed.listFromCommandLine = commandLine.listNumber;

    // During the sweep no key is read; the terminal still follows the work,
    // but at most about every 16 ms (counted from the sweep's start, as the
    // screen was just shown at the key that began it), so drawing never
    // dominates it.
    auto lastPresent = std::chrono::steady_clock::now();
    bool working = false;
    io.keyboard.setBeforeWait([&] {
        io.present();
        working = false;
    });
    ed.presentDue = [&] {
        auto now = std::chrono::steady_clock::now();
        if (!working) {
            working = true;
            lastPresent = now;
            return false;
        }
        if (now - lastPresent < std::chrono::milliseconds(16)) return false;
        lastPresent = now;
        return true;
    };
    ed.presentDueByClock = true;
    ed.presentWhileWorking = [&] { io.present(); };
    // A terminal that has gone away is a hangup.
    io.keyboard.setOnClosed([] { endFromOutside(SIGHUP); });

    editor::RunResult result = editor::runWordkeep(ed);
    terminal->restore();
    gTerminal = nullptr;
    if (!result.errorReport.empty()) std::fprintf(stderr, "wordkeep: %s\n", result.errorReport.c_str());
    return result.exitStatus;
}
