/*
 * Reorders the fixed-length records of list files by score or dictionary order and rewrites only
 * the lists that change. sortRecords works purely in memory; sortLists takes up the files, has the
 * scores loaded, sorts every list and only then starts writing. A problem met before that last
 * step means no sorted list is written at all.
 */
#include "lists/list_sort.h"

#include <algorithm>
#include <cerrno>
#include <iomanip>
#include <limits>
#include <optional>

#include "lists/list_export.h"
#include "wordlist/collation.h"
#include "wordlist/intl/dictionary_order.h"
#include "wordlist/list_file.h"

namespace lists {

namespace {

const wordlist::DictionaryOrder& dictionaryOrder() {
    static const wordlist::DictionaryOrder order;
    return order;
}

}  // namespace

// Sorts record numbers, not the records themselves, and copies the bytes once at the end. `length`
// must not be 0, since it divides; 17 bytes at length 5 give 3 records, and the last 2 bytes are
// dropped.
SortOutcome sortRecords(std::string_view bytes, size_t length, const ScoreBook* scores) {
    const size_t records = bytes.size() / length;
    const auto record = [&](size_t i) { return bytes.substr(i * length, length); };
    std::vector<uint32_t> words;
    std::vector<uint32_t> others;
    for (size_t i = 0; i < records; ++i) {
        (wordlist::isAcceptedRecord(record(i)) ? words : others).push_back(static_cast<uint32_t>(i));
    }
    // Indexed by record number, like keys below, so the comparator can use its operands directly.
    // The lowest long long stands for no score, which puts unscored words last in the descending
    // order.
    std::vector<long long> score;
    if (scores != nullptr) {
        score.assign(records, std::numeric_limits<long long>::min());
        for (const uint32_t i : words) {
            if (const std::optional<long long> found = scores->scoreOf(record(i))) score[i] = *found;
        }
    }
    // Sort keys once per word, rather than a collation per comparison.
    const wordlist::DictionaryOrder& order = dictionaryOrder();
    std::vector<std::string> keys;
    // If the dictionary order is not ready, keys stays empty, and that sends the comparator to
    // collatesBefore.
    if (order.ready()) {
        keys.resize(records);
        for (const uint32_t i : words) order.sortKey(record(i), keys[i]);
    }
    // Stability keeps repeated words in file order, so duplicates in an already sorted list do not
    // count as moved.
    std::stable_sort(words.begin(), words.end(), [&](uint32_t a, uint32_t b) {
        if (scores != nullptr && score[a] != score[b]) return score[a] > score[b];
        if (!keys.empty()) return keys[a] < keys[b];
        return wordlist::collatesBefore(record(a), record(b));
    });
    SortOutcome outcome;
    outcome.incomplete = others.size();
    words.insert(words.end(), others.begin(), others.end());
    outcome.bytes.reserve(records * length);
    for (size_t place = 0; place < words.size(); ++place) {
        // Compares the new place with the old number: CAT, ANT, BEE come out as 1, 2, 0, so all
        // three count as moved.
        if (words[place] != place) ++outcome.moved;
        outcome.bytes.append(record(words[place]));
    }
    return outcome;
}

bool sortLists(const SortOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<size_t> lengths = options.lengths.empty() ? presentLengths(options.directory) : options.lengths;
    ListBatch batch(options.directory);
    bool usable = true;
    // Every list is taken up before the scores are read and any list is written.
    for (const size_t length : lengths) {
        TakenList& list = batch.take(length);
        batch.tellNotices(err);
        if (list.held) {
            err << "gridfill-lists: " << ListBatch::heldMessage(list) << '\n';
            usable = false;
        } else if (!list.file.readable()) {
            err << "gridfill-lists: " << list.shown << ": " << wordlist::describeListProblem(list.file) << '\n';
            usable = false;
        } else if (list.overLimit()) {
            err << "gridfill-lists: " << list.shown << ": " << list.file.size
                << " bytes, more than the editor loads; not sorted\n";
            usable = false;
        }
    }
    // The book keeps scores only for words it was told of, so the records of every list go in
    // before the loader runs. An unset loader counts as success.
    if (usable && options.scores != nullptr) {
        for (const size_t length : lengths) options.scores->wantRecords(batch.taken(length)->file.bytes, length);
        usable = !options.loadScores || options.loadScores();
    }
    std::vector<SortOutcome> sorted;
    for (size_t i = 0; usable && i < lengths.size(); ++i) {
        TakenList& list = *batch.taken(lengths[i]);
        sorted.push_back(sortRecords(list.file.bytes, list.length, options.scores));
        // Said before any list is written: this one would not be.
        const bool needsWriting = sorted.back().moved > 0 || list.partialBytes() > 0;
        // A partial tail alone calls for writing, because sortRecords leaves it out even when no
        // record moves.
        if (needsWriting && list.noSideCopy != 0) {
            err << "gridfill-lists: " << ListBatch::blockedMessage(list) << '\n';
            usable = false;
        }
    }
    if (!usable) {
        err << "gridfill-lists: no list was sorted\n";
        return false;
    }
    if (!dictionaryOrder().ready()) {
        err << "gridfill-lists: ICU's dictionary order is not available; sorted letter by letter instead\n";
    }
    bool allSaved = true;
    out << "list            words    moved\n";
    for (size_t i = 0; i < lengths.size(); ++i) {
        TakenList& list = *batch.taken(lengths[i]);
        const SortOutcome& outcome = sorted[i];
        out << std::left << std::setw(12) << wordlist::listFileName(list.length) << std::right << ' '
            << std::setw(8) << outcome.bytes.size() / list.length << ' ' << std::setw(8) << outcome.moved;
        if (outcome.incomplete > 0) out << "  (" << outcome.incomplete << " incomplete kept at the end)";
        if (outcome.moved == 0 && list.partialBytes() == 0) {
            out << "  (in order, left unchanged)\n";
            continue;
        }
        // A failed write does not end the loop: lists already written stay so, later ones are
        // still tried, and the result turns false.
        if (!batch.write(list, outcome.bytes, "sorted", err)) {
            out << "  (not saved, left unchanged)";
            allSaved = false;
        }
        out << '\n';
    }
    return allSaved;
}

}  // namespace lists
