#pragma once
// gridfill-lists find: the words of the lists that fit word patterns, or that
// are anagrams of given letters.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lists/score_book.h"

namespace lists {

struct FindOptions {
    std::string directory = ".";
    bool count = false;                  // the number of fitting words instead of the words
    std::vector<std::string> patterns;   // UTF-8, as typed
    std::vector<std::string> regexes;    // --regex: PCRE2 expressions over the whole word
    bool ascii = false;                  // patterns and expressions fit the words' plain A to Z forms
    std::optional<std::string> anagram;  // letters, ? a blank tile
    std::optional<std::string> pattern;  // with an anagram: what it must fit as well
    ScoreBook* scores = nullptr;         // --scores-from, --overlay: each word as WORD;SCORE
    ScoreLoader loadScores;              // reads them once the lists are read
    std::optional<long long> minScore;   // only the words scored this much
    bool byScore = false;                // best first, the unscored last
};

// Exit status as grep's: 0 some word fits, 1 none does, 2 a bad pattern, a
// list or score file that cannot be read, or a directory without lists.
int runFind(const FindOptions& options, std::ostream& out, std::ostream& err);

// For --help.
extern const char* const kPatternHelp;

}  // namespace lists
