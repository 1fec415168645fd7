#pragma once
// What a list file holds, for a quick look before or after an import.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace lists {

struct ListStats {
    size_t words = 0;        // whole records
    size_t bytes = 0;
    size_t duplicates = 0;   // records that repeat an earlier one
    size_t incomplete = 0;   // records with bytes a word cannot hold
    size_t partialBytes = 0; // the trailing partial record, 0 when there is none
};

ListStats computeListStats(std::string_view bytes, size_t length);

// false when a list cannot be read.
bool showStats(const std::string& directory, std::ostream& out, std::ostream& err);

}  // namespace lists
