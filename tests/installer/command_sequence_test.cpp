// The command lines a run hands to the runner, and their order.
#include <gtest/gtest.h>

#include <set>

#include "console/key_codes.h"
#include "installer/copy_steps.h"
#include "installer_harness.h"

namespace installer::testing {
namespace {

namespace keys = console::keys;
using Lines = std::vector<std::string>;

// Plays scripted keys through the installer with a recording runner and checks which DOS command
// lines come out and in which order. A normal run sends MD and COPY for each of two disks, then
// the drive and directory changes that precede the menu program. Other scripts quit, restart or
// change drives on the way, and their expected lists are built from the same pair of lines. The
// order of keys matters, because each one answers the next wait.
constexpr uint16_t E = keys::kEnter;

const Lines kOneDiskAToC = {"MD C:\\VURUZOZE", "COPY A:*.* C:\\VURUZOZE"};

// MD is sent again for each disk, so two disks give MD, COPY, MD, COPY and not one MD followed by
// two copies.
Lines repeated(const Lines& lines, int times) {
    Lines all;
    for (int i = 0; i < times; ++i) all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

// Takes the first list by value, so a shared constant passed in stays unchanged.
Lines with(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

TEST(CommandLines, BuiltFromTheDriveLetters) {
    InstallerState state;
    state.sourceDrive = "B";
    state.destinationDrive = "D";
    EXPECT_EQ(makeDirectoryCommand(state), "MD D:\\VURUZOZE");
    EXPECT_EQ(copyDiskCommand(state), "COPY B:*.* D:\\VURUZOZE");
    EXPECT_EQ(changeDriveCommand(state), "D:");
    EXPECT_EQ(changeDirectoryCommand(), "CD\\VURUZOZE");
    state.sourceDrive = "A";
    state.destinationDrive = "C";
    // MD and its space take 3 characters and C:\VURUZOZE takes 11, which makes 14. COPY with its
    // space, A:*.* with its space and the same path make 5 + 6 + 11 = 22.
    EXPECT_EQ(makeDirectoryCommand(state).size(), 14u);
    EXPECT_EQ(copyDiskCommand(state).size(), 22u);
}

TEST(CommandSequence, NormalRunFromAToC) {
    InstallerRun run;
    // The keys answer the first screen, source, destination, confirmation, disk 2 prompt and final
    // prompt.
    run.type({E, E, E, E, E, E}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::startedMenu);
    EXPECT_EQ(run.runner.lines, with(repeated(kOneDiskAToC, 2), {"C:", "CD\\VURUZOZE"}));
}

TEST(CommandSequence, FromBToD) {
    InstallerRun run;
    // Caps Lock on: typed b and d arrive as B and D.
    run.type({E, 'b', 'd', E, E, E}).run();
    ASSERT_TRUE(run.end.has_value());
    const Lines disk = {"MD D:\\VURUZOZE", "COPY B:*.* D:\\VURUZOZE"};
    EXPECT_EQ(run.runner.lines, with(repeated(disk, 2), {"D:", "CD\\VURUZOZE"}));
}

TEST(CommandSequence, StartedFromBCopiesFromB) {
    InstallerRun run(1);
    // One key fewer than a run from A, and no letter is typed for the source. The quoted 'E' is
    // the drive letter, while the bare E is ENTER.
    run.type({E, 'E', E, E, E}).run();
    ASSERT_TRUE(run.end.has_value());
    const Lines disk = {"MD E:\\VURUZOZE", "COPY B:*.* E:\\VURUZOZE"};
    EXPECT_EQ(run.runner.lines, with(repeated(disk, 2), {"E:", "CD\\VURUZOZE"}));
}

TEST(CommandSequence, NothingRunsBeforeTheConfirmation) {
    InstallerRun run;
    run.type({E, E, E}).run();
    EXPECT_TRUE(run.runner.lines.empty());
}

const std::string kFinalPromptStart = "          Press the ENTER";

TEST(CommandSequence, EscapeAtTheDiskPromptThenNCopiesOneDiskThenTheFinalPrompt) {
    InstallerRun run;
    // Four keys copy one disk, ESC and n lead back to the drive questions, three keys copy again
    // and the tenth answers the final prompt. That prompt is therefore waits[9].
    run.type({E, E, E, E, keys::kEsc, 'n', E, E, E, E}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.runner.lines, with(repeated(kOneDiskAToC, 2), {"C:", "CD\\VURUZOZE"}));
    // The wait after the second copy is the final prompt, not a disk prompt.
    ASSERT_EQ(run.waits.size(), 10u);
    EXPECT_EQ(run.waits[9].row(10).substr(0, 25), kFinalPromptStart);
    EXPECT_EQ(run.state.diskNumber, 3);
}

TEST(CommandSequence, RestartAtTheFinalPromptCopiesTheDiskInTheDriveOnceMore) {
    InstallerRun run;
    // The first n answers the final prompt at waits[5]. After the second one, three ENTERs bring a
    // third copy, which leaves the disk number at 4.
    run.type({E, E, E, E, E, 'n', 'n', E, E, E, 'y'}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::startedMenu);
    EXPECT_EQ(run.runner.lines, with(repeated(kOneDiskAToC, 3), {"C:", "CD\\VURUZOZE"}));
    ASSERT_EQ(run.waits.size(), 11u);
    EXPECT_EQ(run.waits[5].row(10).substr(0, 25), kFinalPromptStart);
    EXPECT_EQ(run.waits[10].row(10).substr(0, 25), kFinalPromptStart);
    EXPECT_EQ(run.state.diskNumber, 4);
}

TEST(CommandSequence, QuittingAfterTheFirstDiskRunsNothingMore) {
    InstallerRun run;
    run.type({E, E, E, E, keys::kEsc, 'y'}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::closed);
    EXPECT_EQ(run.runner.lines, kOneDiskAToC);
}

TEST(CommandSequence, RestartWithOtherDrivesUsesTheNewLetters) {
    InstallerRun run;
    run.type({E, E, E, E, keys::kEsc, 'n', 'b', 'e', E, E}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.runner.lines,
              with(kOneDiskAToC, {"MD E:\\VURUZOZE", "COPY B:*.* E:\\VURUZOZE", "E:", "CD\\VURUZOZE"}));
}

TEST(CommandSequence, DiskNumberIsNeverShownAboveTwo) {
    InstallerRun run;
    // Restarts at the disk prompt, the final prompt and the confirmation.
    std::vector<uint16_t> script = {E};
    for (int pass = 0; pass < 6; ++pass) {
        // Source, destination, a key on the confirmation (one disk copied),
        // then ESC at the prompt that follows and N at the quit question.
        script.insert(script.end(), {E, E, E, keys::kEsc, 'n'});
    }
    run.type(script).run();
    std::set<std::string> shown;
    for (const Shot& shot : run.display.shots) {
        for (int r = 1; r <= 25; ++r) {
            const std::string row = shot.row(r);
            size_t at = row.find("Place disk #");
            // Takes the three characters after the 12 of the searched text, so a different number
            // would add another member to the set.
            if (at != std::string::npos) shown.insert(row.substr(at + 12, 3));
        }
    }
    EXPECT_EQ(shown, std::set<std::string>{" 2 "});
    // Six passes with one MD and one COPY each give 12 lines.
    EXPECT_EQ(run.runner.lines.size(), 12u);
    EXPECT_GE(run.state.diskNumber, 7);
}

TEST(CommandSequence, AnInterpreterThatCannotStartEndsTheRunAtOnce) {
    InstallerRun run;
    run.runner.startable = false;
    run.type({E, E, E, E, E, E}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::interpreterFailed);
    EXPECT_EQ(run.runner.lines, Lines{"MD C:\\VURUZOZE"});
}

}  // namespace
}  // namespace installer::testing
