/*
 * Holds the wording of the installer's screens as compile-time constants. Many sentences are split
 * into pieces because something known only at run time, or the ENTER symbol, is printed between
 * them. The blanks and colons at the edges of the pieces therefore count: they are what joins the
 * parts properly.
 */
#pragma once
// The installer's own texts, code page 437. Leading blanks are part of a
// text: they set the column it starts in.
#include <string_view>

#include "console/symbols.h"
#include "gridfill_version.h"

namespace installer::texts {

using console::kEnterSymbol;

// These 60 characters are printed from column 11 of the bottom row and end at column 70. A longer
// text has to stay clear of column 80, or the screen may scroll.
inline constexpr std::string_view kNotice = "Have GRIDFILL disks 1 and 2 ready.  ESC quits at any prompt.";
// The version macro has to be a string literal, as the compiler joins it to the text before it.
inline constexpr std::string_view kTitle = "INSTALL GRIDFILL Ver. " GRIDFILL_VERSION_SHORT;
// Fills a row of 80 columns exactly, and showFirstScreen counts on that for its spacing; keep the
// length when rewording.
inline constexpr std::string_view kExplanation =
    "This installs the GRIDFILL files on a hard drive in a directory called VURUZOZE.";
inline constexpr std::string_view kFirstPromptStart = "             Press the ENTER";
inline constexpr std::string_view kFirstPromptEnd = " key to continue, or ESC key to quit.";

// The blank at the end keeps the default letter, written straight after the text, apart from the
// colon.
inline constexpr std::string_view kSourceQuestion = "                 Type the letter of the source floppy drive: ";
inline constexpr std::string_view kDestinationQuestion =
    "               Type the letter of the destination hard drive: ";

// Ends in a blank and without a full stop, because writeRefusedKey adds the key and a colon.
inline constexpr std::string_view kOnDriveRefusal = "                  Unable to install GRIDFILL files on drive ";
inline constexpr std::string_view kOnDriveSuggestion =
    "        Suggest that the files be installed on drive C: or D: if present.";
inline constexpr std::string_view kFromDriveRefusal = "                 Unable to install GRIDFILL files from drive ";
inline constexpr std::string_view kFromDriveHint = "                 The files may be installed from drive A: or B:";
inline constexpr std::string_view kFromDrivePromptStart = "                       Press the ENTER";
inline constexpr std::string_view kFromDrivePromptEnd = " key to continue.";

inline constexpr std::string_view kQuitQuestion = "                 Quit installing and return to DOS (Yes or No)?";
// closingMessage puts the bare source letter between the two pieces: with "A" they read "Use
// DISKCOPY A: to make backup copies of GRIDFILL disks."
inline constexpr std::string_view kClosingStart = "            Use DISKCOPY ";
inline constexpr std::string_view kClosingEnd = ": to make backup copies of GRIDFILL disks.";

inline constexpr std::string_view kConfirmationFirst = "              GRIDFILL files are about to be installed on drive ";
inline constexpr std::string_view kConfirmationSecond = "                       in a directory called ";
inline constexpr std::string_view kNoteFirstStart = "         Note: If ";
inline constexpr std::string_view kNoteFirstEnd = ":\\VURUZOZE already exists and has any GRIDFILL files,";
inline constexpr std::string_view kNoteSecond = "            then any files with identical names will be overwritten.";

inline constexpr std::string_view kCopyingStart = "Copying the following files to ";
// Goes after a bare drive letter: "C" becomes "C:\VURUZOZE". The directory name is also spelled
// out in kExplanation and kNoteFirstEnd, so a change of name has to reach those too.
inline constexpr std::string_view kDirectorySuffix = ":\\VURUZOZE";

// Neither this piece nor kDiskPromptDrive holds a blank to part the disk number from "into".
inline constexpr std::string_view kDiskPromptStart = "       Place disk #";
inline constexpr std::string_view kDiskPromptDrive = "into drive ";
inline constexpr std::string_view kDiskPromptPress = ": and press the ENTER";
inline constexpr std::string_view kDiskPromptEnd = " key to continue.";
inline constexpr std::string_view kDiskPromptSecond = "                         Or press the ESC key to quit.";

inline constexpr std::string_view kFinalPromptStart = "          Press the ENTER";
inline constexpr std::string_view kFinalPromptEnd = " key to start GRIDFILL, or ESC key to quit.";

// Under what the failed command wrote.
inline constexpr std::string_view kIncomplete =
    "          The installation is not complete.  Press any key to return to DOS.";

// The program the hand-over starts, by that name alone.
inline constexpr const char* kMenuProgram = "MENU.EXE";

}  // namespace installer::texts
