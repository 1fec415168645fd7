/*
 * Sorts a command line into options, operands and at most one problem, and words that problem for
 * the terminal. scanOptions walks the arguments once and stops at the first fault, keeping what it
 * had gathered before it; findLong and findShort look names up in the caller's table.
 * scanStandardOptions runs the same scan over a fixed table and reduces the result to one answer,
 * which printAnswer or printUsageError can then put out with the exit status.
 */
#include "platform/option_scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kShownBytes = 60;

OptionProblem problemOf(OptionProblem::Kind kind, const std::string& given, std::string option = {}) {
    OptionProblem problem;
    problem.kind = kind;
    problem.given = given;
    problem.option = std::move(option);
    return problem;
}

// The option `name` (the part before any '=') names: the exact one, else the
// only one it begins. Null with `problem` set when there is none or several.
const LongOption* findLong(const std::string& name, const std::string& argument,
                           const std::vector<LongOption>& options, OptionProblem& problem) {
    // The two dashes alone would begin every long name, so "--=x", whose name part is "--", is
    // unknown rather than ambiguous.
    if (name.size() > 2) {
        std::vector<const LongOption*> begun;
        for (const LongOption& option : options) {
            const std::string_view full = option.name;
            // An exact match returns at once, even when longer names were already collected, so
            // the order of the table does not matter.
            if (full == name) return &option;
            if (full.starts_with(name)) begun.push_back(&option);
        }
        if (begun.size() == 1) return begun.front();
        if (begun.size() > 1) {
            problem = problemOf(OptionProblem::Kind::ambiguous, argument);
            for (const LongOption* option : begun) problem.candidates.emplace_back(option->name);
            return nullptr;
        }
    }
    problem = problemOf(OptionProblem::Kind::unknown, argument);
    return nullptr;
}

const LongOption* findShort(char letter, const std::vector<LongOption>& options) {
    for (const LongOption& option : options) {
        // The test for '\0' keeps an entry without a short name from matching a NUL byte in the
        // argument.
        if (option.shortName != '\0' && option.shortName == letter) return &option;
    }
    return nullptr;
}

}  // namespace

bool ScannedLine::has(const char* name) const {
    return std::any_of(options.begin(), options.end(),
                       [&](const GivenOption& given) { return std::string_view(given.option->name) == name; });
}

ScannedLine scanOptions(const std::vector<std::string>& arguments, const std::vector<LongOption>& options) {
    ScannedLine line;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and the empty string are shorter than 2 and so count as operands.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument[1] != '-') {
            // A cluster of short options without values: -h, -hv.
            for (size_t k = 1; k < argument.size(); ++k) {
                const LongOption* option = findShort(argument[k], options);
                // A cluster has no place for a value, so the letter of an option that takes one is
                // refused like an unknown letter. In "-hx" with only h known, h is already
                // recorded when x stops the scan.
                if (!option || option->takesValue) {
                    line.problem = problemOf(OptionProblem::Kind::unknownShort, argument, std::string(1, argument[k]));
                    return line;
                }
                // The entry points into the caller's options vector, which must stay alive and
                // unchanged for as long as the result is used.
                line.options.push_back({option, {}});
            }
            continue;
        }
        const size_t equals = argument.find('=');
        // Without '=', equals is npos and substr gives the whole argument.
        const std::string name = argument.substr(0, equals);
        const LongOption* option = findLong(name, argument, options, line.problem);
        if (!option) return line;
        GivenOption given{option, {}};
        if (!option->takesValue) {
            if (equals != std::string::npos) {
                line.problem = problemOf(OptionProblem::Kind::valueRefused, argument, option->name);
                return line;
            }
        } else if (equals != std::string::npos) {
            // "--dir=" gives an empty value, which is not a missing one; a further '=' stays part
            // of the value.
            given.value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, even "--" or one with a leading
            // dash, and the increment keeps the loop from reading it again.
            given.value = arguments[++i];
        } else {
            line.problem = problemOf(OptionProblem::Kind::valueMissing, argument, option->name);
            return line;
        }
        line.options.push_back(std::move(given));
    }
    return line;
}

std::string gnuWording(const OptionProblem& problem) {
    switch (problem.kind) {
        case OptionProblem::Kind::none: return {};
        case OptionProblem::Kind::unknown: return "unrecognized option '" + shownArgument(problem.given) + "'";
        case OptionProblem::Kind::ambiguous: {
            std::string text = "option '" + shownArgument(problem.given) + "' is ambiguous; possibilities:";
            for (const std::string& candidate : problem.candidates) text += " '" + candidate + "'";
            return text;
        }
        case OptionProblem::Kind::unknownShort: return "invalid option -- '" + problem.option + "'";
        case OptionProblem::Kind::valueRefused: return "option '" + problem.option + "' doesn't allow an argument";
        case OptionProblem::Kind::valueMissing: return "option '" + problem.option + "' requires an argument";
    }
    return {};
}

std::string shownArgument(std::string_view argument) {
    if (argument.size() <= kShownBytes) return std::string(argument);
    // The byte at cut is the first one left out. If a two-byte character fills bytes 59 and 60,
    // byte 60 is a continuation byte, so cut steps back to 59 and the character is dropped whole.
    size_t cut = kShownBytes;
    // Never in the middle of a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(argument[cut]) & 0xC0) == 0x80) --cut;
    return std::string(argument.substr(0, cut)) + "... (" + std::to_string(argument.size()) + " bytes)";
}

StandardOptions scanStandardOptions(const std::vector<std::string>& arguments) {
    static const std::vector<LongOption> kStandard = {{"--help"}, {"--version"}};
    const ScannedLine scanned = scanOptions(arguments, kStandard);
    StandardOptions line;
    // A problem outranks a --help given before it: asked stays run and the operands stay empty, so
    // the caller has to look at problem first.
    if (scanned.problem) {
        line.problem = gnuWording(scanned.problem);
        return line;
    }
    if (!scanned.options.empty()) {
        const bool help = std::string_view(scanned.options.front().option->name) == "--help";
        line.asked = help ? StandardOptions::Asked::help : StandardOptions::Asked::version;
    }
    line.operands = scanned.operands;
    return line;
}

int printAnswer(const char* program, const char* text) {
    std::fputs(text, stdout);
    // Output to stdout may sit in a buffer, so a full disk can show only at the flush; ferror also
    // catches a write that failed earlier.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(errno));
        return 1;
    }
    return 0;
}

int printUsageError(const char* program, const std::string& problem, const char* usage) {
    // The usage text is followed directly by "Try", so it must bring its own line end.
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help' for more information.\n", program, problem.c_str(), usage, program);
    return kExitUsage;
}

}  // namespace platform
