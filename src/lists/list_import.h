#pragma once
// Bringing the entries of text word lists into the editor's list files.
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lists/entry_fold.h"
#include "lists/import_line.h"
#include "lists/record_set.h"
#include "lists/text_input.h"
#include "wordlist/list_lock.h"

namespace lists {

struct ImportOptions {
    std::string directory = ".";
    std::optional<long long> minScore;
    FoldMode fold = FoldMode::editor;
    // At the limit, keep the highest-scored new words instead of the first.
    bool best = false;
    bool skipProper = false;
    bool skipPossessive = false;
    size_t shortest = wordlist::kMinWordLength;
    size_t longest = wordlist::kMaxWordLength;
};

// Below every score: an entry without one, under --best.
constexpr long long kUnscored = std::numeric_limits<long long>::min();

struct LengthTally {
    size_t added = 0;
    size_t present = 0;       // the list already held the word
    size_t repeated = 0;      // an earlier entry of the input gave the word
    size_t badCharacter = 0;  // a character no list can hold
    size_t cut = 0;           // no room left under the limit (under --best: the lower-scored left out)
    long long lowestKept = kUnscored;  // under --best, when words were left out
    bool unreadable = false;  // the list could not be read, so nothing was added to it
    bool busy = false;        // another program held the list's lock
    bool lockFailed = false;  // the lock could not be taken, so another program may write the list
    bool saveFailed = false;  // the words were not written; the list is as it was
    bool touched() const {
        return unreadable || added + present + repeated + badCharacter + cut > 0;
    }
};

struct ImportTally {
    std::array<LengthTally, wordlist::kMaxWordLength + 1> byLength{};
    size_t lines = 0;
    size_t blankLines = 0;
    size_t tooShort = 0;
    size_t tooLong = 0;
    size_t overlongLines = 0;  // lines past kLongestLine bytes, never read as entries
    size_t belowScore = 0;
    size_t withoutScore = 0;  // no score, or one that is not a number, under --min-score
    size_t noPlainForm = 0;   // under --ascii
    size_t properNouns = 0;
    size_t possessives = 0;
    size_t outsideLengths = 0;
};

class ListImport : public LineSink {
public:
    explicit ListImport(ImportOptions options);

    // One line of a text list, without its line feed.
    void addLine(std::string_view line) override;
    void addOverlongLine() override;
    // A whole text list: lines ended by LF (a last line without one counts).
    void addText(std::string_view text);

    // Writes every list that gained words; false when any list could not be
    // read or written (each problem is told on `err`). A list that could not
    // be read, or that another program holds, stops every write: such a
    // problem is known before the first list is written.
    bool save(std::ostream& err);

    const ImportTally& tally() const { return tally_; }

    // Tells, once, what the lists' side copies gave as the lists were read
    // (save tells it too).
    void tellNotices(std::ostream& err);

private:
    struct Target {
        bool loaded = false;
        bool unreadable = false;
        size_t words = 0;
        size_t droppedPartial = 0;
        std::string bytes;       // the list as it will be written
        RecordSet known{1};      // every word met: first the list's own, then the input's
        size_t knownFromList = 0;
        wordlist::ListLock lock;  // held from the read to the write, so no other writer comes between
        bool busy = false;        // not held here: another program's, or not to be had
        std::string lockProblem;  // why the lock could not be taken, when it could not
        int noSideCopy = 0;       // a linked list that could not be saved in place (errno)
        std::vector<long long> scores;  // under --best: each new word's highest score, in order of arrival
        std::string linkedPath;         // where the list's links led when it was read
    };

    Target& targetFor(size_t length);
    void addWord(std::string_view word, const std::optional<long long>& score);
    // Under --best: appends the new words that fit, the best-scored first.
    void chooseBest(size_t length);
    bool chosen_ = false;

    ImportOptions options_;
    ImportLineParser parser_;
    ImportTally tally_;
    std::array<Target, wordlist::kMaxWordLength + 1> targets_{};
    std::vector<std::string> problems_;
    std::vector<std::string> notices_;  // what the lists' side copies gave, each told once
};

void writeImportReport(const ImportTally& tally, const ImportOptions& options, std::ostream& out);

}  // namespace lists
