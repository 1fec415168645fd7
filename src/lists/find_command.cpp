/*
 * Searches the word lists of a directory, either for words that fit patterns and regular
 * expressions or for anagrams of given tiles, and writes the hits or their number. Both searches
 * check their arguments, then the directory, load the lists they need into a ListsSearch, load the
 * scores, filter the records and write. The lists must be read before the scores, because the
 * score book is first told which words were read. Records are numbered from 1 within a list. The
 * results end in grep's exit statuses, where an unreadable list gives 2 even when other lists held
 * hits.
 */
#include "lists/find_command.h"

#include <algorithm>
#include <array>

#include "lists/cli.h"
#include "lists/entry_fold.h"
#include "lists/find_query.h"
#include "lists/list_export.h"
#include "lists/pattern_argument.h"
#include "wordlist/characters.h"
#include "cp437/cp437.h"
#include "wordlist/list_file.h"
#include "wordlist/pattern.h"

namespace lists {

const char* const kPatternHelp =
    "Patterns: a letter stands for itself (c is C, e acute is E acute), ? or . for\n"
    "any one letter, [AEIOU] for one letter of the set, [^AEIOU] or [!AEIOU] for\n"
    "one letter not in it, [A-E] a range of A to Z in a set, @ any vowel, # any\n"
    "consonant (Y is one), a digit 1 to 9 a letter variable (the same digit the\n"
    "same letter, different digits different letters: 1221 fits ABBA, not AAAA),\n"
    "* for any run of letters, none included (C*T fits CT, CAT and CARPET).\n"
    "Quote patterns from the shell: 'c?t'.\n";

namespace {

bool parseArgument(const std::string& argument, wordlist::Pattern& pattern, std::ostream& err) {
    std::string problem;
    if (std::optional<wordlist::Pattern> parsed = parsePatternArgument(argument, problem)) {
        pattern = std::move(*parsed);
        return true;
    }
    err << "gridfill-lists: find: bad pattern '" << shownArgument(argument) << "': " << problem << '\n';
    return false;
}

// The tiles of an anagram: how many of each letter, and the blanks.
struct Tiles {
    std::array<int, 256> letters{};
    int blanks = 0;
    int total = 0;
};

// Counts the typed letters into tiles, folded as the editor folds them, so c and C land in the
// same slot. The argument CAT? gives one each of C, A and T, one blank and a total of 4. A
// character that folds to no letter ends the loop with `problem` set, which also skips the length
// check, so one message is printed. On failure the tiles may be partly filled.
bool parseTiles(const std::string& argument, Tiles& tiles, std::ostream& err) {
    std::string bytes;
    std::string problem;
    if (argumentToCp437(argument, bytes, problem)) {
        for (char ch : bytes) {
            const auto code = static_cast<uint8_t>(ch);
            ++tiles.total;
            if (code == '?' || code == '.') {
                ++tiles.blanks;
                continue;
            }
            std::optional<uint8_t> letter = wordlist::foldTypedLetter(code);
            if (!letter) {
                problem = cp437::toUtf8(std::string(1, ch)) + " is not a letter a word may hold.";
                break;
            }
            ++tiles.letters[*letter];
        }
        if (problem.empty() && !wordlist::isListLength(tiles.total)) {
            problem = "an anagram needs 2 to 30 letters, not " + std::to_string(tiles.total) + ".";
        }
        if (problem.empty()) return true;
    }
    err << "gridfill-lists: find: bad letters '" << shownArgument(argument) << "': " << problem << '\n';
    return false;
}

// Whether a record uses exactly the tiles: each letter as often as given, a
// blank for any other letter.
bool usesTiles(const uint8_t* record, const Tiles& tiles) {
    // A copy, since letters are used up while a record is checked. The record must hold `total`
    // bytes: as each byte takes one tile, reaching the end means that no tile is left over. With
    // tiles A, B and ?, the record ABB uses A, then B, then the blank for the second B.
    std::array<int, 256> left = tiles.letters;
    int blanks = tiles.blanks;
    for (int k = 0; k < tiles.total; ++k) {
        const uint8_t b = record[k];
        if (left[b] > 0) {
            --left[b];
        } else if (blanks > 0 && wordlist::isAcceptedCharacter(b)) {
            --blanks;
        } else {
            return false;
        }
    }
    return true;
}

// What a list search gives: the fitting records of one list, in order.
using Records = std::vector<uint32_t>;

bool collectRecord(void* context, uint32_t record) {
    static_cast<Records*>(context)->push_back(record);
    return true;
}

void appendWord(std::string& out, const std::string& list, uint32_t record, size_t length) {
    for (size_t k = 0; k < length; ++k) {
        // Records count from 1 and lie end to end: with length 5, record 3 starts at byte 10.
        const auto code = static_cast<uint8_t>(list[(record - 1) * length + k]);
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else {
            cp437::appendUtf8(out, cp437::toUnicode(code));
        }
    }
}

// One word that fits: its list, its record (from 1) and its score.
struct Hit {
    size_t length;
    uint32_t record;
    std::optional<long long> score;
};

// The lists and scores of one run. read must come first, then loadScores, then scoreOf and write,
// since record and write dereference the slot of a length without checking that it was filled. It
// keeps references to the options and the error stream, so both must outlive it.
struct ListsSearch {
    const FindOptions& options;
    std::ostream& err;
    bool readFailed = false;
    std::array<std::optional<wordlist::ListFile>, wordlist::kMaxWordLength + 1> files{};

    // The list of `length`, or nothing when it is missing or cannot be read.
    const wordlist::ListFile* read(size_t length) {
        // A list already read is reused. Missing and unreadable lists leave no mark here, so a
        // second call would read them again and repeat any message; the searches ask once per
        // length.
        if (files[length]) return &*files[length];
        // Only reads: an interrupted save is left to the next writer.
        wordlist::ListFile file = wordlist::readList(wordlist::listPath(options.directory, length), wordlist::TakeUp::leave);
        if (!file.notice.empty()) err << "gridfill-lists: " << file.notice << '\n';
        if (!file.exists) return nullptr;
        const std::string shown = wordlist::displayPath(options.directory, length);
        if (!file.readable()) {
            err << "gridfill-lists: " << shown << ": " << wordlist::describeListProblem(file) << '\n';
            // The search goes on with the other lists, and this flag turns the final status into
            // 2. A missing list returns earlier and counts as no failure.
            readFailed = true;
            return nullptr;
        }
        // With length 7 and 100 bytes loaded, 100 / 7 * 7 keeps 98 bytes, or 14 words, so that
        // later divisions by the length leave no remainder.
        if (file.size > file.bytes.size()) {
            // As much as the editor loads, in whole records, as export does.
            file.bytes.resize(file.bytes.size() / length * length);
            err << "gridfill-lists: " << shown << ": " << file.size << " bytes; only the first "
                << file.bytes.size() / length << " words are searched, as many as the editor loads\n";
        }
        files[length] = std::move(file);
        return &*files[length];
    }

    std::string_view record(size_t length, uint32_t number) const {
        return std::string_view(files[length]->bytes).substr((number - 1) * length, length);
    }

    // With scores: the book learns the words read, then reads its files.
    bool loadScores() {
        if (options.scores == nullptr) return true;
        for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
            if (files[length]) options.scores->wantRecords(files[length]->bytes, length);
        }
        return !options.loadScores || options.loadScores();
    }

    std::optional<long long> scoreOf(size_t length, uint32_t number) const {
        if (options.scores == nullptr) return std::nullopt;
        return options.scores->scoreOf(record(length, number));
    }
    // --min-score: only words scored that much; an unscored word is left out.
    bool kept(const std::optional<long long>& score) const {
        return !options.minScore || (score && *score >= *options.minScore);
    }

    // Best first, unscored last; equal scores keep their order (shorter lists first, file order).
    void write(std::vector<Hit>& hits, std::ostream& out) const {
        if (options.byScore) {
            std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
                // A scored word sorts before an unscored one. Two unscored words compare as equal
                // on the next line, which keeps the ordering strict as stable_sort requires.
                if (a.score.has_value() != b.score.has_value()) return a.score.has_value();
                return a.score && *a.score > *b.score;
            });
        }
        std::string words;
        for (const Hit& hit : hits) {
            appendWord(words, files[hit.length]->bytes, hit.record, hit.length);
            if (hit.score) words += ';' + std::to_string(*hit.score);
            words += '\n';
        }
        out << words;
    }
};

// A directory without a single list is named, as grep names what it cannot read.
bool holdsLists(const FindOptions& options, std::ostream& err) {
    if (!presentLengths(options.directory).empty()) return true;
    err << "gridfill-lists: find: no lists (2LETTER.LST to 30LETTER.LST) in " << shownArgument(options.directory)
        << '\n';
    return false;
}

// The patterns, then the regular expressions; what --count names each by.
bool parseQueries(const FindOptions& options, std::vector<FindQuery>& queries, std::vector<std::string>& names,
                  std::ostream& err) {
    std::string problem;
    for (const std::string& argument : options.patterns) {
        std::optional<FindQuery> query = FindQuery::pattern(argument, options.ascii, problem);
        if (!query) {
            err << "gridfill-lists: find: bad pattern '" << shownArgument(argument) << "': " << problem << '\n';
            return false;
        }
        // Both vectors grow together, so names[i] belongs to queries[i]; findPatterns relies on
        // that for its counts.
        queries.push_back(std::move(*query));
        names.push_back(argument);
    }
    for (const std::string& expression : options.regexes) {
        std::optional<FindQuery> query = FindQuery::regex(expression, options.ascii, problem);
        if (!query) {
            err << "gridfill-lists: find: bad regular expression '" << shownArgument(expression) << "': " << problem
                << '\n';
            return false;
        }
        queries.push_back(std::move(*query));
        names.push_back(expression);
    }
    return true;
}

// Reads in one pass and searches in a second, since the scores are loaded between them and need
// all the words read. Hits are gathered list by list, shorter words first, and written at the end.
// What was found is still written when a regular expression gave up or a list could not be read,
// though the status is then 2.
int findPatterns(const FindOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<FindQuery> patterns;
    std::vector<std::string> names;
    if (!parseQueries(options, patterns, names, err)) return kExitUsage;
    if (!holdsLists(options, err)) return kExitUsage;
    ListsSearch search{options, err};
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        // A list that no query can fit is not opened, so trouble reading it cannot change the exit
        // status.
        const bool wanted = std::any_of(patterns.begin(), patterns.end(),
                                        [&](const FindQuery& p) { return p.canFit(length); });
        if (wanted) search.read(length);
    }
    if (!search.loadScores()) return kExitUsage;
    std::vector<size_t> counts(patterns.size(), 0);
    std::vector<Hit> hits;
    size_t total = 0;
    size_t gaveUp = 0;
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        if (!search.files[length]) continue;
        const wordlist::ListFile& file = *search.files[length];
        const auto* store = reinterpret_cast<const uint8_t*>(file.bytes.data());
        const auto records = static_cast<uint32_t>(file.bytes.size() / length);
        Records fitting;
        for (size_t i = 0; i < patterns.size(); ++i) {
            if (!patterns[i].canFit(length)) continue;
            Records found = patterns[i].fitting(store, length, records, gaveUp);
            if (options.minScore) {
                std::erase_if(found, [&](uint32_t r) { return !search.kept(search.scoreOf(length, r)); });
            }
            counts[i] += found.size();
            // Each query keeps its own count, so a word that fits two of them counts in both.
            // `fitting` stays empty here, and the total comes from `counts` further down.
            if (options.count) continue;
            // A word that fits several patterns is shown once.
            Records merged;
            merged.reserve(fitting.size() + found.size());
            // set_union needs both sides in ascending record order: 1, 4 joined with 4, 9 gives 1,
            // 4, 9.
            std::set_union(fitting.begin(), fitting.end(), found.begin(), found.end(), std::back_inserter(merged));
            fitting.swap(merged);
        }
        for (uint32_t record : fitting) hits.push_back({length, record, search.scoreOf(length, record)});
        total += fitting.size();
    }
    if (options.count) {
        std::string words;
        for (size_t i = 0; i < patterns.size(); ++i) {
            if (patterns.size() > 1) words += names[i] + ": ";
            words += std::to_string(counts[i]) + '\n';
            total += counts[i];
        }
        out << words;
    } else {
        search.write(hits, out);
    }
    if (gaveUp > 0) {
        // As grep -P: told, and the search counts as not done.
        err << "gridfill-lists: find: the regular expression gave up on " << gaveUp
            << (gaveUp == 1 ? " word" : " words") << " (too much backtracking)\n";
        return kExitUsage;
    }
    if (search.readFailed) return kExitUsage;
    return total > 0 ? kExitSuccess : kExitFailure;
}

// Searches one list, that of the tile count, in two steps: a quick selection of candidates, then
// an exact check of each with usesTiles, the pattern where still needed, and the score.
int findAnagrams(const FindOptions& options, std::ostream& out, std::ostream& err) {
    Tiles tiles;
    if (!parseTiles(*options.anagram, tiles, err)) return kExitUsage;
    std::optional<wordlist::Pattern> pattern;
    if (options.pattern) {
        pattern.emplace();
        if (!parseArgument(*options.pattern, *pattern, err)) return kExitUsage;
    }
    if (!holdsLists(options, err)) return kExitUsage;
    const int length = tiles.total;
    // The answer is known before a list or score file is opened. --count still prints its 0.
    if (pattern && !pattern->canFit(length)) {
        if (options.count) out << "0\n";
        return kExitFailure;
    }
    ListsSearch search{options, err};
    const wordlist::ListFile* file = search.read(static_cast<size_t>(length));
    if (!search.loadScores()) return kExitUsage;
    Records fitting;
    if (file) {
        const auto* store = reinterpret_cast<const uint8_t*>(file->bytes.data());
        const auto records = static_cast<uint32_t>(file->bytes.size() / static_cast<size_t>(length));
        // Without blanks every letter of a fitting word is one of the tiles:
        // the scan engine narrows the list to those words first.
        wordlist::FixedPattern tileLetters;
        // Each position admits all tile letters, which is wider than an anagram: tiles A, B and C
        // let AAA through, and usesTiles rejects it later.
        tileLetters.length = length;
        for (int b = 0; b < 256; ++b) {
            if (tiles.letters[b] == 0) continue;
            for (int k = 0; k < length; ++k) tileLetters.positions[k].add(static_cast<uint8_t>(b));
        }
        std::optional<wordlist::FixedPattern> shape = pattern ? pattern->fixedFor(length) : std::nullopt;
        if (tiles.blanks == 0) {
            // Both the tiles and the pattern narrow each position.
            if (shape) {
                // The AND leaves the letters both sets hold: tiles A, B and C against [AEIOU]
                // leave A at that position.
                for (int k = 0; k < length; ++k) {
                    for (size_t w = 0; w < 4; ++w) tileLetters.positions[k].bits[w] &= shape->positions[k].bits[w];
                }
            }
            wordlist::scanRecords(store, tileLetters, records, &collectRecord, &fitting);
            // This relies on the scan handing over the last record first; reversed, the hits stand
            // in file order, which write keeps when it does not sort and among equal scores.
            std::reverse(fitting.begin(), fitting.end());
        } else if (pattern) {
            // A blank may be any letter, so the tiles cannot narrow the positions and the pattern
            // alone selects.
            fitting = wordlist::fittingRecords(store, length, records, *pattern);
        } else {
            for (uint32_t r = 1; r <= records; ++r) fitting.push_back(r);
        }
        // The scans above applied the pattern already, except when it has no
        // fixed form for this length or letter variables the sets leave out.
        const bool patternLeft = pattern && tiles.blanks == 0 && (!shape || pattern->hasVariables());
        std::erase_if(fitting, [&](uint32_t record) {
            const uint8_t* bytes = store + (record - 1) * static_cast<size_t>(length);
            return !usesTiles(bytes, tiles) || (patternLeft && !pattern->fits(bytes, length)) ||
                   !search.kept(search.scoreOf(static_cast<size_t>(length), record));
        });
    }
    if (options.count) {
        out << std::to_string(fitting.size()) + '\n';
    } else {
        std::vector<Hit> hits;
        for (uint32_t record : fitting) {
            hits.push_back({static_cast<size_t>(length), record, search.scoreOf(static_cast<size_t>(length), record)});
        }
        search.write(hits, out);
    }
    // A list that could not be read leaves `fitting` empty, and must end in 2 rather than in 1,
    // which would mean that no word fits.
    if (search.readFailed) return kExitUsage;
    return fitting.empty() ? kExitFailure : kExitSuccess;
}

}  // namespace

int runFind(const FindOptions& options, std::ostream& out, std::ostream& err) {
    if (options.anagram) return findAnagrams(options, out, err);
    return findPatterns(options, out, err);
}

}  // namespace lists
