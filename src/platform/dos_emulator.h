#pragma once
// Starting a DOS program under a DOS emulator (DOSBox) in place of this one,
// with the drive letters it knows mounted as the same letters. Nothing is
// ever handed to a shell: the emulator gets one argument per element, and
// directories reach it as descriptors (/proc/self/fd/N), so no file or
// directory name passes through its command parser either.
#include <string>
#include <vector>

#include "platform/exec.h"

namespace platform {

// What a program file is, by its first bytes: a DOS .EXE (the "MZ" header,
// or "ZM"), a program Linux starts itself (ELF, or "#!" for a script), or
// neither (a DOS .COM has no header; Linux will refuse it).
enum class ProgramKind { dosExe, native, other };
ProgramKind programKind(const std::string& path);

// The largest program DOS loads as a .COM: 64K less the program segment prefix.
constexpr long long kLargestComProgram = 65280;

// A directory the emulator shows as a drive letter.
struct DosMount {
    char letter;
    std::string directory;
};

// The emulator's arguments for running `program` in `drive`:\`parts`, with
// each mount's path as the emulator is to open it, the configuration file
// `conf`, and EXIT after the program so that the emulator ends with it.
std::vector<std::string> emulatorArguments(const std::string& emulator, const std::string& conf,
                                           const std::vector<DosMount>& mounts, char drive,
                                           const std::vector<std::string>& parts, const std::string& program);

// The configuration the emulator starts with: its defaults, and an
// [autoexec] that runs nothing of its own.
extern const char* const kEmulatorConfiguration;

// Whether a directory name can be given to DOS's CD as it is (an 8.3 name of
// the characters DOS allows, no blank).
bool plainDosName(const std::string& name);

// Replaces this process with `emulator` running `program` in
// `drive`:\`parts`; the mounts that cannot be opened are left out (all but
// the current drive's, whose failure is returned with `directory` set).
// Returns only when that could not be done.
StartFailure startUnderEmulator(const std::string& emulator, const std::vector<DosMount>& mounts, char drive,
                                const std::vector<std::string>& parts, const std::string& program);

}  // namespace platform
