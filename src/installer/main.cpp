// install on a real terminal.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/signals.h"
#include "console/terminal.h"
#include "installer/command_line.h"
#include "installer/command_output.h"
#include "installer/hand_over.h"
#include "installer/installer.h"
#include "platform/commands.h"
#include "platform/drives.h"

namespace {

// Writes the message, if there is one, and passes the status back for main to return.
int report(const installer::FailureReport& failure) {
    if (!failure.message.empty()) std::fprintf(stderr, "%s\n", failure.message.c_str());
    return failure.status;
}

}  // namespace

// Deals first with the command lines that need no terminal, then runs the installer on one and
// turns the screen it ended on into an exit status.
int main(int argc, char** argv) {
    const installer::CommandLine commandLine =
        installer::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case installer::CommandLine::Action::help: return platform::printAnswer("install", installer::kInstallHelp);
        case installer::CommandLine::Action::version: return platform::printAnswer("install", installer::kInstallVersion);
        case installer::CommandLine::Action::usageError:
            return platform::printUsageError("install", commandLine.problem, installer::kInstallUsage);
        case installer::CommandLine::Action::install: break;
    }
    console::installSignalHandlers();
    std::string error;
    std::unique_ptr<console::Terminal> terminal = console::Terminal::open("install", error);
    if (!terminal) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    console::TerminalStandardOutput out(terminal.get());
    console::Io io(*terminal, *terminal, out);
    // Status 129 follows the shell's habit of 128 plus the signal number, here 1 for a hang-up.
    // std::exit does not destroy main's local objects, so the terminal has to be restored by hand
    // first.
    io.keyboard.setOnClosed([&] {
        terminal->restore();
        std::exit(128 + 1);
    });

    installer::InstallerState state;
    // Lives outside runInstaller because its current directory and its last errors are still
    // needed after the run.
    platform::BuiltinCommandRunner runner(installer::screenPrinter(io), platform::currentDrive());
    const installer::RunEnd end = installer::runInstaller(state, io, runner);
    // Comes before the reports, so that they land on the normal screen, and before startMenu,
    // which does not return once the menu has taken the installer's place.
    terminal->restore();

    switch (end.screen) {
        case installer::Screen::startedMenu:
            return report(installer::startMenu(runner.hostCurrentDirectory()));
        case installer::Screen::interpreterFailed:
            return report(installer::interpreterFailureReport());
        case installer::Screen::incomplete:
            return report(installer::incompleteReport(state, runner.lastErrors()));
        // runInstaller stops only on one of four ends, so closed is the one left, and the one with
        // a closing message.
        default:
            break;
    }
    // The full screen is gone with the terminal's restore; the closing
    // message is written again on the normal screen so it stays readable.
    const std::string closing = "\n" + end.closingMessage + "\n";
    std::fwrite(closing.data(), 1, closing.size(), stdout);
    std::fflush(stdout);
    return 0;
}
