#include "installer/hand_over.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "installer/copy_steps.h"
#include "installer/texts.h"
#include "platform/disk_image.h"
#include "platform/dos_emulator.h"
#include "platform/drives.h"

namespace installer {

Screen handOver(InstallerState& state, platform::CommandRunner& runner) {
    if (!runner.runCommand(changeDriveCommand(state))) return Screen::interpreterFailed;
    if (!runner.runCommand(changeDirectoryCommand())) return Screen::interpreterFailed;
    return Screen::startedMenu;
}

namespace {

namespace fs = std::filesystem;

struct DosPlace {
    char letter = 'C';
    std::string root;
    std::vector<std::string> parts;
};

// The drive letter the directory lies on, and its directories below that
// drive's root, for the emulator's current drive and directory. A directory
// on no drive, or one whose names DOS could not be given, is shown as the
// root of its own letter.
DosPlace placeOf(const std::string& directory) {
    DosPlace place;
    place.letter = static_cast<char>('A' + platform::currentDriveOf(directory));
    place.root = directory;
    std::error_code ec;
    const fs::path here = fs::weakly_canonical(directory, ec);
    const fs::path root = fs::weakly_canonical(platform::driveDirectory(place.letter).path, ec);
    if (ec) return place;
    const fs::path relative = here.lexically_relative(root);
    if (relative.empty()) return place;
    std::vector<std::string> parts;
    for (const fs::path& part : relative) {
        if (part == ".") continue;
        if (part == ".." || !platform::plainDosName(part.string())) return place;
        parts.push_back(part.string());
    }
    place.root = root.string();
    place.parts = parts;
    return place;
}

// Every letter whose drive is one directory, as the installer saw the
// drives; the letter of `place` as that place's root. Z is the emulator's own.
std::vector<platform::DosMount> mountsFor(const DosPlace& place) {
    std::vector<platform::DosMount> mounts;
    for (char letter = 'A'; letter < 'Z'; ++letter) {
        if (letter == place.letter) {
            mounts.push_back(platform::DosMount{letter, place.root});
            continue;
        }
        const std::vector<std::string> disks = platform::driveDisks(letter);
        // A drive of disk images is not mounted: the emulator would write
        // to an image it mounts, and the installer promised to only read them.
        if (disks.size() == 1 && platform::examineDisk(disks[0]).kind == platform::DiskKind::directory)
            mounts.push_back(platform::DosMount{letter, disks[0]});
    }
    return mounts;
}

bool smallEnoughForACom(const char* path) {
    struct stat info {};
    return stat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
           info.st_size <= platform::kLargestComProgram;
}

}  // namespace

DosStart dosStartFor(const std::string& directory) {
    const DosPlace place = placeOf(directory);
    return DosStart{mountsFor(place), place.letter, place.parts};
}

namespace {

FailureReport startDosMenu(const std::string& directory) {
    const DosStart place = dosStartFor(directory);
    std::string dosDirectory = std::string(1, place.letter) + ":\\";
    for (size_t i = 0; i < place.parts.size(); ++i) dosDirectory += (i ? "\\" : "") + place.parts[i];
    const char* named = std::getenv(kEmulatorVariable);
    const bool byVariable = named && *named;
    const std::string wanted = byVariable ? named : kDefaultEmulator;
    const std::string emulator = platform::findOnPath(wanted);
    if (emulator.empty()) return noEmulatorReport(byVariable, wanted, dosDirectory, directory);
    platform::StartFailure failure =
        platform::startUnderEmulator(emulator, place.mounts, place.letter, place.parts, texts::kMenuProgram);
    if (failure.directory) return menuFailureReport(failure, directory);
    return FailureReport{kExitNoEmulator, std::string("install: ") + texts::kMenuProgram +
                                              " is a DOS program, and the DOS emulator " + emulator +
                                              " could not be started (" + std::strerror(failure.error) + ")"};
}

}  // namespace

FailureReport noEmulatorReport(bool byVariable, const std::string& wanted, const std::string& dosDirectory,
                               const std::string& directory) {
    std::string why = byVariable ? std::string(kEmulatorVariable) + " names " + wanted + ", which is not there"
                                 : wanted + " is not on the PATH";
    return FailureReport{
        kExitNoEmulator,
        std::string("install: ") + texts::kMenuProgram + " is a DOS program, and there is no DOS emulator to start it (" +
            why + ").\n" + "install: GRIDFILL is installed in " + dosDirectory + " (" + directory + ").\n" +
            "install: Install DOSBox (sudo apt-get install dosbox), or name a DOS emulator in " + kEmulatorVariable +
            ", then start " + texts::kMenuProgram + " there under it."};
}

FailureReport startMenu(const std::string& directory) {
    const std::string path = std::string("./") + texts::kMenuProgram;
    if (chdir(directory.c_str()) != 0) return menuFailureReport(platform::StartFailure{errno, true}, directory);
    const platform::ProgramKind kind = platform::programKind(path);
    if (kind == platform::ProgramKind::dosExe) return startDosMenu(directory);
    platform::StartFailure failure = platform::startInPlace(".", path.c_str(), texts::kMenuProgram);
    // A file Linux cannot run (no known header, or not marked executable, as
    // a copy from a DOS disk may be), of a .COM program's size, is taken for one.
    if (kind == platform::ProgramKind::other && (failure.error == ENOEXEC || failure.error == EACCES) &&
        smallEnoughForACom(path.c_str()))
        return startDosMenu(directory);
    return menuFailureReport(failure, directory);
}

FailureReport menuFailureReport(const platform::StartFailure& failure, const std::string& directory) {
    // Too little memory to load the program ends the run without a word, as
    // DOS's own loader would have it.
    if (failure.error == ENOMEM && !failure.directory) return FailureReport{8, {}};
    std::string reason = std::strerror(failure.error);
    if (failure.directory) reason = directory + ": " + reason;
    return FailureReport{1, std::string("install: ") + texts::kMenuProgram + ": file not found (" + reason + ")"};
}

FailureReport incompleteReport(const InstallerState& state, const std::vector<std::string>& errors) {
    std::string message;
    for (const std::string& error : errors) message += "install: " + error + "\n";
    message += "install: the installation in " + state.destinationDrive + std::string(texts::kDirectorySuffix) +
               " is not complete";
    return FailureReport{1, message};
}

FailureReport interpreterFailureReport() {
    return FailureReport{1, "install: command interpreter: illegal function call (it could not be started)"};
}

}  // namespace installer
