#pragma once
// Bringing the entries of text word lists into the editor's list files.
#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lists/entry_fold.h"
#include "lists/import_line.h"
#include "lists/list_batch.h"
#include "lists/record_set.h"
#include "lists/score_book.h"
#include "lists/text_input.h"
#include "lists/word_filter.h"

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
    // The lists of the lengths the input reaches hold what this import
    // chooses and nothing else.
    bool replace = false;
    const WordFilter* exclude = nullptr;  // words never added
    std::ostream* rejects = nullptr;      // each line left out, with its reason
    // Overlays or scales are given: a score is known only once the word is
    // folded, so --min-score is judged after folding.
    bool scoresAdjusted = false;
};

// Below every score: an entry without one, under --best.
constexpr long long kUnscored = std::numeric_limits<long long>::min();

struct LengthTally {
    size_t added = 0;
    size_t present = 0;       // the list already held the word
    size_t repeated = 0;      // an earlier entry of the input gave the word
    size_t badCharacter = 0;  // a character no list can hold
    size_t cut = 0;           // no room left under the limit (under --best: the lower-scored left out)
    size_t excluded = 0;      // a word or pattern of --exclude
    size_t lost = 0;          // under --replace: words the list held and no longer holds
    size_t wordsAfter = 0;    // under --replace: the words the list holds now
    long long lowestKept = kUnscored;  // under --best, when words were left out
    bool replaced = false;    // under --replace: this length was reached, so its list is rebuilt
    bool unreadable = false;  // the list could not be read, so nothing was added to it
    bool busy = false;        // another program held the list's lock
    bool lockFailed = false;  // the lock could not be taken, so another program may write the list
    bool saveFailed = false;  // the words were not written; the list is as it was
    bool touched() const {
        return unreadable || replaced || added + present + repeated + badCharacter + cut + excluded > 0;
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
    bool nothingWritten = false;  // the import was refused as a whole
};

class ListImport : public LineSink {
public:
    explicit ListImport(ImportOptions options);

    // The lines that follow come from this input. Overlays come first: their
    // scores then replace the other inputs' for the same word.
    void beginInput(const std::string& name, const ScoreSource& source = {});

    // One line of a text list, without its line feed.
    void addLine(std::string_view line) override;
    void addOverlongLine() override;
    // A whole text list: lines ended by LF (a last line without one counts).
    void addText(std::string_view text);

    // Writes every list that changed; false when any list could not be
    // read or written (each problem is told on `err`). A list that could not
    // be read, or that another program holds, stops every write: such a
    // problem is known before the first list is written. Under --replace a
    // list that could not be written stops them all too.
    bool save(std::ostream& err);

    const ImportTally& tally() const { return tally_; }

    // Tells, once, what the lists' side copies gave as the lists were read
    // (save tells it too).
    void tellNotices(std::ostream& err);

private:
    struct Target {
        TakenList* list = nullptr;
        bool unreadable = false;
        size_t words = 0;
        std::string bytes;       // the list as it will be written
        // Every word met, first the list's own, then the input's; once the
        // list is full, only the list's own.
        RecordSet known{1};
        size_t knownFromList = 0;
        // Once the list is full: every word met, the list's and the input's,
        // as exact codes.
        PackedWordSet cut{wordlist::kMinWordLength};
        bool cutSeeded = false;
        std::vector<long long> scores;  // under --best: each new word's highest score, in order of arrival
        std::vector<std::pair<uint32_t, uint32_t>> arrivals;  // under --best with rejects: input and line of each
        std::unordered_set<std::string_view> before;  // under --replace: the words the list held
    };
    struct OverlayEntry {
        std::optional<long long> score;
        bool met = false;  // a source gave the word as well
        uint32_t input = 0;
        uint32_t line = 0;
    };

    Target& targetFor(size_t length);
    void addWord(std::string_view word, std::optional<long long> score);
    void addOverlayWord(std::string_view word, std::optional<long long> score);
    // Under --best: appends the new words that fit, the best-scored first.
    void chooseBest(size_t length);
    void finishOverlays();
    void reject(const char* reason, std::string_view text);
    void rejectAt(uint32_t input, uint32_t line, const std::string& reason, std::string_view word);
    bool changes(size_t length) const;
    bool chosen_ = false;

    ImportOptions options_;
    ImportLineParser parser_;
    ImportTally tally_;
    ListBatch batch_;
    std::array<Target, wordlist::kMaxWordLength + 1> targets_{};
    std::vector<std::string> problems_;

    ScoreSource source_;
    std::vector<std::string> inputNames_;
    uint32_t input_ = 0;
    bool started_ = false;
    uint32_t lineOfInput_ = 0;
    std::string_view currentLine_;
    std::unordered_map<std::string, OverlayEntry> overlay_;
    std::vector<std::string> overlayOrder_;
};

void writeImportReport(const ImportTally& tally, const ImportOptions& options, std::ostream& out);

}  // namespace lists
