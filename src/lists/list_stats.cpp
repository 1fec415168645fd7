#include "lists/list_stats.h"

#include <iomanip>
#include <unordered_set>

#include "wordlist/cp437.h"
#include "lists/entry_fold.h"
#include "wordlist/list_file.h"

namespace lists {

ListStats computeListStats(std::string_view bytes, size_t length) {
    ListStats stats;
    stats.bytes = bytes.size();
    stats.words = bytes.size() / length;
    stats.partialBytes = bytes.size() % length;
    std::unordered_set<std::string_view> seen;
    seen.reserve(stats.words);
    for (size_t i = 0; i < stats.words; ++i) {
        const std::string_view record = bytes.substr(i * length, length);
        if (!seen.insert(record).second) ++stats.duplicates;
        if (!wordlist::isAcceptedRecord(record)) ++stats.incomplete;
    }
    return stats;
}

bool showStats(const std::string& directory, std::ostream& out, std::ostream& err) {
    bool allRead = true;
    bool anyList = false;
    out << "list            words    bytes  duplicates  incomplete  partial\n";
    for (size_t length = kShortestWord; length <= kLongestWord; ++length) {
        const wordlist::ListFile file = wordlist::readListFile(wordlist::listPath(directory, length));
        if (!file.exists) continue;
        anyList = true;
        const std::string shown = wordlist::displayPath(directory, length);
        if (file.error != 0) {
            err << "gridfill-lists: " << shown << ": " << wordlist::describeError(file.error) << '\n';
            allRead = false;
            continue;
        }
        const ListStats stats = computeListStats(file.bytes, length);
        out << std::left << std::setw(12) << wordlist::listFileName(length) << std::right << std::setw(9)
            << stats.words << std::setw(9) << stats.bytes << std::setw(12) << stats.duplicates
            << std::setw(12) << stats.incomplete << std::setw(9) << stats.partialBytes << '\n';
        if (stats.partialBytes > 0) {
            out << "  " << wordlist::listFileName(length) << " ends in a partial record of " << stats.partialBytes
                << " bytes: \"" << wordlist::cp437::toUtf8(file.bytes.substr(stats.words * length))
                << "\"\n";
        }
        if (stats.bytes > wordlist::kListByteLimit) {
            out << "  " << wordlist::listFileName(length) << " is over the " << wordlist::kListByteLimit
                << "-byte limit; the editor cuts it to " << wordlist::wordLimitOf(length) << " words at saving\n";
        }
    }
    if (!anyList) out << "no lists in " << directory << '\n';
    return allRead;
}

}  // namespace lists
