#pragma once
// The copying part of a run: the command lines made from the drives, the
// confirmation, the copy of each disk, the disk prompts and the report of a
// copy that fell short.
#include <string>

#include "console/io.h"
#include "installer/state.h"
#include "platform/commands.h"

namespace installer {

// The command lines of a run, built from the drive letters as DOS expects
// them: "MD C:\VURUZOZE", "COPY A:*.* C:\VURUZOZE", "C:", "CD\VURUZOZE".
std::string makeDirectoryCommand(const InstallerState& state);
std::string copyDiskCommand(const InstallerState& state);
std::string changeDriveCommand(const InstallerState& state);
std::string changeDirectoryCommand();

// Names the destination and warns about overwriting; ESC leads to the quit
// question, any other key starts copying.
Screen confirmInstall(InstallerState& state, console::Io& io);

// Makes the directory and copies the disk in the source drive into it, then
// counts the disk and chooses the next prompt. A command that falls short
// leads to reportIncomplete.
Screen copyDisk(InstallerState& state, console::Io& io, platform::CommandRunner& runner);

// When a directory could not be made or a file not copied: leaves the
// command's output on the screen, says the installation is not complete and
// waits for a key; the run then ends without starting GRIDFILL.
Screen reportIncomplete(InstallerState& state, console::Io& io);

// Asks for the next disk; ESC leads to the quit question, any other key
// copies whatever disk is in the drive.
Screen promptForDisk(InstallerState& state, console::Io& io);

// Offers to start GRIDFILL; ESC, "N" and "n" lead to the quit question.
Screen promptFinal(InstallerState& state, console::Io& io);

}  // namespace installer
