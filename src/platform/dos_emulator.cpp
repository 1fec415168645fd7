/*
 * Sorts program files by their first bytes, and replaces this process with a DOS emulator whose
 * drives are directories opened beforehand. startUnderEmulator opens the mounts, puts the
 * configuration in a memory file and gives emulatorArguments a /proc/self/fd path for each, so the
 * command lines carry descriptor numbers instead of host paths. Those descriptors have to stay
 * open and inheritable up to the exec. If control comes back the start has failed, and each way
 * out closes them.
 */
#include "platform/dos_emulator.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"

namespace platform {

const char* const kEmulatorConfiguration =
    "# Made by the GRIDFILL installer for one start of MENU.EXE: DOSBox's own\n"
    "# settings, and nothing run but what its command line asks for.\n"
    "[dosbox]\n"
    "[autoexec]\n";

ProgramKind programKind(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO. A file that
    // cannot be opened counts as `other`, the same as one with no known header.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return ProgramKind::other;
    unsigned char head[4] = {};
    const ssize_t got = retryInterrupted([&] { return read(fd, head, sizeof head); });
    close(fd);
    // The length tests come first because a short file fills only part of `head`; a failed read
    // gives -1 and falls through to `other`.
    if (got >= 2 && ((head[0] == 'M' && head[1] == 'Z') || (head[0] == 'Z' && head[1] == 'M'))) return ProgramKind::dosExe;
    if (got >= 4 && std::memcmp(head, "\x7F" "ELF", 4) == 0) return ProgramKind::native;
    if (got >= 2 && head[0] == '#' && head[1] == '!') return ProgramKind::native;
    return ProgramKind::other;
}

// Splits at the first dot, and a second dot is refused because it is not in the allowed set.
// "README.TXT" passes with 6 and 3 characters; "README." fails for its empty extension, and ".."
// for its empty base.
bool plainDosName(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (dot != std::string::npos && extension.empty()) return false;
    for (const std::string* piece : {&base, &extension}) {
        for (unsigned char ch : *piece) {
            const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
            if (!letter && !std::strchr("_-~!#$%&'()@^`{}", ch)) return false;
        }
    }
    return true;
}

std::vector<std::string> emulatorArguments(const std::string& emulator, const std::string& conf,
                                           const std::vector<DosMount>& mounts, char drive,
                                           const std::vector<std::string>& parts, const std::string& program) {
    std::vector<std::string> arguments = {emulator, "-conf", conf, "-noautoexec"};
    auto command = [&arguments](const std::string& line) {
        arguments.emplace_back("-c");
        arguments.push_back(line);
    };
    // The emulator runs the -c lines in this order: a drive must be mounted before it is made
    // current, and the CD must come before a program named without a path.
    for (const DosMount& mount : mounts) command(std::string("MOUNT ") + mount.letter + " " + mount.directory);
    command(std::string(1, drive) + ":");
    std::string directory = "CD \\";
    // Parts {"GAMES", "ONE"} give "CD \GAMES\ONE"; with no parts the line stays "CD \", the root.
    for (size_t i = 0; i < parts.size(); ++i) directory += (i ? "\\" : "") + parts[i];
    command(directory);
    command(program);
    command("EXIT");
    return arguments;
}

namespace {

std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void closeAll(const std::vector<int>& fds) {
    for (int fd : fds) close(fd);
}

}  // namespace

StartFailure startUnderEmulator(const std::string& emulator, const std::vector<DosMount>& mounts, char drive,
                                const std::vector<std::string>& parts, const std::string& program) {
    // Descriptors without close-on-exec: the emulator opens the directories
    // and its configuration through them.
    std::vector<int> open_;
    std::vector<DosMount> opened;
    for (const DosMount& mount : mounts) {
        int fd = open(mount.directory.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            // Losing another drive only leaves its letter out, but without the current drive the
            // program could not be reached, so that failure ends the start.
            if (mount.letter != drive) continue;
            // errno is saved before closeAll, since close may overwrite it.
            int error = errno;
            closeAll(open_);
            return StartFailure{error, true};
        }
        open_.push_back(fd);
        opened.push_back(DosMount{mount.letter, descriptorPath(fd)});
    }
    // No MFD_CLOEXEC here, for the same reason as the directories: the descriptor must outlive the
    // exec.
    int conf = memfd_create("gridfill-dosbox.conf", 0);
    if (conf < 0) {
        int error = errno;
        closeAll(open_);
        return StartFailure{error, false};
    }
    open_.push_back(conf);
    const size_t length = std::strlen(kEmulatorConfiguration);
    if (write(conf, kEmulatorConfiguration, length) != static_cast<ssize_t>(length) || lseek(conf, 0, SEEK_SET) != 0) {
        // A short write need not set errno, so EIO stands in when it is zero and the caller does
        // not get an error of 0.
        int error = errno ? errno : EIO;
        closeAll(open_);
        return StartFailure{error, false};
    }
    int error = execInPlace(emulator, emulatorArguments(emulator, descriptorPath(conf), opened, drive, parts, program));
    closeAll(open_);
    return StartFailure{error, false};
}

}  // namespace platform
