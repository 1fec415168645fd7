/*
 * Turns the installer's arguments into a CommandLine and holds the fixed texts for its usage, help
 * and version answers. The shared option scanner sorts options from operands; parseCommandLine
 * then ranks what was found, and the first match decides the action. Nothing is printed and the
 * process is not ended here: both are left to the caller, which gets the action and, for a usage
 * error, the text of the problem. No state is kept between calls.
 */
#include "installer/command_line.h"

#include "gridfill_version.h"
#include "platform/option_scanner.h"

namespace installer {

// A const at namespace scope is private to its source file by default; the extern declaration in
// the header is what lets other files link to this one and the two texts below.
const char* const kInstallUsage = "Usage: install [OPTION]\n";

// The version macros are joined to the text around them at compile time, so each must expand to a
// string literal, not a number or a variable.
const char* const kInstallVersion =
    "install (GRIDFILL word-list tools) " GRIDFILL_VERSION "\n"
    "The GRIDFILL installer, INSTALL GRIDFILL Ver. " GRIDFILL_VERSION_SHORT ".\n";

// One string made of adjacent literals, so each line carries its own newline. The directory name
// is written out here and again in the copy steps' change-directory command; a new name has to be
// put in both.
const char* const kInstallHelp =
    "Usage: install [OPTION]\n"
    "Install GRIDFILL: copy its two disks from a floppy drive (A or B) into the\n"
    "directory VURUZOZE of another drive (A to F; ENTER takes C), then start\n"
    "MENU.EXE from there. Full screen, in a terminal of at least 80x25.\n"
    "It is installed off the PATH (so as not to shadow install(1)); run it by its\n"
    "full path, such as /usr/local/libexec/gridfill/install.\n"
    "\n"
    "Options:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Keys: ENTER (or any other key) goes on at each prompt; ESC asks \"Quit\n"
    "installing and return to DOS (Yes or No)?\", where N starts the drive\n"
    "questions again and any other key quits. N at the last prompt quits too.\n"
    "\n"
    "Drives: drive X is the directory GRIDFILL_DRIVE_X names, otherwise\n"
    "$XDG_DATA_HOME/gridfill/drive_x (~/.local/share/gridfill/drive_x). It may\n"
    "name a floppy disk image instead (FAT12/FAT16, read with mtools), or the\n"
    "two disks in order: GRIDFILL_DRIVE_A=disk1.img:disk2.img, where ENTER at\n"
    "\"Place disk # 2 into drive A:\" takes disk2.img (write a colon that is part\n"
    "of a name as \"::\"; a value that names an existing file is never split).\n"
    "Or make drive A hold disk 2 at that prompt: put disk 2's files in its\n"
    "directory, mount disk 2 there, or, when GRIDFILL_DRIVE_A names a symbolic\n"
    "link, point the link at disk 2 (ln -sfn /path/to/disk2 \"$GRIDFILL_DRIVE_A\").\n"
    "\n"
    "A MENU.EXE that is a DOS program starts under DOSBox, the drives mounted as\n"
    "their letters, in C:\\VURUZOZE; one that is a Linux program runs itself.\n"
    "\n"
    "Environment:\n"
    "  TERM                     the terminal type, known to terminfo\n"
    "  NO_COLOR                 set and not empty: draw without colour\n"
    "  ESCDELAY                 milliseconds a lone ESC waits for the rest of a key\n"
    "                           sequence (default 25); raise it on a slow link\n"
    "  GRIDFILL_DRIVE_A ... GRIDFILL_DRIVE_Z  the directory or disk images of a\n"
    "                           drive letter\n"
    "  GRIDFILL_DOS_EMULATOR    the DOS emulator for a DOS MENU.EXE (default:\n"
    "                           dosbox from the PATH)\n"
    "  XDG_DATA_HOME            where the default drive directories are made\n"
    "\n"
    "Exit status: 0 when left through the quit question; when GRIDFILL is started\n"
    "it replaces the installer and its status is MENU.EXE's (under DOSBox,\n"
    "DOSBox's). 1 when the installation is not complete (a directory not made, a\n"
    "file not copied, a disk image that cannot be read), when MENU.EXE cannot be\n"
    "started, or on no usable terminal; 2 on a wrong command line; 3 when\n"
    "GRIDFILL is installed but MENU.EXE is a DOS program and no DOS emulator can\n"
    "be started; 8 when MENU.EXE is too big to load; 128+N when ended by signal N.\n"
    "\n"
    "Full documentation: man gridfill-install\n";

namespace {

// Both refusals are built here, so the action and its problem text are set together; for the other
// actions the problem stays empty.
CommandLine usageError(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::usageError;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

// As with wordkeep: a wrong option first, then --help or --version whatever
// the operands, and only then an operand, which the installer never takes.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    const platform::StandardOptions options = platform::scanStandardOptions(arguments);
    // An empty problem is how the scanner reports that the options were in order.
    if (!options.problem.empty()) return usageError(options.problem);
    CommandLine line;
    if (options.asked == platform::StandardOptions::Asked::help) line.action = CommandLine::Action::help;
    if (options.asked == platform::StandardOptions::Asked::version) line.action = CommandLine::Action::version;
    // The action starts as install, so any other value means an option asked for an answer.
    // Operands are then ignored: "--help extra" still gives help.
    if (line.action != CommandLine::Action::install) return line;
    if (!options.operands.empty()) {
        // However many operands there are, only the first is named.
        return usageError("extra operand '" + platform::shownArgument(options.operands.front()) + "'");
    }
    return line;
}

}  // namespace installer
