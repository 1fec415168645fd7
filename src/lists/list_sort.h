#pragma once
// Sorting lists in place: in dictionary order (letters first, accents only
// to break ties), or by the scores of scored text lists. Duplicates stay (the editor's sweep deals
// with them); records that are no words keep their order after the words.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lists/list_batch.h"
#include "lists/score_book.h"

namespace lists {

struct SortOptions {
    std::string directory = ".";
    std::vector<size_t> lengths;        // empty: every list that exists
    ScoreBook* scores = nullptr;  // set: highest score first, unscored last, ties alphabetical
    // Reads the scores once every list is taken up and the book knows their
    // words, before any is sorted; false stops the sort.
    ScoreLoader loadScores;
};

struct SortOutcome {
    std::string bytes;  // the sorted list, whole records only
    size_t moved = 0;   // records whose place changed
    size_t incomplete = 0;
};

// The records of one list's bytes in their new order; a trailing partial record is left out.
SortOutcome sortRecords(std::string_view bytes, size_t length, const ScoreBook* scores);

// Sorts and writes every list asked for; false when a list could not be read,
// sorted or written, or another program holds it (then no list is written).
bool sortLists(const SortOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lists
