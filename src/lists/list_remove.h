#pragma once
// gridfill-lists remove: takes out of the lists every word given or fitting a
// pattern, under each list's lock and with the safe save. Every list is
// taken up and checked first: one that another program holds, or that
// cannot be read or written whole, stops the remove before any list is written.
#include <ostream>
#include <string>

#include "lists/word_filter.h"

namespace lists {

struct RemoveOptions {
    std::string directory = ".";
    const WordFilter* words = nullptr;
};

// The records of one list's bytes that the filter keeps, and how many went.
struct RemoveOutcome {
    std::string bytes;
    size_t removed = 0;
};
RemoveOutcome removeRecords(std::string_view bytes, size_t length, const WordFilter& words);

// False when a list could not be read or written or another program holds it.
bool removeWords(const RemoveOptions& options, std::ostream& out, std::ostream& err);

}  // namespace lists
