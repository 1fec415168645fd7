#pragma once
// Drive letters stand for directories: GRIDFILL_DRIVE_X when set, otherwise
// $XDG_DATA_HOME/gridfill/drive_x (~/.local/share/gridfill/drive_x).
#include <optional>
#include <string>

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

}  // namespace platform
