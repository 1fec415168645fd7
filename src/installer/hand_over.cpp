#include "installer/hand_over.h"

#include <cerrno>
#include <cstring>

#include "installer/copy_steps.h"
#include "installer/texts.h"

namespace installer {

Screen handOver(InstallerState& state, platform::CommandRunner& runner) {
    if (!runner.runCommand(changeDriveCommand(state))) return Screen::interpreterFailed;
    if (!runner.runCommand(changeDirectoryCommand())) return Screen::interpreterFailed;
    return Screen::startedMenu;
}

FailureReport startMenu(const std::string& directory) {
    const std::string path = std::string("./") + texts::kMenuProgram;
    return menuFailureReport(platform::startInPlace(directory, path.c_str(), texts::kMenuProgram), directory);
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
