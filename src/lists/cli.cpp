#include "lists/cli.h"

#include <sys/stat.h>

#include <charconv>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "lists/entry_fold.h"
#include "lists/entry_line.h"
#include "lists/find_command.h"
#include "lists/list_export.h"
#include "lists/list_import.h"
#include "lists/list_sort.h"
#include "lists/score_book.h"
#include "lists/list_stats.h"
#include "lists/text_input.h"
#include "wordlist/list_file.h"

namespace lists {
namespace {

constexpr const char* kVersion = "gridfill-lists 2.2.0\n";

constexpr const char* kHelp =
    "Usage: gridfill-lists COMMAND [OPTION]... [ARGUMENT]...\n"
    "Bring text word lists into the editor's list files NLETTER.LST and back.\n"
    "\n"
    "Commands:\n"
    "  import [--dir DIR] [IMPORT OPTION]... FILE...\n"
    "      Add the words of UTF-8 text lists (one entry a line, an optional score\n"
    "      after ';', tab or ',') to NLETTER.LST by length, folded to upper case;\n"
    "      spaces, hyphens, apostrophes and periods are left out. FILE - reads\n"
    "      standard input. Words a list already holds are not added again.\n"
    "  export [--dir DIR] [EXPORT OPTION]... [LENGTH...]\n"
    "      Write the words of the lists of the given lengths (default: every list)\n"
    "      as UTF-8, one a line; with a score as WORD;N.\n"
    "  sort [--dir DIR] [--by alpha|score] [--scores-from FILE]... [LENGTH...]\n"
    "      Sort lists in place, alphabetically (each accented letter right after\n"
    "      its base letter) or best score first. Duplicates stay.\n"
    "  stats [--dir DIR]\n"
    "      Per list: words, bytes, duplicates, incomplete records, partial record.\n"
    "  find [--dir DIR] [--count] PATTERN...\n"
    "      The words of the lists that fit a PATTERN, UTF-8, one a line, shorter\n"
    "      lists first; --count prints how many fit each PATTERN instead.\n"
    "  find [--dir DIR] [--count] --anagram LETTERS [--pattern PATTERN]\n"
    "      The words that use exactly these letters (? a blank tile for any one\n"
    "      letter), and fit PATTERN as well when given.\n"
    "\n"
    "Import options:\n"
    "  --min-score N        only entries scored N or more\n"
    "  --best               at the size limit keep the best-scored new words, not\n"
    "                       the first (entries without a score count lowest)\n"
    "  --exact              every letter as its code page 437 code, no case\n"
    "                       folding: what export wrote comes back byte for byte\n"
    "  --ascii              fold every letter to plain A-Z (E for É, SS for ß);\n"
    "                       entries with a letter that has no such form are left out\n"
    "  --skip-proper        leave out names (a capital, then lower case: Aaron)\n"
    "  --skip-possessive    leave out entries ending in 's\n"
    "  --lengths A-B        only words of A to B letters (or N: only N)\n"
    "Export options:\n"
    "  --scores N           each word with the score N\n"
    "  --scores-from FILE   each word with the highest score of the entries of\n"
    "                       FILE that fold to it (may be given more than once)\n"
    "  --only-scored        with --scores-from, leave out the words without one\n"
    "  --ascii              each word in plain A-Z\n"
    "Sort options:\n"
    "  --by alpha|score     the order (default: alpha); score needs --scores-from\n"
    "Find options:\n"
    "  --count              how many words fit each PATTERN, not the words\n"
    "  --anagram LETTERS    the words of exactly these letters (? a blank tile)\n"
    "  --pattern PATTERN    with --anagram: only the anagrams that fit PATTERN too\n"
    "Every command:\n"
    "  --dir DIR            the directory of the lists (default: the current one)\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 wrong usage. find, as grep: 0 a word\n"
    "fits, 1 none does, 2 wrong usage, a bad pattern or a list that cannot be read.\n"
    "Full documentation: man gridfill-lists\n";

enum class OptionKind { flag, text, number };

struct OptionSpec {
    const char* name;
    OptionKind kind;
};

// What the command line gave, before a command makes sense of it.
struct Invocation {
    std::string command;
    std::string directory = ".";
    std::map<std::string, std::vector<std::string>> values;  // option name to each value given
    std::map<std::string, long long> numbers;                // the number options, checked
    std::vector<std::string> operands;
    bool help = false;

    bool has(const std::string& option) const { return values.count(option) > 0; }
    std::vector<std::string> all(const std::string& option) const {
        const auto it = values.find(option);
        return it == values.end() ? std::vector<std::string>{} : it->second;
    }
    std::string last(const std::string& option) const {
        const auto it = values.find(option);
        return it == values.end() || it->second.empty() ? std::string() : it->second.back();
    }
    std::optional<long long> number(const std::string& option) const {
        const auto it = numbers.find(option);
        if (it == numbers.end()) return std::nullopt;
        return it->second;
    }
};

struct CommandIo {
    int standardInput;
    std::ostream& out;
    std::ostream& err;
};

struct Command {
    const char* name;
    std::vector<OptionSpec> options;  // --dir, --help and --version come with every command
    int (*run)(const Invocation& call, CommandIo& io);
};

int usageFailure(const std::string& message, std::ostream& err) {
    err << "gridfill-lists: " << message << "\nTry 'gridfill-lists --help' for more information.\n";
    return kExitUsage;
}

std::optional<size_t> parseLength(const std::string& text) {
    size_t length = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, length);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    if (length < kShortestWord || length > kLongestWord) return std::nullopt;
    return length;
}

// Every input is opened and looked at before a line is taken from any, so a
// missing, binary or special file changes nothing.
bool openInputs(const std::vector<std::string>& names, int standardInput, std::vector<TextInput>& inputs,
                std::ostream& err) {
    std::string problem;
    for (const std::string& name : names) {
        std::optional<TextInput> input = TextInput::open(name, standardInput, problem);
        if (!input || !input->check(problem)) {
            err << "gridfill-lists: " << problem << '\n';
            return false;
        }
        inputs.push_back(std::move(*input));
    }
    return true;
}

bool feedInputs(std::vector<TextInput>& inputs, LineSink& sink, const char* consequence, std::ostream& err) {
    std::vector<char> buffer(65536);
    std::string problem;
    for (TextInput& input : inputs) {
        if (!input.feed(sink, buffer, problem)) {
            err << "gridfill-lists: " << problem << consequence << '\n';
            return false;
        }
    }
    return true;
}

// "3-15" or "7".
std::optional<std::pair<size_t, size_t>> parseLengthRange(const std::string& text) {
    const size_t dash = text.find('-');
    const std::optional<size_t> from = parseLength(text.substr(0, dash));
    const std::optional<size_t> to = dash == std::string::npos ? from : parseLength(text.substr(dash + 1));
    if (!from || !to || *from > *to) return std::nullopt;
    return std::make_pair(*from, *to);
}

bool loadScores(const Invocation& call, int standardInput, ScoreBook& book, std::ostream& err) {
    std::vector<TextInput> inputs;
    return openInputs(call.all("--scores-from"), standardInput, inputs, err) &&
           feedInputs(inputs, book, "", err);
}

int runImport(const Invocation& call, CommandIo& io) {
    if (call.operands.empty()) return usageFailure("import needs at least one FILE (- for standard input)", io.err);
    ImportOptions options;
    options.directory = call.directory;
    options.minScore = call.number("--min-score");
    if (call.has("--exact") && call.has("--ascii")) return usageFailure("--exact and --ascii exclude each other", io.err);
    if (call.has("--exact")) options.fold = FoldMode::exact;
    if (call.has("--ascii")) options.fold = FoldMode::ascii;
    options.best = call.has("--best");
    options.skipProper = call.has("--skip-proper");
    options.skipPossessive = call.has("--skip-possessive");
    if (call.has("--lengths")) {
        const std::optional<std::pair<size_t, size_t>> range = parseLengthRange(call.last("--lengths"));
        if (!range) {
            return usageFailure("option --lengths needs A-B or N, lengths 2 to 30, not '" + call.last("--lengths") + "'",
                                io.err);
        }
        std::tie(options.shortest, options.longest) = *range;
    }
    std::vector<TextInput> inputs;
    if (!openInputs(call.operands, io.standardInput, inputs, io.err)) return kExitFailure;
    ListImport import(options);
    // A read error part way leaves every list as it was.
    if (!feedInputs(inputs, import, "; no list was written", io.err)) {
        import.tellNotices(io.err);
        return kExitFailure;
    }
    const bool saved = import.save(io.err);
    writeImportReport(import.tally(), options, io.out);
    return saved ? kExitSuccess : kExitFailure;
}

bool parseLengths(const Invocation& call, std::vector<size_t>& lengths, std::ostream& err) {
    for (const std::string& operand : call.operands) {
        const std::optional<size_t> length = parseLength(operand);
        if (!length) {
            usageFailure("not a list length: '" + operand + "' (2 to 30)", err);
            return false;
        }
        lengths.push_back(*length);
    }
    return true;
}

int runExport(const Invocation& call, CommandIo& io) {
    ExportOptions options;
    options.directory = call.directory;
    options.score = call.number("--scores");
    options.onlyScored = call.has("--only-scored");
    options.ascii = call.has("--ascii");
    if (options.onlyScored && !call.has("--scores-from")) {
        return usageFailure("--only-scored goes with --scores-from", io.err);
    }
    if (!parseLengths(call, options.lengths, io.err)) return kExitUsage;
    ScoreBook book;
    if (call.has("--scores-from")) {
        if (!loadScores(call, io.standardInput, book, io.err)) return kExitFailure;
        options.scores = &book;
    }
    return exportLists(options, io.out, io.err) ? kExitSuccess : kExitFailure;
}

int runFindCommand(const Invocation& call, CommandIo& io) {
    FindOptions options;
    options.directory = call.directory;
    options.count = call.has("--count");
    if (call.has("--anagram")) options.anagram = call.last("--anagram");
    if (call.has("--pattern")) options.pattern = call.last("--pattern");
    options.patterns = call.operands;
    if (options.anagram && !options.patterns.empty()) {
        return usageFailure("find --anagram takes its letters and no PATTERN (use --pattern)", io.err);
    }
    if (!options.anagram && options.pattern) return usageFailure("find --pattern goes with --anagram", io.err);
    if (!options.anagram && options.patterns.empty()) return usageFailure("find needs a PATTERN", io.err);
    return runFind(options, io.out, io.err);
}

int runSort(const Invocation& call, CommandIo& io) {
    SortOptions options;
    options.directory = call.directory;
    const std::string by = call.has("--by") ? call.last("--by") : "alpha";
    if (by != "alpha" && by != "score") return usageFailure("option --by takes alpha or score, not '" + by + "'", io.err);
    if (by == "score" && !call.has("--scores-from")) return usageFailure("--by score needs --scores-from FILE", io.err);
    if (by == "alpha" && call.has("--scores-from")) return usageFailure("--scores-from goes with --by score", io.err);
    if (!parseLengths(call, options.lengths, io.err)) return kExitUsage;
    ScoreBook book;
    if (by == "score") {
        if (!loadScores(call, io.standardInput, book, io.err)) return kExitFailure;
        options.scores = &book;
    }
    return sortLists(options, io.out, io.err) ? kExitSuccess : kExitFailure;
}

int runStats(const Invocation& call, CommandIo& io) {
    if (!call.operands.empty()) return usageFailure("stats takes no operands", io.err);
    return showStats(call.directory, io.out, io.err) ? kExitSuccess : kExitFailure;
}

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"import",
         {{"--min-score", OptionKind::number},
          {"--best", OptionKind::flag},
          {"--exact", OptionKind::flag},
          {"--ascii", OptionKind::flag},
          {"--skip-proper", OptionKind::flag},
          {"--skip-possessive", OptionKind::flag},
          {"--lengths", OptionKind::text}},
         runImport},
        {"export",
         {{"--scores", OptionKind::number},
          {"--scores-from", OptionKind::text},
          {"--only-scored", OptionKind::flag},
          {"--ascii", OptionKind::flag}},
         runExport},
        {"sort", {{"--by", OptionKind::text}, {"--scores-from", OptionKind::text}}, runSort},
        {"stats", {}, runStats},
        {"find",
         {{"--count", OptionKind::flag}, {"--anagram", OptionKind::text}, {"--pattern", OptionKind::text}},
         runFindCommand},
    };
    return table;
}

const Command* findCommand(const std::string& name) {
    for (const Command& command : commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

std::string commandNames() {
    std::string names;
    const std::vector<Command>& table = commands();
    for (size_t i = 0; i < table.size(); ++i) {
        if (i > 0) names += i + 1 == table.size() ? " or " : ", ";
        names += table[i].name;
    }
    return names;
}

std::optional<OptionSpec> findOption(const Command& command, const std::string& name) {
    if (name == "--dir") return OptionSpec{"--dir", OptionKind::text};
    for (const OptionSpec& option : command.options) {
        if (name == option.name) return option;
    }
    return std::nullopt;
}

// Options may stand anywhere after the command; "--" ends them, and "-"
// alone is an operand (standard input).
std::optional<Invocation> parseArguments(const Command& command, const std::vector<std::string>& arguments,
                                         std::string& problem) {
    Invocation call;
    call.command = command.name;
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
        const std::optional<OptionSpec> option = findOption(command, name);
        if (!option) {
            problem = "unknown option '" + argument + "' for " + call.command;
            return std::nullopt;
        }
        if (option->kind == OptionKind::flag) {
            if (equals != std::string::npos) {
                problem = "option " + name + " takes no value";
                return std::nullopt;
            }
            call.values[name];
            continue;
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
        }
        if (option->kind == OptionKind::number) {
            const std::optional<long long> number = parseScore(value);
            if (!number || value.empty() || value.find_first_of(" \t") != std::string::npos) {
                problem = "option " + name + " needs a whole number, not '" + value + "'";
                return std::nullopt;
            }
            call.numbers[name] = *number;
        }
        call.values[name].push_back(value);
    }
    return call;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int runCli(const std::vector<std::string>& arguments, int standardInput, std::ostream& out,
           std::ostream& err) {
    if (arguments.empty()) return usageFailure("a command is needed: " + commandNames(), err);
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") {
        out << kHelp << '\n' << kPatternHelp;
        return kExitSuccess;
    }
    if (first == "--version") {
        out << kVersion;
        return kExitSuccess;
    }
    const Command* command = findCommand(first);
    if (!command) return usageFailure("unknown command '" + first + "'", err);
    std::string problem;
    const std::optional<Invocation> call = parseArguments(*command, arguments, problem);
    if (!call) return usageFailure(problem, err);
    if (call->help) {
        out << kHelp << '\n' << kPatternHelp;
        return kExitSuccess;
    }
    if (!isDirectory(call->directory)) {
        err << "gridfill-lists: " << call->directory << ": no such directory\n";
        return kExitFailure;
    }
    CommandIo io{standardInput, out, err};
    return command->run(*call, io);
}

}  // namespace lists
