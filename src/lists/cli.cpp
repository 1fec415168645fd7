#include "lists/cli.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "lists/entry_fold.h"
#include "lists/entry_line.h"
#include "lists/list_export.h"
#include "wordlist/list_file.h"
#include "lists/list_import.h"
#include "lists/list_stats.h"

namespace lists {
namespace {

constexpr const char* kVersion = "gridfill-lists 2.2.0\n";

constexpr const char* kHelp =
    "Usage: gridfill-lists COMMAND [OPTION]... [ARGUMENT]...\n"
    "Bring text word lists into the editor's list files NLETTER.LST and back.\n"
    "\n"
    "Commands:\n"
    "  import [--dir DIR] [--min-score N] FILE...\n"
    "      Add the words of UTF-8 text lists (one entry a line, an optional score\n"
    "      after ';', tab or ',') to NLETTER.LST by length, folded to upper case;\n"
    "      spaces, hyphens, apostrophes and periods are left out. FILE - reads\n"
    "      standard input. Words a list already holds are not added again.\n"
    "  export [--dir DIR] [--scores N] [LENGTH...]\n"
    "      Write the words of the lists of the given lengths (default: every list)\n"
    "      as UTF-8, one a line; with --scores N as WORD;N.\n"
    "  stats [--dir DIR]\n"
    "      Per list: words, bytes, duplicates, incomplete records, partial record.\n"
    "\n"
    "Options:\n"
    "  --dir DIR        the directory of the lists (default: the current one)\n"
    "  --min-score N    import only entries scored N or more\n"
    "  --scores N       export each word with the score N\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 wrong usage.\n";

struct Invocation {
    std::string command;
    std::string directory = ".";
    std::optional<long long> minScore;
    std::optional<long long> scores;
    std::vector<std::string> operands;
    bool help = false;
};

int usageFailure(const std::string& message, std::ostream& err) {
    err << "gridfill-lists: " << message << "\nTry 'gridfill-lists --help' for more information.\n";
    return kExitUsage;
}

std::optional<long long> parseNumberOption(const std::string& option, const std::string& value,
                                           std::string& problem) {
    const std::optional<long long> number = parseScore(value);
    if (!number || value.empty() || value.find_first_of(" \t") != std::string::npos) {
        problem = "option " + option + " needs a whole number, not '" + value + "'";
        return std::nullopt;
    }
    return number;
}

std::optional<size_t> parseLength(const std::string& text) {
    size_t length = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, length);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (length < kShortestWord || length > kLongestWord) return std::nullopt;
    return length;
}

// Options may stand anywhere after the command; "--" ends them, and "-"
// alone is an operand (standard input).
std::optional<Invocation> parseArguments(const std::vector<std::string>& arguments,
                                         std::string& problem) {
    Invocation call;
    call.command = arguments.front();
    bool optionsEnded = false;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
            call.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            call.help = true;
            continue;
        }
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const bool takesValue = (name == "--dir") || (name == "--min-score" && call.command == "import") ||
                                (name == "--scores" && call.command == "export");
        if (!takesValue) {
            problem = "unknown option '" + argument + "' for " + call.command;
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            problem = "option " + name + " needs a value";
            return std::nullopt;
        }
        if (name == "--dir") {
            if (value.empty()) {
                problem = "option --dir needs a directory";
                return std::nullopt;
            }
            call.directory = value;
        } else {
            const std::optional<long long> number = parseNumberOption(name, value, problem);
            if (!number) return std::nullopt;
            (name == "--min-score" ? call.minScore : call.scores) = number;
        }
    }
    return call;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> readInput(const std::string& name, std::istream& in, std::ostream& err) {
    if (name == "-") {
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            err << "gridfill-lists: standard input: read error\n";
            return std::nullopt;
        }
        return text;
    }
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        err << "gridfill-lists: " << name << ": " << wordlist::describeError(errno == 0 ? ENOENT : errno) << '\n';
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        err << "gridfill-lists: " << name << ": read error\n";
        return std::nullopt;
    }
    return std::move(text).str();
}

int runImport(const Invocation& call, std::istream& in, std::ostream& out, std::ostream& err) {
    if (call.operands.empty()) return usageFailure("import needs at least one FILE (- for standard input)", err);
    // Every input is read before any list is touched, so a missing file changes nothing.
    std::vector<std::string> texts;
    for (const std::string& name : call.operands) {
        std::optional<std::string> text = readInput(name, in, err);
        if (!text) return kExitFailure;
        texts.push_back(std::move(*text));
    }
    ListImport import(ImportOptions{call.directory, call.minScore});
    for (const std::string& text : texts) import.addText(text);
    const bool saved = import.save(err);
    writeImportReport(import.tally(), ImportOptions{call.directory, call.minScore}, out);
    return saved ? kExitSuccess : kExitFailure;
}

int runExport(const Invocation& call, std::ostream& out, std::ostream& err) {
    ExportOptions options;
    options.directory = call.directory;
    options.score = call.scores;
    for (const std::string& operand : call.operands) {
        const std::optional<size_t> length = parseLength(operand);
        if (!length) return usageFailure("not a list length: '" + operand + "' (2 to 30)", err);
        options.lengths.push_back(*length);
    }
    return exportLists(options, out, err) ? kExitSuccess : kExitFailure;
}

int runStats(const Invocation& call, std::ostream& out, std::ostream& err) {
    if (!call.operands.empty()) return usageFailure("stats takes no operands", err);
    return showStats(call.directory, out, err) ? kExitSuccess : kExitFailure;
}

}  // namespace

int runCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
           std::ostream& err) {
    if (arguments.empty()) return usageFailure("a command is needed: import, export or stats", err);
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") {
        out << kHelp;
        return kExitSuccess;
    }
    if (first == "--version") {
        out << kVersion;
        return kExitSuccess;
    }
    if (first != "import" && first != "export" && first != "stats") {
        return usageFailure("unknown command '" + first + "'", err);
    }
    std::string problem;
    const std::optional<Invocation> call = parseArguments(arguments, problem);
    if (!call) return usageFailure(problem, err);
    if (call->help) {
        out << kHelp;
        return kExitSuccess;
    }
    if (!isDirectory(call->directory)) {
        err << "gridfill-lists: " << call->directory << ": no such directory\n";
        return kExitFailure;
    }
    if (call->command == "import") return runImport(*call, in, out, err);
    if (call->command == "export") return runExport(*call, out, err);
    return runStats(*call, out, err);
}

}  // namespace lists
