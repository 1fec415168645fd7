#pragma once
// The scores of scored text lists, looked up by the words of a list: a word
// gets the highest score of the entries that fold to it. An entry folds to a
// word when both fold to the same letters as the editor folds them, or, for a
// word of plain A to Z (a list made with --ascii), when the entry's plain form
// is that word and no list holds the entry's own word.
//
// Score files can be far larger than the lists (millions of entries against
// at most some 200,000 listed words), so the book is told the listed words
// first and keeps a score only for them: its memory is the lists', whatever
// the files hold, and the files are read as a stream.
//
// An overlay (a constructor's own rescoring) replaces, for the words it
// scores, what the other files say, up or down; among overlay entries the
// later wins, so a second overlay overrides the first. A file on another
// scale can be brought to 0-100 (a score S of a file on 0-MAX counts as
// S * 100 / MAX, rounded).
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lists/text_input.h"

namespace lists {

// How the lines of one score file count.
struct ScoreSource {
    bool overlay = false;
    std::optional<long long> scaleMax;  // the file's scores run 0 to this; brought to 0-100
};

// Reads the score files into a book, once the book knows the listed words;
// false (the reason told) when a file cannot be read.
using ScoreLoader = std::function<bool()>;

// A score brought from 0..max to 0..100, rounded half away from zero.
long long scaleScore(long long score, long long max);

class ScoreBook : public LineSink {
public:
    // A record of a list whose score is wanted; call for every listed word
    // before any line is given.
    void want(std::string_view record);
    // Every whole record of a list's bytes.
    void wantRecords(std::string_view bytes, size_t length);
    // The lines that follow belong to this file.
    void beginSource(const ScoreSource& source) { source_ = source; }

    void addLine(std::string_view line) override;
    void addOverlongLine() override {}

    std::optional<long long> scoreOf(std::string_view record) const;
    size_t wantedWords() const { return byFold_.size() + byPlainForm_.size(); }

private:
    struct Scores {
        std::optional<long long> best;     // the highest of the plain files
        std::optional<long long> overlay;  // the latest overlay entry
        std::optional<long long> result() const { return overlay ? overlay : best; }
    };
    using Book = std::unordered_map<std::string, Scores>;
    // False when no list holds the word.
    bool keep(Book& book, const std::string& word, long long score);
    // The key a record is filed under, and the book that holds it.
    Book& bookFor(std::string_view record, std::string& key);

    ScoreSource source_;
    Book byFold_;
    Book byPlainForm_;
    std::u32string characters_;
    std::string folded_;
    std::string plain_;
    mutable std::string key_;
};

}  // namespace lists
