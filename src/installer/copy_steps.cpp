#include "installer/copy_steps.h"

#include "console/banner.h"
#include "console/key_codes.h"
#include "installer/keys.h"
#include "installer/prompts.h"
#include "installer/texts.h"

namespace installer {

namespace {

// There are two disks; a count past them means every disk has been copied.
constexpr int16_t kDisks = 2;

}  // namespace

std::string makeDirectoryCommand(const InstallerState& state) {
    return "MD " + state.destinationDrive + std::string(texts::kDirectorySuffix);
}

std::string copyDiskCommand(const InstallerState& state) {
    return "COPY " + state.sourceDrive + ":*.* " + state.destinationDrive + std::string(texts::kDirectorySuffix);
}

std::string changeDriveCommand(const InstallerState& state) { return state.destinationDrive + ":"; }

std::string changeDirectoryCommand() { return "CD\\VURUZOZE"; }

Screen confirmInstall(InstallerState& state, console::Io& io) {
    console::Console& con = io.console;
    const std::string& drive = state.destinationDrive;
    con.printLine();
    con.printLine(std::string(texts::kConfirmationFirst) + drive + ":");
    con.printLine(std::string(texts::kConfirmationSecond) + drive + std::string(texts::kDirectorySuffix) + ".");
    con.printLine();
    con.printLine(std::string(texts::kNoteFirstStart) + drive + std::string(texts::kNoteFirstEnd));
    con.printLine(texts::kNoteSecond);
    io.keyboard.flushTypeAhead();
    con.printLine();
    writeEnterPrompt(io, texts::kFirstPromptStart, texts::kFirstPromptEnd);
    waitKey(state, io);
    return state.keyAscii == console::keys::kEsc ? Screen::quitQuestion : Screen::copyStep;
}

Screen copyDisk(InstallerState& state, console::Io& io, platform::CommandRunner& runner) {
    console::Console& con = io.console;
    // On a second pass the directory is there already; what is said about
    // that is cleared away at once.
    if (!runner.runCommand(makeDirectoryCommand(state))) return Screen::interpreterFailed;
    if (runner.lastCommandFailed()) return Screen::copyFailed;
    con.clear();
    con.printLine(std::string(texts::kCopyingStart) + state.destinationDrive +
                  std::string(texts::kDirectorySuffix) + ":");
    io.present();
    // The disk asked for is the one in the drive: a drive that holds both
    // disks' images takes the next one at the disk prompt's key.
    runner.wantDisk(state.sourceDrive.front() - 'A', state.diskNumber);
    if (!runner.runCommand(copyDiskCommand(state))) return Screen::interpreterFailed;
    if (runner.lastCommandFailed()) return Screen::copyFailed;
    con.clear();
    console::drawBanner(io.screen);
    ++state.diskNumber;
    con.locate(9, 1);
    return state.diskNumber > kDisks ? Screen::finalPrompt : Screen::diskPrompt;
}

Screen reportIncomplete(InstallerState& state, console::Io& io) {
    // The command's own lines stay on the screen above, saying what failed;
    // a key typed during the copy must not wipe them away unread.
    io.keyboard.flushTypeAhead();
    io.console.printLine();
    io.console.printLine(texts::kIncomplete);
    waitKey(state, io);
    return Screen::incomplete;
}

Screen promptForDisk(InstallerState& state, console::Io& io) {
    console::Console& con = io.console;
    io.keyboard.flushTypeAhead();
    con.print(texts::kDiskPromptStart);
    con.printNumber(state.diskNumber);
    con.print(texts::kDiskPromptDrive);
    con.print(state.sourceDrive);
    con.print(texts::kDiskPromptPress);
    con.print(texts::kEnterSymbol);
    con.printLine(texts::kDiskPromptEnd);
    con.printLine();
    con.printLine(texts::kDiskPromptSecond);
    waitKey(state, io);
    return state.keyAscii == console::keys::kEsc ? Screen::quitQuestion : Screen::copyStep;
}

Screen promptFinal(InstallerState& state, console::Io& io) {
    io.keyboard.flushTypeAhead();
    io.console.printLine();
    writeEnterPrompt(io, texts::kFinalPromptStart, texts::kFinalPromptEnd);
    waitKey(state, io);
    if (state.keyAscii == console::keys::kEsc || state.keyText == "N" || state.keyText == "n")
        return Screen::quitQuestion;
    return Screen::handOver;
}

}  // namespace installer
