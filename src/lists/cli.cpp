/*
 * Turns a gridfill-lists command line into one call of import, export, sort, stats, find or
 * remove, and its outcome into an exit status. Two static tables, option sections and commands,
 * feed the parser as well as --help, which keeps the two in step. runCli settles a leading --help
 * or --version, looks up the command, parses the rest into an Invocation, checks the directory and
 * calls the command's run function. That function checks which options go together, fills an
 * options struct and hands it to the code that does the work. Export, sort, stats and find get
 * their score files read through a callback, because the score book needs the listed words first.
 */
#include "lists/cli.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <fstream>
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
#include "lists/list_remove.h"
#include "lists/pattern_argument.h"
#include "lists/word_filter.h"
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

// GRIDFILL_VERSION has to be a string literal: the compiler joins it with its neighbours into one
// text. The newline is part of that text, so callers print it without adding one.
constexpr const char* kVersion = "gridfill-lists " GRIDFILL_VERSION "\n";

// A flag takes no value, the other two do. A text is stored as given and, apart from --dir, judged
// by the command; a number is parsed in parseArguments, so a command never meets a malformed one.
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
    // Built on the first call and not changed after, so the pointers to its rules that optionsOf
    // keeps stay valid. A name may stand in several sections with different meanings, as --ascii
    // does for import, export and find; this works as long as no two of those sections go with the
    // same command.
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
          {"--lengths", OptionKind::text, "--lengths A-B", "only words of A to B letters (or N: only N)"},
          {"--replace", OptionKind::flag, "--replace",
           "the lists of the lengths the input reaches hold what\n"
           "this import chooses, and nothing they held before"},
          {"--exclude", OptionKind::text, "--exclude FILE", "never add the words or patterns of FILE (repeatable)"},
          {"--overlay", OptionKind::text, "--overlay FILE",
           "its scores replace the other inputs' for its words,\n"
           "up or down; its words are imported too (repeatable)"},
          {"--scale", OptionKind::text, "--scale FILE:MAX", "FILE scores 0 to MAX: bring them to 0-100 (repeatable)"},
          {"--rejects", OptionKind::text, "--rejects FILE", "write each line left out, with its reason, to FILE"}}},
        {"Export options:",
         {"export"},
         {{"--scores", OptionKind::number, "--scores N", "each word with the score N"},
          {"--only-scored", OptionKind::flag, "--only-scored", "with scores, leave out the words without one"},
          {"--ascii", OptionKind::flag, "--ascii", "each word in plain A-Z, each plain form once"}}},
        {"Score options (export, sort, stats, find):",
         {"export", "sort", "stats", "find"},
         {{"--scores-from", OptionKind::text, "--scores-from FILE",
           "each word with the highest score of the entries of\n"
           "FILE that fold to it (may be given more than once)"},
          {"--overlay", OptionKind::text, "--overlay FILE",
           "scores that replace those of --scores-from for the\n"
           "same word, up or down; a later overlay wins"},
          {"--scale", OptionKind::text, "--scale FILE:MAX", "FILE scores 0 to MAX: bring them to 0-100"}}},
        {"Sort options:",
         {"sort"},
         {{"--by", OptionKind::text, "--by alpha|score", "the order (default: alpha); score needs scores"}}},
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
           "(ecrit fits ÉCRIT)"},
          {"--min-score", OptionKind::number, "--min-score N", "with scores: only the words scored N or more"},
          {"--by", OptionKind::text, "--by list|score",
           "the order: by list (default) or best score first\n"
           "(with scores, each word is printed as WORD;SCORE)"}}},
        {"Remove options:",
         {"remove"},
         {{"--from", OptionKind::text, "--from FILE", "the words and patterns of FILE (repeatable)"}}},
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
    // A flag is stored with an empty list; an option with a value has one element for each time it
    // was given, in command-line order. No entry at all means the option was not given.
    std::map<std::string, std::vector<std::string>> values;  // option name to each value given
    // Holds one number per option, so a repeated one overwrites the earlier: --min-score 20
    // --min-score 40 leaves 40.
    std::map<std::string, long long> numbers;                // the number options, checked
    std::vector<std::string> operands;
    // The first of --help and --version given: it answers, whatever else.
    enum class Asked { run, help, version } asked = Asked::run;

    // Asks whether the option was given, not whether it has a useful value: it is true for a flag,
    // and for a text option given an empty string.
    bool has(const std::string& option) const { return values.count(option) > 0; }
    // The copy is empty for an option that was not given and also for a flag, so code that must
    // tell the two apart asks has().
    std::vector<std::string> all(const std::string& option) const {
        const auto it = values.find(option);
        return it == values.end() ? std::vector<std::string>{} : it->second;
    }
    // Where a command wants one value, the last one given wins. The test for an empty list is
    // needed because flags are stored without values, and back() on an empty vector is undefined.
    std::string last(const std::string& option) const {
        const auto it = values.find(option);
        return it == values.end() || it->second.empty() ? std::string() : it->second.back();
    }
    // Gives nothing, not 0, for an absent option, so that an explicit --min-score 0 still reaches
    // the command as a given limit.
    std::optional<long long> number(const std::string& option) const {
        const auto it = numbers.find(option);
        if (it == numbers.end()) return std::nullopt;
        return it->second;
    }
};

// The streams are references to those passed to runCli, so this must not be kept beyond that call.
// standardInput travels along because score, word and import files may all name standard input.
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

// By the time run is called, the options have been checked against the sections that name this
// command and the directory was found to be one. What run returns is what runCli returns.
struct Command {
    const char* name;
    std::vector<Usage> usages;  // its options: those of the sections that name it
    int (*run)(const Invocation& call, CommandIo& io);
};

// Returns the usage status so that a command can report and leave in one statement. Helpers that
// answer with a bool drop this result, and their callers return kExitUsage themselves.
int usageFailure(const std::string& message, std::ostream& err) {
    err << "gridfill-lists: " << message << "\nTry 'gridfill-lists --help' for more information.\n";
    return kExitUsage;
}

// Digits alone are accepted: from_chars skips no blanks, takes no sign for an unsigned type, and
// reports a number too big for size_t as an error. It also stops quietly at the first foreign
// character, so "7x" yields 7 with stop short of the end, and the comparison with end is what
// refuses it.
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
        // The inputs are appended in the order of the names, and callers rely on this to pair
        // inputs[i] with names[i]. TextInput is moved in, so the open input changes hands instead
        // of being opened twice.
        inputs.push_back(std::move(*input));
    }
    return true;
}

// "3-15" or "7".
std::optional<std::pair<size_t, size_t>> parseLengthRange(const std::string& text) {
    const size_t dash = text.find('-');
    // Without a dash, find gives npos and substr takes the whole text, so "7" becomes the pair 7,
    // 7. "3-15" splits into 3 and 15. "3-" and "-5" leave an empty half, which parseLength
    // refuses, and so it does the "5-7" left over from "3-5-7". A range that runs backwards, such
    // as "9-4", fails the last test.
    const std::optional<size_t> from = parseLength(text.substr(0, dash));
    const std::optional<size_t> to = dash == std::string::npos ? from : parseLength(text.substr(dash + 1));
    if (!from || !to || *from > *to) return std::nullopt;
    return std::make_pair(*from, *to);
}

// --scale FILE:MAX, each FILE with the top of its scale.
bool parseScales(const Invocation& call, const std::vector<std::string>& inputs,
                 std::map<std::string, long long>& scales, std::ostream& err) {
    for (const std::string& given : call.all("--scale")) {
        // The last colon separates the two parts, so a file name may hold colons itself:
        // "a:b.txt:50" is the file "a:b.txt" with the top score 50.
        const size_t colon = given.rfind(':');
        const std::string file = colon == std::string::npos ? std::string() : given.substr(0, colon);
        const std::optional<long long> max =
            colon == std::string::npos ? std::nullopt : parseScore(given.substr(colon + 1));
        // A missing colon shows up here as an empty file name. The order matters: max is looked
        // into only once it is known to hold a value. Blanks and tabs are refused after the colon
        // alone, so a file name with spaces still works.
        if (file.empty() || !max || *max <= 0 || given.find_first_of(" \t", colon) != std::string::npos) {
            usageFailure("option --scale needs FILE:MAX, MAX a whole number above 0, not '" + shownArgument(given) + "'",
                         err);
            return false;
        }
        // Names are compared as text, exactly as typed. "./a.txt" in --scale does not match an
        // input given as "a.txt", and is refused instead of being ignored without a word.
        if (std::find(inputs.begin(), inputs.end(), file) == inputs.end()) {
            usageFailure("--scale names '" + shownArgument(file) + "', which this command does not read", err);
            return false;
        }
        // If the same file is scaled twice, the later MAX replaces the earlier one.
        scales[file] = *max;
    }
    return true;
}

// The score files of export, sort, find and stats: --scores-from, then the
// overlays, whose scores replace the others'.
struct ScoreFiles {
    std::vector<std::string> plain;
    std::vector<std::string> overlays;
    std::map<std::string, long long> scales;
    bool any() const { return !plain.empty() || !overlays.empty(); }
};

// Opens nothing: it only sorts the names and checks the scales, so commands can still refuse the
// call before a file is touched. On false the message has been printed, and the caller returns
// kExitUsage. A --scale without any score file fails here too, since its name is not among the
// inputs.
bool scoreFilesOf(const Invocation& call, ScoreFiles& files, std::ostream& err) {
    files.plain = call.all("--scores-from");
    files.overlays = call.all("--overlay");
    std::vector<std::string> inputs = files.plain;
    inputs.insert(inputs.end(), files.overlays.begin(), files.overlays.end());
    return parseScales(call, inputs, files.scales, err);
}

// A file without a --scale entry keeps the scaleMax that ScoreSource starts with.
ScoreSource sourceOf(const std::string& name, bool overlay, const std::map<std::string, long long>& scales) {
    ScoreSource source;
    source.overlay = overlay;
    if (const auto it = scales.find(name); it != scales.end()) source.scaleMax = it->second;
    return source;
}

// Reads the score files into the book; the book must know the listed words by then.
bool loadScores(const ScoreFiles& files, int standardInput, ScoreBook& book, std::ostream& err) {
    // The plain files go first and the overlays after them, so an index from plain.size() up marks
    // an overlay. With one --scores-from and two --overlay files, input 0 is plain and inputs 1
    // and 2 are overlays. Keep this order in step with the test in the loop below.
    std::vector<std::string> names = files.plain;
    names.insert(names.end(), files.overlays.begin(), files.overlays.end());
    std::vector<TextInput> inputs;
    if (!openInputs(names, standardInput, inputs, err)) return false;
    std::vector<char> buffer(65536);
    std::string problem;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Must come before feed: it tells the book whose lines follow, whether they override, and
        // on what scale they are. If feed then fails, the book may hold part of the scores, so a
        // caller must give up on false.
        book.beginSource(sourceOf(names[i], i >= files.plain.size(), files.scales));
        if (!inputs[i].feed(book, buffer, problem)) {
            err << "gridfill-lists: " << problem << '\n';
            return false;
        }
    }
    return true;
}

// Whether the last part of `path` is a list file's name (5LETTER.LST, any case).
bool namesAList(const std::string& path) {
    // Only the part after the last slash counts, so a list name is recognised in whatever
    // directory it stands: "old/5letter.lst" is compared as "5letter.lst".
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        const std::string list = wordlist::listFileName(length);
        // Only the given name is raised to upper case; the comparison relies on listFileName
        // returning upper case. The sizes are compared first because std::equal reads as many
        // characters from list as name has. The cast is needed since toupper is undefined for
        // negative char values.
        if (name.size() == list.size() &&
            std::equal(name.begin(), name.end(), list.begin(), [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; })) {
            return true;
        }
    }
    return false;
}

// --exclude and remove --from: files of words and patterns.
bool readWordFiles(const std::vector<std::string>& names, int standardInput, WordFilter& words, std::ostream& err) {
    std::vector<TextInput> inputs;
    if (!openInputs(names, standardInput, inputs, err)) return false;
    std::vector<char> buffer(65536);
    std::string problem;
    for (size_t i = 0; i < inputs.size(); ++i) {
        // Announces the name before the lines of that file arrive. Bad patterns do not stop the
        // reading: they gather in words.problems(), which callers check with wordFilesUsable after
        // this returns true. False therefore means a file that could not be read, not one with bad
        // content.
        words.beginFile(names[i]);
        if (!inputs[i].feed(words, buffer, problem)) {
            err << "gridfill-lists: " << problem << '\n';
            return false;
        }
    }
    return true;
}

// Bad patterns in word files are usage errors, as a bad PATTERN is.
bool wordFilesUsable(const WordFilter& words, std::ostream& err) {
    // Prints all the problems, not just the first, so that a word file can be put right in one go.
    for (const std::string& problem : words.problems()) err << "gridfill-lists: " << problem << '\n';
    return words.problems().empty();
}

int runImport(const Invocation& call, CommandIo& io) {
    if (call.operands.empty()) return usageFailure("import needs at least one FILE (- for standard input)", io.err);
    ImportOptions options;
    options.directory = call.directory;
    options.minScore = call.number("--min-score");
    // The two modes set the same field, options.fold, and the later line would win without notice;
    // hence the refusal. With neither option the fold mode stays at the default of ImportOptions.
    if (call.has("--exact") && call.has("--ascii")) return usageFailure("--exact and --ascii exclude each other", io.err);
    if (call.has("--exact")) options.fold = FoldMode::exact;
    if (call.has("--ascii")) options.fold = FoldMode::ascii;
    options.best = call.has("--best");
    options.replace = call.has("--replace");
    options.skipProper = call.has("--skip-proper");
    options.skipPossessive = call.has("--skip-possessive");
    if (call.has("--lengths")) {
        const std::optional<std::pair<size_t, size_t>> range = parseLengthRange(call.last("--lengths"));
        if (!range) {
            // The limits 2 and 30 are spelled out in this text and again in parseLengths, while
            // parseLength checks the wordlist constants. A change of those constants has to be
            // carried into both messages.
            return usageFailure("option --lengths needs A-B or N, lengths 2 to 30, not '" +
                                    shownArgument(call.last("--lengths")) + "'",
                                io.err);
        }
        // Unpacks the pair into the two fields; without --lengths both keep their defaults.
        std::tie(options.shortest, options.longest) = *range;
    }
    const std::vector<std::string> overlays = call.all("--overlay");
    // A scale may belong to an overlay or to an ordinary FILE, so both are offered to parseScales
    // as known names.
    std::vector<std::string> scoredInputs = call.operands;
    scoredInputs.insert(scoredInputs.end(), overlays.begin(), overlays.end());
    std::map<std::string, long long> scales;
    if (!parseScales(call, scoredInputs, scales, io.err)) return kExitUsage;
    // Either option alone is enough to set this. The overlay and scale settings themselves do not
    // go into the options; they reach the import input by input, through sourceOf.
    options.scoresAdjusted = !overlays.empty() || !scales.empty();

    // Built here because it takes the fold mode, which is settled above. It is declared outside
    // the if because options.exclude keeps its address, and it has to live until the import has
    // been saved.
    WordFilter excluded(options.fold);
    if (call.has("--exclude")) {
        // A file that cannot be read ends with the failure status, a file with bad patterns with
        // the usage status. The exclusions are read in full before the word inputs are opened.
        if (!readWordFiles(call.all("--exclude"), io.standardInput, excluded, io.err)) return kExitFailure;
        if (!wordFilesUsable(excluded, io.err)) return kExitUsage;
        options.exclude = &excluded;
    }
    // Overlays first: their scores replace the other inputs' for the same word.
    std::vector<std::string> names = overlays;
    names.insert(names.end(), call.operands.begin(), call.operands.end());
    std::vector<TextInput> inputs;
    if (!openInputs(names, io.standardInput, inputs, io.err)) return kExitFailure;
    std::ofstream rejects;
    if (call.has("--rejects")) {
        const std::string name = call.last("--rejects");
        // A slip of the tongue must not turn a list into a text file.
        if (namesAList(name)) {
            return usageFailure("--rejects '" + shownArgument(name) + "' names a list file; give another name", io.err);
        }
        // Opened only after the inputs were checked, because trunc empties the file at once: a
        // mistyped input name leaves the rejects of an earlier run in place.
        rejects.open(name, std::ios::binary | std::ios::trunc);
        if (!rejects) {
            io.err << "gridfill-lists: " << shownArgument(name) << ": " << wordlist::describeError(errno) << '\n';
            return kExitFailure;
        }
        options.rejects = &rejects;
    }
    ListImport import(options);
    // A read error part way leaves every list as it was.
    std::vector<char> buffer(65536);
    std::string problem;
    // The names start with the overlays here, the reverse of loadScores, so an index below
    // overlays.size() marks an overlay. With one overlay and two FILEs, input 0 is the overlay and
    // inputs 1 and 2 are ordinary.
    for (size_t i = 0; i < inputs.size(); ++i) {
        import.beginInput(names[i] == "-" ? "standard input" : names[i], sourceOf(names[i], i < overlays.size(), scales));
        if (!inputs[i].feed(import, buffer, problem)) {
            io.err << "gridfill-lists: " << problem << "; no list was written\n";
            import.tellNotices(io.err);
            return kExitFailure;
        }
    }
    // A failed save does not end the run at once: the report is still written and the rejects file
    // still closed and checked. The result is kept and decides the exit status at the end.
    const bool saved = import.save(io.err);
    writeImportReport(import.tally(), options, io.out);
    if (options.rejects != nullptr) {
        // Closed by hand because the stream buffers: a full disk may show only when the rest is
        // flushed, and the destructor would hide that error. A failure here makes the exit status
        // 1 even when the lists were saved.
        rejects.close();
        if (!rejects) {
            io.err << "gridfill-lists: " << shownArgument(call.last("--rejects")) << ": write error\n";
            return kExitFailure;
        }
    }
    return saved ? kExitSuccess : kExitFailure;
}

int runRemove(const Invocation& call, CommandIo& io) {
    if (call.operands.empty() && !call.has("--from")) {
        return usageFailure("remove needs a PATTERN or --from FILE", io.err);
    }
    // Operands and --from files fill the same filter, so the lists are gone through once for both.
    // Nothing in the lists is touched before removeWords, which means that a bad pattern or an
    // unreadable file leaves them alone.
    WordFilter words;
    for (const std::string& operand : call.operands) {
        std::string problem;
        // Operands are checked before any --from file is opened, and the first bad one ends the
        // command. Bad patterns inside files are collected and reported together instead.
        if (!words.addPattern(operand, problem)) {
            io.err << "gridfill-lists: remove: bad pattern '" << shownArgument(operand) << "': " << problem << '\n';
            return kExitUsage;
        }
    }
    if (call.has("--from")) {
        if (!readWordFiles(call.all("--from"), io.standardInput, words, io.err)) return kExitFailure;
        if (!wordFilesUsable(words, io.err)) return kExitUsage;
    }
    RemoveOptions options;
    options.directory = call.directory;
    options.words = &words;
    return removeWords(options, io.out, io.err) ? kExitSuccess : kExitFailure;
}

bool parseLengths(const Invocation& call, std::vector<size_t>& lengths, std::ostream& err) {
    // Lengths are passed on in the order given, repeated ones included. Without operands the
    // vector stays empty, which stands for every list.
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
    ScoreFiles files;
    if (!scoreFilesOf(call, files, io.err)) return kExitUsage;
    // The message names --scores-from, but files.any() is satisfied by an --overlay alone as well.
    if (options.onlyScored && !files.any()) {
        return usageFailure("--only-scored goes with --scores-from", io.err);
    }
    if (!parseLengths(call, options.lengths, io.err)) return kExitUsage;
    // Declared outside the if because options.scores points to it and the callback fills it; it
    // must last until exportLists returns.
    ScoreBook book;
    if (files.any()) {
        options.scores = &book;
        // Runs when exportLists calls it, not here, since the book has to know the listed words
        // first. The lambda holds references to files, io and book in this frame, so it must not
        // be called after this function has returned. Its false means the error was already
        // printed.
        options.loadScores = [&] { return loadScores(files, io.standardInput, book, io.err); };
    }
    return exportLists(options, io.out, io.err) ? kExitSuccess : kExitFailure;
}

int runFindCommand(const Invocation& call, CommandIo& io) {
    FindOptions options;
    options.directory = call.directory;
    options.count = call.has("--count");
    // Tested with has(), so that an empty --anagram or --pattern still counts as given and goes
    // through the checks below.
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
    // Together these checks leave two forms of the command: --anagram with an optional --pattern,
    // or at least one PATTERN or --regex. They stand before the score files are looked at, so the
    // basic mistake is the one reported.
    if (!options.anagram && options.pattern) return usageFailure("find --pattern goes with --anagram", io.err);
    if (!options.anagram && options.patterns.empty() && options.regexes.empty()) {
        return usageFailure("find needs a PATTERN or --regex EXPR", io.err);
    }
    ScoreFiles files;
    if (!scoreFilesOf(call, files, io.err)) return kExitUsage;
    options.minScore = call.number("--min-score");
    // The default is written out here so that an explicit --by list and no --by take the same path
    // through the checks.
    const std::string by = call.has("--by") ? call.last("--by") : "list";
    if (by != "list" && by != "score") {
        return usageFailure("option --by takes list or score, not '" + shownArgument(by) + "'", io.err);
    }
    options.byScore = by == "score";
    // Both options need scores to work on. A --min-score 0 counts as given too, because the
    // optional is tested and not the number. When both are given without scores, the message names
    // --by score.
    if ((options.byScore || options.minScore) && !files.any()) {
        return usageFailure(std::string(options.byScore ? "--by score" : "--min-score") +
                                " needs --scores-from FILE or --overlay FILE",
                            io.err);
    }
    ScoreBook book;
    if (files.any()) {
        options.scores = &book;
        options.loadScores = [&] { return loadScores(files, io.standardInput, book, io.err); };
    }
    // Returned as it is, unlike the yes or no of the other commands: find has three outcomes,
    // described in --help as 0, 1 and 2, which a bool could not carry.
    return runFind(options, io.out, io.err);
}

int runSort(const Invocation& call, CommandIo& io) {
    SortOptions options;
    options.directory = call.directory;
    const std::string by = call.has("--by") ? call.last("--by") : "alpha";
    if (by != "alpha" && by != "score") {
        return usageFailure("option --by takes alpha or score, not '" + shownArgument(by) + "'", io.err);
    }
    ScoreFiles files;
    if (!scoreFilesOf(call, files, io.err)) return kExitUsage;
    // Either kind of score file will do, so --by score with nothing but an --overlay is accepted.
    if (by == "score" && !files.any()) {
        return usageFailure("--by score needs --scores-from FILE or --overlay FILE", io.err);
    }
    // Once past this line, score files are present exactly when by is "score". That is why the
    // test below can look at by alone.
    if (by == "alpha" && files.any()) return usageFailure("--scores-from goes with --by score", io.err);
    if (!parseLengths(call, options.lengths, io.err)) return kExitUsage;
    ScoreBook book;
    if (by == "score") {
        options.scores = &book;
        options.loadScores = [&] { return loadScores(files, io.standardInput, book, io.err); };
    }
    return sortLists(options, io.out, io.err) ? kExitSuccess : kExitFailure;
}

int runStats(const Invocation& call, CommandIo& io) {
    // The other commands read operands as files, lengths or patterns. Here a stray one such as
    // "stats 5" is refused, so nobody takes the full table for that of one list.
    if (!call.operands.empty()) return usageFailure("stats takes no operands", io.err);
    StatsOptions options;
    options.directory = call.directory;
    ScoreFiles files;
    if (!scoreFilesOf(call, files, io.err)) return kExitUsage;
    ScoreBook book;
    if (files.any()) {
        options.scores = &book;
        options.loadScores = [&] { return loadScores(files, io.standardInput, book, io.err); };
    }
    return showStats(options, io.out, io.err) ? kExitSuccess : kExitFailure;
}

// Every command, in the order --help shows them.
const std::vector<Command>& commands() {
    // Pointers into this table are handed out by findCommand, so it is static and stays unchanged
    // once built. A new command needs its entry here and its name in the option sections it uses;
    // the sections without a command list apply to it by themselves.
    static const std::vector<Command> table = {
        {"import",
         {{"import [--dir DIR] [IMPORT OPTION]... FILE...",
           "Add the words of UTF-8 text lists (one entry a line, an optional score\n"
           "after ';', tab or ',', a note after it ignored) to NLETTER.LST by length,\n"
           "folded to upper case; spaces, hyphens, apostrophes and periods are left\n"
           "out. FILE - reads standard input; a pipe or FIFO may be named too.\n"
           "Words a list already holds are not added again."}},
         runImport},
        {"export",
         {{"export [--dir DIR] [EXPORT OPTION]... [LENGTH...]",
           "Write the words of the lists of the given lengths (default: every list)\n"
           "as UTF-8, one a line; with a score as WORD;N."}},
         runExport},
        {"sort",
         {{"sort [--dir DIR] [--by alpha|score] [SCORE OPTION]... [LENGTH...]",
           "Sort lists in place, in dictionary order (letters first, accents only to\n"
           "break ties: ETE, ÉTÉ, ETES) or best score first. Duplicates stay."}},
         runSort},
        {"stats",
         {{"stats [--dir DIR] [SCORE OPTION]...",
           "Per list: words, bytes, duplicates, incomplete records, partial record;\n"
           "with scores, the words per score band (below 30, 30-49, 50 and up)."}},
         runStats},
        {"find",
         {{"find [--dir DIR] [FIND OPTION]... [--regex EXPR]... [PATTERN]...",
           "The words of the lists that fit a PATTERN or a regular expression EXPR,\n"
           "UTF-8, one a line, shorter lists first; --count prints how many fit each\n"
           "instead."},
          {"find [--dir DIR] [FIND OPTION]... --anagram LETTERS [--pattern PATTERN]",
           "The words that use exactly these letters (? a blank tile for any one\n"
           "letter), and fit PATTERN as well when given."}},
         runFindCommand},
        {"remove",
         {{"remove [--dir DIR] [--from FILE]... [PATTERN]...",
           "Take out of the lists every word that fits a PATTERN or is given in a\n"
           "FILE (one word or pattern a line)."}},
         runRemove},
    };
    return table;
}

// Each line of `text` after `indent`, the first after `first` instead.
void putIndented(std::string& into, const std::string& first, const std::string& indent, std::string_view text) {
    bool firstLine = true;
    // min turns a missing newline into the end of the text, and the next start then lies past the
    // size, which ends the loop. For "ab\ncd" start runs 0, 3, 6. Since start may equal the size,
    // an empty text still yields one line and a final newline would add an empty indented one.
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
    // Put together on the first call and kept, so later calls return the same string.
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
                // At least two blanks must separate an option from its text. "  --min-score N" is
                // 15 characters long and is padded to 23; up to 21 characters fit this way. From
                // 22 on, the text starts on a line of its own, at the same column.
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
            "Exit status: 0 success, 1 failure, 2 wrong usage or a bad pattern. find, as\n"
            "grep: 0 a word fits, 1 none does, 2 wrong usage, a bad pattern, a missing\n"
            "directory, a directory without lists, or a list or file that cannot be read.\n"
            "Full documentation: man gridfill-lists\n";
        return help;
    }();
    return text;
}

// The name must match in full and in case; unlike options, commands cannot be shortened. The
// pointer leads into the static table and needs no freeing.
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
        // Joins with commas and puts "or" before the last name: "import, export, sort, stats, find
        // or remove".
        if (i > 0) names += i + 1 == table.size() ? " or " : ", ";
        names += table[i].name;
    }
    return names;
}

// A section without commands goes with every command. Otherwise the command has to be named by the
// section or by the option itself. Comparing a string_view with a char pointer compares the
// characters, not the addresses.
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
    // Made for all commands at once on the first call. The map is static because scanned options
    // are traced back by their address in these vectors, which therefore must not move or grow
    // while a result is in use.
    static std::map<std::string, CommandOptions> all = [] {
        std::map<std::string, CommandOptions> made;
        for (const Command& each : commands()) {
            CommandOptions& options = made[each.name];
            for (const OptionSection& section : optionSections()) {
                for (const OptionRule& option : section.options) {
                    if (!goesWith(section, option, each.name)) continue;
                    // Only --help has a one-letter form, -h; the zero character stands for none.
                    const char shortName = std::string_view(option.name) == "--help" ? 'h' : '\0';
                    options.scanned.push_back({option.name, option.kind != OptionKind::flag, shortName});
                    // Pushed right after the scanned entry, with nothing skipped in between:
                    // parseArguments uses the position in one vector as the index into the other.
                    options.rules.push_back(&option);
                }
            }
        }
        return made;
    }();
    // at() throws for an unknown name, but the commands come from the same table the map was built
    // from, so the key is there.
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
            // The first candidate follows a blank and the others a comma, which gives a list like
            // "for import: --skip-proper, --skip-possessive".
            for (size_t i = 0; i < problem.candidates.size(); ++i) text += (i == 0 ? " " : ", ") + problem.candidates[i];
            return text;
        }
        case Kind::valueRefused: return "option " + problem.option + " takes no value";
        case Kind::valueMissing: return "option " + problem.option + " needs a value";
    }
    // Reached only for a value outside the enumeration. With no default case in the switch, a
    // compiler can warn when a new kind is added and not handled.
    return {};
}

// Options may stand anywhere after the command, shortened while they stay
// unambiguous; "--" ends them, and "-" alone is an operand (standard input).
std::optional<Invocation> parseArguments(const Command& command, const std::vector<std::string>& arguments,
                                         std::string& problem) {
    Invocation call;
    call.command = command.name;
    const CommandOptions& options = optionsOf(command);
    // Skips the command name in arguments[0], so the arguments must not be empty; runCli makes
    // sure of that. A scanning problem ends the parse here, even when --help stands elsewhere on
    // the line.
    const platform::ScannedLine line =
        platform::scanOptions(std::vector<std::string>(arguments.begin() + 1, arguments.end()), options.scanned);
    if (line.problem) {
        problem = describe(line.problem, call.command);
        return std::nullopt;
    }
    call.operands = line.operands;
    for (const platform::GivenOption& given : line.options) {
        // given.option points at an entry of options.scanned, and its distance from the start is
        // the index of the matching rule: the third entry gives 2 and so rules[2]. This holds only
        // because scanOptions was handed this very vector and not a copy.
        const OptionRule& option = *options.rules[static_cast<size_t>(given.option - options.scanned.data())];
        const std::string name = option.name;
        const std::string& value = given.value;
        // The test for run keeps the first request and ignores later ones. The loop goes on
        // regardless, so a bad number or an empty --dir on the same line is still a usage error.
        if (call.asked == Invocation::Asked::run && (name == "--help" || name == "--version")) {
            call.asked = name == "--help" ? Invocation::Asked::help : Invocation::Asked::version;
        }
        if (option.kind == OptionKind::flag) {
            // Looks idle but creates the entry: operator[] inserts an empty list under the name,
            // and that is what makes has() true for a flag.
            call.values[name];
            continue;
        }
        if (name == "--dir") {
            // An empty directory is refused at once, for each --dir given. Among several valid
            // ones the last is used.
            if (value.empty()) {
                problem = "option --dir needs a directory";
                return std::nullopt;
            }
            call.directory = value;
        }
        if (option.kind == OptionKind::number) {
            const std::optional<long long> number = parseScore(value);
            // Blanks, tabs and an empty value are ruled out here, whatever parseScore itself makes
            // of them. Each value given is checked, so a bad first one is an error even if a good
            // one follows.
            if (!number || value.empty() || value.find_first_of(" \t") != std::string::npos) {
                problem = "option " + name + " needs a whole number, not '" + shownArgument(value) + "'";
                return std::nullopt;
            }
            call.numbers[name] = *number;
        }
        // Numbers are kept as text here too, so has() answers for them like for the other options.
        call.values[name].push_back(value);
    }
    return call;
}

// Why `path` is no directory of lists, or "" when it is one.
std::string directoryProblem(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a directory is accepted. errno is read right after
    // the failing call, before another call could change it.
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? "no such directory" : wordlist::describeError(errno);
    return S_ISDIR(st.st_mode) ? "" : "not a directory";
}

}  // namespace

std::vector<CommandOptionNames> commandOptionNames() {
    std::vector<CommandOptionNames> all;
    for (const Command& command : commands()) {
        CommandOptionNames names{command.name, {}};
        // Read from the same table the scanner gets, options for every command included, so the
        // names cannot drift from what is really accepted. Within a command they keep the order of
        // --help.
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
    // Scans the first argument alone, so what follows a leading --help or --version is not looked
    // at: "--version nonsense" prints the version and succeeds.
    const platform::ScannedLine asked = platform::scanOptions({first}, kFirst);
    // Catches --help=x and the like, which would otherwise fall through and be reported as an
    // unknown command.
    if (asked.problem.kind == platform::OptionProblem::Kind::valueRefused) {
        return usageFailure("option " + asked.problem.option + " takes no value", err);
    }
    // Other scanning problems are passed over on purpose: a first argument such as --foo goes on
    // to findCommand and is reported as an unknown command.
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
    // Answered before the directory is looked at, so help and version work even when the lists'
    // directory does not exist.
    if (call->asked == Invocation::Asked::help) {
        out << helpText() << '\n' << kPatternHelp;
        return kExitSuccess;
    }
    if (call->asked == Invocation::Asked::version) {
        out << kVersion;
        return kExitSuccess;
    }
    // Checked once here for all commands, before any of them opens or writes a file. The default
    // "." goes through the same test.
    if (const std::string unusable = directoryProblem(call->directory); !unusable.empty()) {
        err << "gridfill-lists: " << shownArgument(call->directory) << ": " << unusable << '\n';
        // find answers as grep does for what it cannot read.
        return command->run == runFindCommand ? kExitUsage : kExitFailure;
    }
    CommandIo io{standardInput, out, err};
    return command->run(*call, io);
}

}  // namespace lists
