/*
 * Reads a command line that knows only --help and --version, in one pass that stops at the first
 * wrong option. Operands gather in order, and the first of the two options sets what is asked.
 */
#include "platform/standard_options.h"

namespace platform {
namespace {

// "--h" and "--he" name --help; "--" alone names nothing.
bool namesOption(const std::string& given, const std::string& option) {
    // A name longer than the option fails too, since compare then sets the whole option against
    // it: "--helpx" is not --help.
    return given.size() > 2 && option.compare(0, given.size(), given) == 0;
}

}  // namespace

StandardOptions scanStandardOptions(const std::vector<std::string>& arguments) {
    StandardOptions line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument.compare(0, 2, "--") != 0) {
            line.problem = std::string("invalid option -- '") + argument[1] + "'";
            return line;
        }
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // The two names differ right after the dashes, so no name of three or more characters
        // begins both and no ambiguity can arise.
        const bool help = namesOption(name, "--help");
        const bool version = namesOption(name, "--version");
        if (!help && !version) {
            line.problem = "unrecognized option '" + argument + "'";
            return line;
        }
        if (equals != std::string::npos) {
            line.problem = "option '" + std::string(help ? "--help" : "--version") + "' doesn't allow an argument";
            return line;
        }
        // Later options leave the answer alone but are still checked for faults.
        if (line.asked == StandardOptions::Asked::run) {
            line.asked = help ? StandardOptions::Asked::help : StandardOptions::Asked::version;
        }
    }
    return line;
}

}  // namespace platform
