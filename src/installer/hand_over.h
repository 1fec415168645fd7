#pragma once
// The end of a successful run: into the new directory, then MENU.EXE started
// in place of the installer (under a DOS emulator when it is a DOS program),
// and what the program reports when that cannot be done.
#include <string>
#include <vector>

#include "installer/state.h"
#include "platform/commands.h"
#include "platform/dos_emulator.h"
#include "platform/exec.h"

namespace installer {

// Makes the destination's VURUZOZE directory the current one with the last
// two command lines. Starting MENU.EXE itself is the program's last act,
// once the terminal is given back (startMenu).
Screen handOver(InstallerState& state, platform::CommandRunner& runner);

// How the program ends when something it must start cannot be started: the
// exit status and the line for standard error (none when empty).
struct FailureReport {
    int status = 1;
    std::string message;
};

// Starts MENU.EXE from `directory` in place of the installer; returns only
// when it could not, with what to report.
FailureReport startMenu(const std::string& directory);

FailureReport menuFailureReport(const platform::StartFailure& failure, const std::string& directory);

// MENU.EXE, a DOS program (an "MZ" header, or a file Linux cannot run of a
// .COM's size), is started under the DOS emulator that GRIDFILL_DOS_EMULATOR
// names, otherwise dosbox from the PATH. When there is none, the installation
// stands and the run ends with this status and report.
inline constexpr int kExitNoEmulator = 3;
inline constexpr const char* kEmulatorVariable = "GRIDFILL_DOS_EMULATOR";
inline constexpr const char* kDefaultEmulator = "dosbox";
// What the emulator is given for MENU.EXE in `directory`: every drive that
// is one directory mounted as its letter (drives of disk images are not:
// the emulator would write to them), the drive and directories below its
// root that `directory` is.
struct DosStart {
    std::vector<platform::DosMount> mounts;
    char letter = 'C';
    std::vector<std::string> parts;
};
DosStart dosStartFor(const std::string& directory);

FailureReport noEmulatorReport(bool byVariable, const std::string& wanted, const std::string& dosDirectory,
                               const std::string& directory);
FailureReport interpreterFailureReport();

// After a copy that fell short: the lines that said what failed, written
// again once the full screen is gone, and that the installation is not
// complete; exit status 1.
FailureReport incompleteReport(const InstallerState& state, const std::vector<std::string>& errors);

}  // namespace installer
