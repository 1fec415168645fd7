#pragma once
// Drive letters stand for directories: GRIDFILL_DRIVE_X when set, otherwise
// $XDG_DATA_HOME/gridfill/drive_x (~/.local/share/gridfill/drive_x). A
// drive may also hold floppy disk images, one or several in disk order.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The directory of drive `letter` (A to Z, either case), and whether it was
// named by the environment (a named directory that is missing is a drive
// that is not ready; a default one is made when first needed).
struct DriveDirectory {
    std::string path;
    bool fromEnvironment = false;
};
DriveDirectory driveDirectory(char letter);

// Makes a default drive directory exist; a directory named by the
// environment is left alone. Returns whether the directory is there.
bool prepareDrive(char letter);

// 0 for A, 1 for B ...: the drive whose directory holds `directory` (the
// longest match), otherwise C.
int currentDriveOf(const std::string& directory);
int currentDrive();

// A DOS file name as the host sees it: "A:\5LETTER.LST" lies in drive A's
// directory; a name without a drive stays relative to the working directory.
std::string hostPath(const std::string& dosName);

// The disks a drive holds, in disk order: what GRIDFILL_DRIVE_X names (or the
// default directory). A value that names something that exists is one disk,
// whatever it contains; otherwise it is a list split at colons, where "::"
// stands for a colon inside a name ("disk1.img:disk2.img").
std::vector<std::string> driveDisks(char letter);
// The same split of one value; `exists` says whether a path is there.
std::vector<std::string> splitDiskList(const std::string& value,
                                       const std::function<bool(const std::string&)>& exists);

// What one disk path is: a directory of files, a disk image (a regular file
// or a block device such as /dev/fd0), nothing (a disk not inserted: the
// errno), or something that cannot hold a disk (a FIFO, a socket).
struct DiskKind {
    enum Kind { directory, image, missing, unusable } kind = missing;
    int error = 0;
};
DiskKind examineDisk(const std::string& path);

}  // namespace platform
