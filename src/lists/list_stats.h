#pragma once
// What a list file holds, for a quick look before or after an import.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "lists/score_book.h"

namespace lists {

struct ListStats {
    size_t words = 0;        // whole records
    size_t bytes = 0;
    size_t duplicates = 0;   // records that repeat an earlier one
    size_t incomplete = 0;   // records with bytes a word cannot hold
    size_t partialBytes = 0; // the trailing partial record, 0 when there is none
};

ListStats computeListStats(std::string_view bytes, size_t length);

// How a list's words fall in the score bands of --scores-from.
struct ScoreBands {
    size_t unscored = 0;
    size_t below30 = 0;
    size_t from30To49 = 0;
    size_t from50 = 0;
};
ScoreBands countScoreBands(std::string_view bytes, size_t length, const ScoreBook& scores);

struct StatsOptions {
    std::string directory = ".";
    ScoreBook* scores = nullptr;  // set: a second table, each list's words by score band
    ScoreLoader loadScores;
};

// false when a list or a score file cannot be read.
bool showStats(const StatsOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lists
