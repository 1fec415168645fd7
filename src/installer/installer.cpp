/*
 * Runs the installer as a state machine: runScreen carries out one screen and returns the one to
 * follow, and runInstaller repeats this from the first screen until an end screen comes up.
 * Answers pass between screens in the shared state, so a screen can lead back to an earlier one
 * without nested calls.
 */
#include "installer/installer.h"

#include "installer/copy_steps.h"
#include "installer/drive_selection.h"
#include "installer/first_screen.h"
#include "installer/hand_over.h"
#include "installer/quit_question.h"
#include "installer/refusals.h"

namespace installer {

Screen runScreen(Screen screen, InstallerState& state, console::Io& io, platform::CommandRunner& runner) {
    switch (screen) {
        case Screen::firstScreen: return showFirstScreen(state, io);
        case Screen::driveSelection: return enterDriveSelection(state, io);
        case Screen::sourceQuestion: return askSourceDrive(state, io);
        case Screen::destinationQuestion: return askDestinationDrive(state, io);
        case Screen::sameDriveTest: return testSameDrive(state);
        case Screen::onDriveRefusal: return refuseOnDrive(state, io);
        case Screen::fromDriveRefusal: return refuseFromDrive(state, io);
        case Screen::quitQuestion: return askQuit(state, io);
        case Screen::confirmation: return confirmInstall(state, io);
        case Screen::copyStep: return copyDisk(state, io, runner);
        case Screen::diskPrompt: return promptForDisk(state, io);
        case Screen::finalPrompt: return promptFinal(state, io);
        case Screen::handOver: return handOver(state, runner);
        case Screen::copyFailed: return reportIncomplete(state, io);
        // The ends have no step of their own and come back unchanged. There is no default case, so
        // a compiler that checks switches over enums can point out a screen left out here.
        case Screen::closed:
        case Screen::startedMenu:
        case Screen::interpreterFailed:
        case Screen::incomplete: break;
    }
    return screen;
}

namespace {

// Has to name the same screens as the cases that break in runScreen. An end left out here would be
// returned unchanged again and again, and the loop in runInstaller would not stop.
bool endsRun(Screen screen) {
    return screen == Screen::closed || screen == Screen::startedMenu || screen == Screen::interpreterFailed ||
           screen == Screen::incomplete;
}

}  // namespace

RunEnd runInstaller(InstallerState& state, console::Io& io, platform::CommandRunner& runner) {
    // Stays outside the loop because it sets diskNumber back to 1; a restart goes to
    // driveSelection and keeps the count.
    startUp(state, io);
    Screen screen = Screen::firstScreen;
    while (!endsRun(screen)) screen = runScreen(screen, state, io, runner);
    RunEnd end;
    end.screen = screen;
    if (screen == Screen::closed) end.closingMessage = closingMessage(state);
    return end;
}

}  // namespace installer
