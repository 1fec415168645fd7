#pragma once
// The installer hands its DOS command lines ("MD C:\VURUZOZE",
// "COPY A:*.* C:\VURUZOZE", "C:", "CD\VURUZOZE") to one runner: whether the
// command could be started at all, and whether it did all it was asked.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace platform {

class CommandRunner {
public:
    virtual ~CommandRunner() = default;
    // Carries out one command line and returns when it has finished; false
    // only when no interpreter could be started for it.
    virtual bool runCommand(const std::string& line) = 0;
    // Whether the last command that ran fell short, as a non-zero ERRORLEVEL
    // would say: a directory not made, a file not copied, nothing to copy.
    virtual bool lastCommandFailed() const { return false; }
    // The next command is to find disk `number` (1 = the first) in `drive`
    // (0 = A), as the user was asked to insert it. A drive that holds its
    // disks as a list of images shows that one (the last, past the end);
    // anything else has whatever disk is in it.
    virtual void wantDisk(int drive, int number) {
        (void)drive;
        (void)number;
    }
};

// A DOS path on the drive table: drive 0 = A, and the directory names from
// the drive's root down.
struct DosPath {
    int drive = 0;
    std::vector<std::string> parts;

    std::string dosText() const;   // "C:\VURUZOZE"
    std::string hostPath() const;  // the drive's directory joined with the parts
};

// Carries the command lines out on the drive table itself, without a shell:
// MD, COPY, CD and the drive change, the few commands the installer gives.
// What a command would print goes to `print`, one line per call, so it shows
// on the screen as the interpreter's output would. It only ever writes
// inside the directory a COPY names as its destination, and MD makes nothing
// but the one directory it names.
class BuiltinCommandRunner : public CommandRunner {
public:
    using Printer = std::function<void(std::string_view line)>;

    // Every drive's current directory starts at its root; `startDrive` is the
    // current drive (0 = A).
    BuiltinCommandRunner(Printer print, int startDrive);

    bool runCommand(const std::string& line) override;
    bool lastCommandFailed() const override { return !errors_.empty(); }
    void wantDisk(int drive, int number) override;
    // The lines in which the last command reported what went wrong.
    const std::vector<std::string>& lastErrors() const { return errors_; }

    int currentDrive() const { return drive_; }
    // The current directory of `drive` as a DOS path.
    DosPath currentDirectory(int drive) const;
    // Where a program named without a path is looked for: the current
    // directory of the current drive, as a host path.
    std::string hostCurrentDirectory() const;

    // "X:path" or "path" resolved against the current drive and directories;
    // ".." never climbs above a drive's root.
    DosPath resolve(std::string_view text) const;

private:
    void makeDirectory(std::string_view argument);
    void copyFiles(std::string_view arguments);
    void copyFromImageDisk(std::string_view sourceText, const std::string& shownPrefix, const std::string& pattern,
                           const DosPath& sourceDirectory, const std::string& image,
                           const std::filesystem::path& destinationHost);
    // The disk in a drive now: its path, what it is, and whether the drive
    // names several disks.
    struct Disk {
        std::string path;
        DiskKind kind;
        bool oneOfSeveral = false;
    };
    Disk diskIn(int drive) const;
    void changeDrive(int drive);
    void changeDirectory(std::string_view argument);
    // Prints a line that says the command fell short, and keeps it.
    void printError(const std::string& line);

    Printer print_;
    std::vector<std::string> errors_;
    int drive_;
    std::array<std::vector<std::string>, 26> directories_;
    // The disk each drive was last asked for (0: none yet, the first).
    std::array<int, 26> disks_{};
};

}  // namespace platform
