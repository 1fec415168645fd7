#pragma once
// The words of list files as UTF-8 text, one a line.
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lists/score_book.h"

namespace lists {

struct ExportOptions {
    std::string directory = ".";
    std::optional<long long> score;    // written as WORD;score (for the words the book has no score for)
    std::vector<size_t> lengths;       // empty: every list that exists, shortest first
    ScoreBook* scores = nullptr;       // --scores-from, --overlay
    ScoreLoader loadScores;            // reads them once the lists are read
    bool onlyScored = false;           // leave out the words the book has no score for
    bool ascii = false;                // each word in its plain A to Z form
};

// The lists that exist in `directory`, shortest first.
std::vector<size_t> presentLengths(const std::string& directory);

// Writes the words of one list's bytes in file order; records with bytes a
// word cannot hold and a trailing partial record are told on `err`.
void exportListBytes(std::string_view bytes, size_t length, const std::string& shownName,
                     const ExportOptions& options, std::ostream& out, std::ostream& err);

// false when a named list is missing or a list cannot be read.
bool exportLists(const ExportOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lists
