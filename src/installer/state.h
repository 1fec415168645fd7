#pragma once
// The installer's state for one run, and the screens its run goes through.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/drives.h"

namespace installer {

struct InstallerState {
    // The disk the next copy step copies; never reset, so a restarted run
    // finishes the disks it has not copied yet.
    int16_t diskNumber = 1;
    // One-letter drive texts without a colon; commands and messages add it.
    std::string sourceDrive = "A";
    std::string destinationDrive;
    // The DOS current drive (0 = A) when the drive selection was first
    // entered; read once a run, through currentDrive.
    int16_t startDrive = 0;
    bool startDriveRead = false;
    // The last key as the keyboard gave it: one character, or character 0
    // then the scan code for a key without a character.
    std::string keyText;
    int16_t keyAscii = 0;

    std::function<int()> currentDrive = [] { return platform::currentDrive(); };
};

// Every screen and step of a run; each one's operation says which comes next.
enum class Screen {
    firstScreen,
    driveSelection,
    sourceQuestion,
    destinationQuestion,
    sameDriveTest,
    onDriveRefusal,
    fromDriveRefusal,
    quitQuestion,
    confirmation,
    copyStep,
    diskPrompt,
    finalPrompt,
    handOver,
    // A directory or a file could not be made: the run says so and ends.
    copyFailed,
    // Ends of the run.
    closed,
    startedMenu,
    interpreterFailed,
    incomplete,
};

}  // namespace installer
