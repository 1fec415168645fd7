/*
 * Counts what each list file holds and prints it as a table, with a second table of score bands
 * when a score book is given. showStats reads the lists one length at a time, passes their bytes
 * to computeListStats and keeps the readable ones in memory if scores are wanted. Only after all
 * lists are read does it fill the book, run the loader and call countScoreBands.
 */
#include "lists/list_stats.h"

#include <iomanip>
#include <unordered_set>

#include "cp437/cp437.h"
#include "lists/entry_fold.h"
#include "wordlist/list_file.h"

namespace lists {

ListStats computeListStats(std::string_view bytes, size_t length) {
    ListStats stats;
    stats.bytes = bytes.size();
    stats.words = bytes.size() / length;
    stats.partialBytes = bytes.size() % length;
    // Holds views into `bytes`, so no record is copied; the set must not outlive the buffer.
    std::unordered_set<std::string_view> seen;
    seen.reserve(stats.words);
    for (size_t i = 0; i < stats.words; ++i) {
        const std::string_view record = bytes.substr(i * length, length);
        // Compares exact bytes, and each repeat after the first counts: a word present three times
        // adds 2. A record can be both a duplicate and incomplete.
        if (!seen.insert(record).second) ++stats.duplicates;
        if (!wordlist::isAcceptedRecord(record)) ++stats.incomplete;
    }
    return stats;
}

ScoreBands countScoreBands(std::string_view bytes, size_t length, const ScoreBook& scores) {
    ScoreBands bands;
    // The bound stops before a trailing partial record. `length` must be above 0, or the loop
    // would never advance.
    for (size_t i = 0; i + length <= bytes.size(); i += length) {
        const std::string_view record = bytes.substr(i, length);
        if (!wordlist::isAcceptedRecord(record)) continue;
        const std::optional<long long> score = scores.scoreOf(record);
        // No score is not the same as a score of 0, which falls below 30. Lower bounds are
        // inclusive: 30 goes to the middle band and 50 to the top one.
        if (!score) {
            ++bands.unscored;
        } else if (*score < 30) {
            ++bands.below30;
        } else if (*score < 50) {
            ++bands.from30To49;
        } else {
            ++bands.from50;
        }
    }
    return bands;
}

bool showStats(const StatsOptions& options, std::ostream& out, std::ostream& err) {
    const std::string& directory = options.directory;
    bool allRead = true;
    bool anyList = false;
    std::vector<std::pair<size_t, wordlist::ListFile>> lists;
    out << "list            words    bytes  duplicates  incomplete  partial\n";
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        // Only reads: an interrupted save is left to the next writer.
        wordlist::ListFile file = wordlist::readList(wordlist::listPath(directory, length), wordlist::TakeUp::leave);
        // Told before the existence check, so that a notice is shown even when there is no list to
        // count.
        if (!file.notice.empty()) err << "gridfill-lists: " << file.notice << '\n';
        if (!file.exists) continue;
        anyList = true;
        const std::string shown = wordlist::displayPath(directory, length);
        if (!file.readable()) {
            err << "gridfill-lists: " << shown << ": " << wordlist::describeListProblem(file) << '\n';
            allRead = false;
            continue;
        }
        const bool whole = file.bytes.size() == file.size;
        ListStats stats = computeListStats(file.bytes, length);
        if (!whole) {
            // Only what the editor loads was read; the counts of the file are its size's.
            stats.bytes = file.size;
            stats.words = file.size / length;
            stats.partialBytes = file.size % length;
        }
        // A blank before every column, so that huge numbers never run together.
        out << std::left << std::setw(12) << wordlist::listFileName(length) << std::right << ' '
            << std::setw(8) << stats.words << ' ' << std::setw(8) << stats.bytes << ' ' << std::setw(11)
            << stats.duplicates << ' ' << std::setw(11) << stats.incomplete << ' ' << std::setw(8)
            << stats.partialBytes << '\n';
        if (!whole) {
            out << "  " << wordlist::listFileName(length) << ": duplicates and incomplete records counted in the first "
                << file.bytes.size() / length << " words, as many as the editor loads\n";
        }
        // The tail can be quoted only when the whole file was read: otherwise stats.words * length
        // may lie past the end of file.bytes, where substr throws.
        if (stats.partialBytes > 0 && whole) {
            out << "  " << wordlist::listFileName(length) << " ends in a partial record of " << stats.partialBytes
                << " bytes: \"" << cp437::toUtf8(file.bytes.substr(stats.words * length))
                << "\"\n";
        }
        if (stats.bytes > wordlist::kListByteLimit) {
            out << "  " << wordlist::listFileName(length) << " is over the " << wordlist::kListByteLimit
                << "-byte limit; the editor cuts it to " << wordlist::wordLimitOf(length) << " words at saving\n";
        }
        // Moves the bytes out of `file`, so this has to stay its last use in the loop.
        if (options.scores != nullptr) lists.emplace_back(length, std::move(file));
    }
    if (!anyList) out << "no lists in " << directory << '\n';
    if (options.scores == nullptr || lists.empty()) return allRead;
    // The score files are read once the book knows every listed word.
    for (const auto& [length, file] : lists) options.scores->wantRecords(file.bytes, length);
    // An empty std::function throws when called, hence the test first. On failure the first table
    // is already printed.
    if (options.loadScores && !options.loadScores()) return false;
    out << "scores        unscored  below 30     30-49  50 and up\n";
    // Bands cover only the bytes that were read, so for a cut-off list they add up to less than
    // the words column above.
    for (const auto& [length, file] : lists) {
        const ScoreBands bands = countScoreBands(file.bytes, length, *options.scores);
        out << std::left << std::setw(12) << wordlist::listFileName(length) << std::right << ' ' << std::setw(9)
            << bands.unscored << ' ' << std::setw(9) << bands.below30 << ' ' << std::setw(9) << bands.from30To49
            << ' ' << std::setw(10) << bands.from50 << '\n';
    }
    return allRead;
}

}  // namespace lists
