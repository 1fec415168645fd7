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
#include "wordlist/list_lock.h"
#include "wordlist/safe_save.h"

namespace lists {

namespace {

const wordlist::DictionaryOrder& dictionaryOrder() {
    static const wordlist::DictionaryOrder order;
    return order;
}

}  // namespace

SortOutcome sortRecords(std::string_view bytes, size_t length, const ScoreBook* scores) {
    const size_t records = bytes.size() / length;
    const auto record = [&](size_t i) { return bytes.substr(i * length, length); };
    std::vector<uint32_t> words;
    std::vector<uint32_t> others;
    for (size_t i = 0; i < records; ++i) {
        (wordlist::isAcceptedRecord(record(i)) ? words : others).push_back(static_cast<uint32_t>(i));
    }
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
    if (order.ready()) {
        keys.resize(records);
        for (const uint32_t i : words) order.sortKey(record(i), keys[i]);
    }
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
        if (words[place] != place) ++outcome.moved;
        outcome.bytes.append(record(words[place]));
    }
    return outcome;
}

namespace {

struct Pending {
    size_t length;
    std::string shown;
    wordlist::ListLock lock;
    SortOutcome sorted;
    size_t partial = 0;
    std::string linkedPath;
    bool needsWriting() const { return sorted.moved > 0 || partial > 0; }
};

}  // namespace

bool sortLists(const SortOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<size_t> lengths = options.lengths.empty() ? presentLengths(options.directory) : options.lengths;
    std::vector<Pending> lists;
    bool usable = true;
    // Every list is read, locked and sorted before the first is written.
    for (const size_t length : lengths) {
        Pending list;
        list.length = length;
        list.shown = wordlist::displayPath(options.directory, length);
        const std::string path = wordlist::listPath(options.directory, length);
        const wordlist::ListLock::Result locked = list.lock.take(path);
        if (locked == wordlist::ListLock::Result::held) {
            err << "gridfill-lists: " << list.shown
                << ": in use by another program (the editor or an import); left unchanged\n";
            usable = false;
            continue;
        }
        if (locked == wordlist::ListLock::Result::unlockable) {
            // A lock that cannot be taken guards nothing.
            err << "gridfill-lists: " << list.shown << ": its lock cannot be taken (" << list.lock.describeError()
                << "), so another program may be writing it; left unchanged\n";
            usable = false;
            continue;
        }
        list.linkedPath = wordlist::linkedPath(path);
        const wordlist::ListFile file = wordlist::readList(path, wordlist::TakeUp::finish);
        if (!file.notice.empty()) err << "gridfill-lists: " << file.notice << '\n';
        if (!file.readable()) {
            err << "gridfill-lists: " << list.shown << ": "
                << wordlist::describeListProblem(file) << '\n';
            usable = false;
            continue;
        }
        if (file.size > file.bytes.size()) {
            err << "gridfill-lists: " << list.shown << ": " << file.size
                << " bytes, more than the editor loads; not sorted\n";
            usable = false;
            continue;
        }
        list.partial = file.size % length;
        list.sorted = sortRecords(file.bytes, length, options.scores);
        // Said before any list is written: this one would not be.
        if (const int blocked = wordlist::sideCopyBlocked(path); blocked != 0 && list.needsWriting()) {
            err << "gridfill-lists: " << list.shown << ": has other hard links, and no side copy can be made beside it ("
                << wordlist::describeError(blocked) << "); left unchanged\n";
            usable = false;
            continue;
        }
        lists.push_back(std::move(list));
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
    for (Pending& list : lists) {
        const size_t words = list.sorted.bytes.size() / list.length;
        out << std::left << std::setw(12) << wordlist::listFileName(list.length) << std::right << ' '
            << std::setw(8) << words << ' ' << std::setw(8) << list.sorted.moved;
        if (list.sorted.incomplete > 0) out << "  (" << list.sorted.incomplete << " incomplete kept at the end)";
        if (!list.needsWriting()) {
            out << "  (in order, left unchanged)\n";
            continue;
        }
        if (list.partial > 0) {
            err << "gridfill-lists: " << list.shown << ": trailing partial record of " << list.partial
                << " bytes dropped\n";
        }
        wordlist::SaveOptions saveOptions;
        saveOptions.linksLedTo = list.linkedPath;
        const wordlist::SaveOutcome saved =
            wordlist::replaceFile(wordlist::listPath(options.directory, list.length), list.sorted.bytes.data(),
                                  list.sorted.bytes.size(), saveOptions);
        if (!saved.ok()) {
            out << "  (not saved, left unchanged)";
            if (saved.noSideCopy) {
                err << "gridfill-lists: " << list.shown << ": has other hard links, and no side copy can be made beside it ("
                    << wordlist::describeError(saved.error) << "); left unchanged\n";
            } else {
                err << "gridfill-lists: " << list.shown << ": could not be written; left unchanged\n";
            }
            allSaved = false;
        } else if (saved.modeError != 0) {
            err << "gridfill-lists: " << list.shown << ": sorted, but its mode could not be kept ("
                << wordlist::describeError(saved.modeError) << "); it is now 0600\n";
        }
        out << '\n';
    }
    return allSaved;
}

}  // namespace lists
