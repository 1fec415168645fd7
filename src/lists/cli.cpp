#include "lists/cli.h"

#include <sys/stat.h>

#include <charconv>
#include <map>
#include <optional>
#include <string_view>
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
#include "gridfill_version.h"
#include "platform/option_scanner.h"
#include "wordlist/list_file.h"

namespace lists {

using platform::shownArgument;

namespace {

constexpr const char* kVersion = "gridfill-lists " GRIDFILL_VERSION "\n";

enum class OptionKind { flag, text, number };

// One option of gridfill-lists: how it is read, and its line in --help.
struct OptionRule {
    const char* name;  // with its dashes: "--min-score"
    OptionKind kind;
    const char* shownAs;  // in --help: "--min-score N"
    const char* help;     // its text in --help; each '\n' starts a line below
    // Commands that take it besides those of its section.
    std::vector<const char*> alsoFor = {};
};

// A part of --help's option list, and the commands its options go with.
struct OptionSection {
    const char* title;
    std::vector<const char*> commands;  // empty: every command
    std::vector<OptionRule> options;
};

// Every option of every command, in the order --help shows them. An option
// added here is read on the command lines of its commands and shown in
// --help.
const std::vector<OptionSection>& optionSections() {
    static const std::vector<OptionSection> sections = {
        {"Import options:",
         {"import"},
         {{"--min-score", OptionKind::number, "--min-score N", "only entries scored N or more"},
          {"--best", OptionKind::flag, "--best",
           "at the size limit keep the best-scored new words, not\n"
           "the first (entries without a score count lowest)"},
          {"--exact", OptionKind::flag, "--exact",
           "every letter as its code page 437 code, no case\n"
           "folding: what export wrote comes back byte for byte"},
          {"--ascii", OptionKind::flag, "--ascii",
           "fold every Latin letter to plain A-Z (E for É, OE\n"
           "for œ, SS for ß); entries with a letter that has no\n"
           "such form are left out"},
          {"--skip-proper", OptionKind::flag, "--skip-proper", "leave out names (a capital, then lower case: Aaron)"},
          {"--skip-possessive", OptionKind::flag, "--skip-possessive", "leave out entries ending in 's"},
          {"--lengths", OptionKind::text, "--lengths A-B", "only words of A to B letters (or N: only N)"}}},
        {"Export options:",
         {"export"},
         {{"--scores", OptionKind::number, "--scores N", "each word with the score N"},
          {"--scores-from", OptionKind::text, "--scores-from FILE",
           "each word with the highest score of the entries of\n"
           "FILE that fold to it (may be given more than once)",
           {"sort"}},
          {"--only-scored", OptionKind::flag, "--only-scored", "with --scores-from, leave out the words without one"},
          {"--ascii", OptionKind::flag, "--ascii", "each word in plain A-Z, each plain form once"}}},
        {"Sort options:",
         {"sort"},
         {{"--by", OptionKind::text, "--by alpha|score", "the order (default: alpha); score needs --scores-from"}}},
        {"Find options:",
         {"find"},
         {{"--count", OptionKind::flag, "--count", "how many words fit each PATTERN, not the words"},
          {"--anagram", OptionKind::text, "--anagram LETTERS", "the words of exactly these letters (? a blank tile)"},
          {"--pattern", OptionKind::text, "--pattern PATTERN", "with --anagram: only the anagrams that fit PATTERN too"},
          {"--regex", OptionKind::text, "--regex EXPR",
           "the words that fit the regular expression EXPR\n"
           "(PCRE2, over the whole word, case ignored; may be\n"
           "given more than once)"},
          {"--ascii", OptionKind::flag, "--ascii",
           "PATTERN and EXPR fit the words' plain A-Z forms\n"
           "(ecrit fits ÉCRIT)"}}},
        {"Every command:",
         {},
         {{"--dir", OptionKind::text, "--dir DIR", "the directory of the lists (default: the current one)"},
          {"--help", OptionKind::flag, "--help", "show this help and exit"},
          {"--version", OptionKind::flag, "--version", "show the version and exit"}}},
    };
    return sections;
}

// What the command line gave, before a command makes sense of it.
struct Invocation {
    std::string command;
    std::string directory = ".";
    std::map<std::string, std::vector<std::string>> values;  // option name to each value given
    std::map<std::string, long long> numbers;                // the number options, checked
    std::vector<std::string> operands;
    // The first of --help and --version given: it answers, whatever else.
    enum class Asked { run, help, version } asked = Asked::run;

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

// A way to call a command, as --help shows it: the call, then what it does
// (each '\n' starts a line below).
struct Usage {
    const char* call;
    const char* description;
};

struct Command {
    const char* name;
    std::vector<Usage> usages;  // its options: those of the sections that name it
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
    if (length < wordlist::kMinWordLength || length > wordlist::kMaxWordLength) return std::nullopt;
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
            return usageFailure("option --lengths needs A-B or N, lengths 2 to 30, not '" +
                                    shownArgument(call.last("--lengths")) + "'",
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
            usageFailure("not a list length: '" + shownArgument(operand) + "' (2 to 30)", err);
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
    options.regexes = call.all("--regex");
    options.ascii = call.has("--ascii");
    if (options.anagram && !options.patterns.empty()) {
        return usageFailure("find --anagram takes its letters and no PATTERN (use --pattern)", io.err);
    }
    if (options.anagram && (!options.regexes.empty() || options.ascii)) {
        return usageFailure("find --anagram takes neither --regex nor --ascii", io.err);
    }
    if (!options.anagram && options.pattern) return usageFailure("find --pattern goes with --anagram", io.err);
    if (!options.anagram && options.patterns.empty() && options.regexes.empty()) {
        return usageFailure("find needs a PATTERN or --regex EXPR", io.err);
    }
    return runFind(options, io.out, io.err);
}

int runSort(const Invocation& call, CommandIo& io) {
    SortOptions options;
    options.directory = call.directory;
    const std::string by = call.has("--by") ? call.last("--by") : "alpha";
    if (by != "alpha" && by != "score") {
        return usageFailure("option --by takes alpha or score, not '" + shownArgument(by) + "'", io.err);
    }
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

// Every command, in the order --help shows them.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"import",
         {{"import [--dir DIR] [IMPORT OPTION]... FILE...",
           "Add the words of UTF-8 text lists (one entry a line, an optional score\n"
           "after ';', tab or ',') to NLETTER.LST by length, folded to upper case;\n"
           "spaces, hyphens, apostrophes and periods are left out. FILE - reads\n"
           "standard input. Words a list already holds are not added again."}},
         runImport},
        {"export",
         {{"export [--dir DIR] [EXPORT OPTION]... [LENGTH...]",
           "Write the words of the lists of the given lengths (default: every list)\n"
           "as UTF-8, one a line; with a score as WORD;N."}},
         runExport},
        {"sort",
         {{"sort [--dir DIR] [--by alpha|score] [--scores-from FILE]... [LENGTH...]",
           "Sort lists in place, in dictionary order (letters first, accents only to\n"
           "break ties: ETE, ÉTÉ, ETES) or best score first. Duplicates stay."}},
         runSort},
        {"stats",
         {{"stats [--dir DIR]", "Per list: words, bytes, duplicates, incomplete records, partial record."}},
         runStats},
        {"find",
         {{"find [--dir DIR] [--count] [--ascii] [--regex EXPR]... [PATTERN]...",
           "The words of the lists that fit a PATTERN or a regular expression EXPR,\n"
           "UTF-8, one a line, shorter lists first; --count prints how many fit each\n"
           "instead."},
          {"find [--dir DIR] [--count] --anagram LETTERS [--pattern PATTERN]",
           "The words that use exactly these letters (? a blank tile for any one\n"
           "letter), and fit PATTERN as well when given."}},
         runFindCommand},
    };
    return table;
}

// Each line of `text` after `indent`, the first after `first` instead.
void putIndented(std::string& into, const std::string& first, const std::string& indent, std::string_view text) {
    bool firstLine = true;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        into += (firstLine ? first : indent);
        into.append(text.substr(start, end - start));
        into += '\n';
        firstLine = false;
        start = end + 1;
    }
}

// --help, from the two tables.
const std::string& helpText() {
    static const std::string text = [] {
        constexpr size_t kTextColumn = 23;  // where an option's text starts
        std::string help =
            "Usage: gridfill-lists COMMAND [OPTION]... [ARGUMENT]...\n"
            "Bring text word lists into the editor's list files NLETTER.LST and back.\n"
            "\n"
            "Commands:\n";
        for (const Command& command : commands()) {
            for (const Usage& usage : command.usages) {
                help += std::string("  ") + usage.call + '\n';
                putIndented(help, "      ", "      ", usage.description);
            }
        }
        help += '\n';
        for (const OptionSection& section : optionSections()) {
            help += std::string(section.title) + '\n';
            for (const OptionRule& option : section.options) {
                std::string lead = std::string("  ") + option.shownAs;
                if (lead.size() + 1 < kTextColumn) {
                    lead.resize(kTextColumn, ' ');
                } else {
                    lead += '\n' + std::string(kTextColumn, ' ');
                }
                putIndented(help, lead, std::string(kTextColumn, ' '), option.help);
            }
        }
        help +=
            "\n"
            "Exit status: 0 success, 1 failure, 2 wrong usage. find, as grep: 0 a word\n"
            "fits, 1 none does, 2 wrong usage, a bad pattern or a list that cannot be read.\n"
            "Full documentation: man gridfill-lists\n";
        return help;
    }();
    return text;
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

bool goesWith(const OptionSection& section, const OptionRule& option, std::string_view command) {
    if (section.commands.empty()) return true;
    for (const std::vector<const char*>* names : {&section.commands, &option.alsoFor}) {
        for (const char* name : *names) {
            if (command == name) return true;
        }
    }
    return false;
}

// What the scanner is given for one command, and the rule behind each entry.
struct CommandOptions {
    std::vector<platform::LongOption> scanned;
    std::vector<const OptionRule*> rules;  // in step with `scanned`
};

const CommandOptions& optionsOf(const Command& command) {
    static std::map<std::string, CommandOptions> all = [] {
        std::map<std::string, CommandOptions> made;
        for (const Command& each : commands()) {
            CommandOptions& options = made[each.name];
            for (const OptionSection& section : optionSections()) {
                for (const OptionRule& option : section.options) {
                    if (!goesWith(section, option, each.name)) continue;
                    const char shortName = std::string_view(option.name) == "--help" ? 'h' : '\0';
                    options.scanned.push_back({option.name, option.kind != OptionKind::flag, shortName});
                    options.rules.push_back(&option);
                }
            }
        }
        return made;
    }();
    return all.at(command.name);
}

// The scanner's problem in this tool's words.
std::string describe(const platform::OptionProblem& problem, const std::string& command) {
    using Kind = platform::OptionProblem::Kind;
    switch (problem.kind) {
        case Kind::none: return {};
        case Kind::unknown:
        case Kind::unknownShort:
            return "unknown option '" + shownArgument(problem.given) + "' for " + command;
        case Kind::ambiguous: {
            std::string text = "ambiguous option '" + shownArgument(problem.given) + "' for " + command + ":";
            for (size_t i = 0; i < problem.candidates.size(); ++i) text += (i == 0 ? " " : ", ") + problem.candidates[i];
            return text;
        }
        case Kind::valueRefused: return "option " + problem.option + " takes no value";
        case Kind::valueMissing: return "option " + problem.option + " needs a value";
    }
    return {};
}

// Options may stand anywhere after the command, shortened while they stay
// unambiguous; "--" ends them, and "-" alone is an operand (standard input).
std::optional<Invocation> parseArguments(const Command& command, const std::vector<std::string>& arguments,
                                         std::string& problem) {
    Invocation call;
    call.command = command.name;
    const CommandOptions& options = optionsOf(command);
    const platform::ScannedLine line =
        platform::scanOptions(std::vector<std::string>(arguments.begin() + 1, arguments.end()), options.scanned);
    if (line.problem) {
        problem = describe(line.problem, call.command);
        return std::nullopt;
    }
    call.operands = line.operands;
    for (const platform::GivenOption& given : line.options) {
        const OptionRule& option = *options.rules[static_cast<size_t>(given.option - options.scanned.data())];
        const std::string name = option.name;
        const std::string& value = given.value;
        if (call.asked == Invocation::Asked::run && (name == "--help" || name == "--version")) {
            call.asked = name == "--help" ? Invocation::Asked::help : Invocation::Asked::version;
        }
        if (option.kind == OptionKind::flag) {
            call.values[name];
            continue;
        }
        if (name == "--dir") {
            if (value.empty()) {
                problem = "option --dir needs a directory";
                return std::nullopt;
            }
            call.directory = value;
        }
        if (option.kind == OptionKind::number) {
            const std::optional<long long> number = parseScore(value);
            if (!number || value.empty() || value.find_first_of(" \t") != std::string::npos) {
                problem = "option " + name + " needs a whole number, not '" + shownArgument(value) + "'";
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

std::vector<CommandOptionNames> commandOptionNames() {
    std::vector<CommandOptionNames> all;
    for (const Command& command : commands()) {
        CommandOptionNames names{command.name, {}};
        for (const platform::LongOption& option : optionsOf(command).scanned) names.options.emplace_back(option.name);
        all.push_back(std::move(names));
    }
    return all;
}

int runCli(const std::vector<std::string>& arguments, int standardInput, std::ostream& out,
           std::ostream& err) {
    if (arguments.empty()) return usageFailure("a command is needed: " + commandNames(), err);
    const std::string& first = arguments.front();
    // Before a command only --help (-h) and --version, each shortened as
    // any option may be; anything else there is taken for a command.
    static const std::vector<platform::LongOption> kFirst = {{"--help", false, 'h'}, {"--version"}};
    const platform::ScannedLine asked = platform::scanOptions({first}, kFirst);
    if (asked.problem.kind == platform::OptionProblem::Kind::valueRefused) {
        return usageFailure("option " + asked.problem.option + " takes no value", err);
    }
    if (!asked.problem && asked.options.size() == 1) {
        if (asked.has("--version")) {
            out << kVersion;
        } else {
            out << helpText() << '\n' << kPatternHelp;
        }
        return kExitSuccess;
    }
    const Command* command = findCommand(first);
    if (!command) return usageFailure("unknown command '" + shownArgument(first) + "'", err);
    std::string problem;
    const std::optional<Invocation> call = parseArguments(*command, arguments, problem);
    if (!call) return usageFailure(problem, err);
    if (call->asked == Invocation::Asked::help) {
        out << helpText() << '\n' << kPatternHelp;
        return kExitSuccess;
    }
    if (call->asked == Invocation::Asked::version) {
        out << kVersion;
        return kExitSuccess;
    }
    if (!isDirectory(call->directory)) {
        err << "gridfill-lists: " << shownArgument(call->directory) << ": no such directory\n";
        return kExitFailure;
    }
    CommandIo io{standardInput, out, err};
    return command->run(*call, io);
}

}  // namespace lists
