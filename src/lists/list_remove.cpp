/*
 * Takes matching words out of the list files in two phases, so that a problem found early leaves
 * every list untouched. The first phase takes each present list the filter reaches, computes its
 * bytes without the matching records and notes whatever would prevent a write. The second prints a
 * table row for each list that loses words, and writes those lists only if no problem was noted.
 * One flag, usable, carries the verdict between the phases and also picks the "would remove"
 * wording.
 */
#include "lists/list_remove.h"

#include <iomanip>
#include <vector>

#include "lists/list_batch.h"
#include "lists/list_export.h"
#include "cp437/cp437.h"

namespace lists {

// Patterns mark records first, then the given words are looked up for records still unmarked, and
// the unmarked ones are copied in their old order. The length must not be zero, since it divides
// the byte count; bytes after the last whole record are not copied.
RemoveOutcome removeRecords(std::string_view bytes, size_t length, const WordFilter& words) {
    const auto records = static_cast<uint32_t>(bytes.size() / length);
    // Record numbers start at 1, so slot 0 stays unused. With length 5 and 15 bytes there are 3
    // records, and record 2 covers bytes 5 to 9.
    std::vector<bool> going(records + 1, false);
    // The patterns run on the scan engine, over the whole list at once.
    const auto* store = reinterpret_cast<const uint8_t*>(bytes.data());
    for (const wordlist::Pattern& pattern : words.patterns()) {
        if (!pattern.canFit(static_cast<int>(length))) continue;
        for (const uint32_t r : wordlist::fittingRecords(store, static_cast<int>(length), records, pattern)) {
            going[r] = true;
        }
    }
    const auto& given = words.wordsOf(length);
    RemoveOutcome outcome;
    outcome.bytes.reserve(records * length);
    std::string key;
    for (uint32_t r = 1; r <= records; ++r) {
        const std::string_view record = bytes.substr((r - 1) * length, length);
        if (!going[r] && !given.empty()) {
            key.assign(record);
            going[r] = given.count(key) > 0;
        }
        if (going[r]) {
            ++outcome.removed;
        } else {
            outcome.bytes.append(record);
        }
    }
    return outcome;
}

namespace {

struct Change {
    // Not owned: it points at the list taken from the batch, so the batch must outlive the change.
    TakenList* list;
    RemoveOutcome outcome;
};

// The removed words of a list, the first few of them.
std::string someRemoved(std::string_view before, size_t length, const WordFilter& words) {
    constexpr size_t kShown = 10;
    std::string shown;
    size_t listed = 0;
    size_t more = 0;
    for (size_t i = 0; i + length <= before.size(); i += length) {
        const std::string_view record = before.substr(i, length);
        if (!words.matches(record)) continue;
        // Matches past the tenth are only counted: 13 matches give ten words and "and 3 more".
        if (listed == kShown) {
            ++more;
            continue;
        }
        shown += (listed++ == 0 ? "" : " ") + cp437::toUtf8(std::string(record));
    }
    if (more > 0) shown += " and " + std::to_string(more) + " more";
    return shown;
}

}  // namespace

bool removeWords(const RemoveOptions& options, std::ostream& out, std::ostream& err) {
    // The filter is dereferenced unchecked, so the caller must set it; its default is null.
    const WordFilter& words = *options.words;
    ListBatch batch(options.directory);
    std::vector<Change> changes;
    bool usable = true;
    const std::vector<size_t> present = presentLengths(options.directory);
    for (const size_t length : present) {
        if (!words.reaches(length)) continue;
        TakenList& list = batch.take(length);
        batch.tellNotices(err);
        if (list.missing()) continue;
        if (!list.file.readable()) {
            err << "gridfill-lists: " << list.shown << ": " << wordlist::describeListProblem(list.file) << '\n';
            usable = false;
            continue;
        }
        RemoveOutcome outcome = removeRecords(list.records(), length, words);
        // Comes before the lock and size checks, so a held or oversized list that loses nothing
        // does not stop the run.
        if (outcome.removed == 0) continue;
        if (list.held) {
            err << "gridfill-lists: " << ListBatch::heldMessage(list) << '\n';
            usable = false;
        } else if (list.noSideCopy != 0) {
            err << "gridfill-lists: " << ListBatch::blockedMessage(list) << '\n';
            usable = false;
        } else if (list.overLimit()) {
            // Writing it would drop every word past what the editor loads.
            err << "gridfill-lists: " << list.shown << ": " << list.file.size
                << " bytes, more than the editor loads; left unchanged\n";
            usable = false;
        }
        // Blocked lists are kept too, so that the table can show what would have been removed from
        // them.
        changes.push_back({&list, std::move(outcome)});
    }
    if (usable) {
        // Tries every save before the first write, because a refusal found midway would leave some
        // lists changed and others not. The loop goes on after a refusal so that each one is
        // reported.
        for (const Change& change : changes) {
            wordlist::SaveOptions probe;
            probe.linksLedTo = change.list->linkedPath;
            const wordlist::SaveOutcome refused = wordlist::checkSave(change.list->path, probe);
            if (refused.ok()) continue;
            err << "gridfill-lists: " << change.list->shown << ": " << describeSaveFailure(refused)
                << "; left unchanged\n";
            usable = false;
        }
    }
    if (present.empty()) out << "no lists in " << options.directory << '\n';
    if (!usable) err << "gridfill-lists: no list was written\n";
    out << (usable ? "list          removed    words\n" : "list       would remove    words\n");
    bool allSaved = usable;
    size_t total = 0;
    for (Change& change : changes) {
        TakenList& list = *change.list;
        const size_t words_after = change.outcome.bytes.size() / list.length;
        out << std::left << std::setw(12) << wordlist::listFileName(list.length) << std::right << ' '
            << std::setw(8) << change.outcome.removed << ' ' << std::setw(8) << words_after;
        total += change.outcome.removed;
        // A write that fails here affects the result but not the other lists: those already saved
        // stay saved, and the rest are still tried.
        if (usable && !batch.write(list, change.outcome.bytes, "saved", err)) {
            out << "  (not saved, left unchanged)";
            allSaved = false;
        } else if (!usable) {
            out << "  (left unchanged)";
        }
        out << "\n  " << someRemoved(list.records(), list.length, words) << '\n';
    }
    out << (usable ? "removed: " : "would remove: ") << countOf(total, "word") << '\n';
    return allSaved;
}

}  // namespace lists
