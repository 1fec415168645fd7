/*
 * Gathers words from text inputs into one Target per word length, then writes the changed lists
 * together. beginInput names the source, addLine has the line parsed and applies scaling,
 * overlays, minimum score and exclusions, and addWord sorts the word into added, present, repeated
 * or cut. With `best` the choice waits for save, which first adds the overlay words still unused,
 * then picks the highest scores, then counts what a replacement loses. save writes no list at all
 * if a problem shows beforehand. The tally filled on the way is what writeImportReport prints, so
 * the report belongs after save.
 */
#include "lists/list_import.h"

#include <algorithm>
#include <iomanip>

#include "cp437/cp437.h"
#include "lists/text_line.h"
#include "wordlist/list_file.h"
#include "wordlist/safe_save.h"

namespace lists {
namespace {

LineRules rulesOf(const ImportOptions& options) {
    LineRules rules;
    // With overlays or scales the score that counts is known only after folding.
    if (!options.scoresAdjusted) rules.minScore = options.minScore;
    rules.fold = options.fold;
    rules.skipProper = options.skipProper;
    rules.skipPossessive = options.skipPossessive;
    rules.shortest = options.shortest;
    rules.longest = options.longest;
    return rules;
}

std::string lengthsText(const ImportOptions& options) {
    return std::to_string(options.shortest) + "-" + std::to_string(options.longest);
}

}  // namespace

// The parser and the batch read options_ and not the parameter, which has been moved from;
// options_ therefore has to be initialised before them. The name "-" serves input that comes
// without a beginInput call.
ListImport::ListImport(ImportOptions options)
    : options_(std::move(options)), parser_(rulesOf(options_)), batch_(options_.directory), inputNames_{"-"} {}

void ListImport::beginInput(const std::string& name, const ScoreSource& source) {
    // The first named input takes the place of the default "-"; later ones are appended, so that
    // an index stored with a word goes on naming its input.
    if (!started_) {
        inputNames_.clear();
        started_ = true;
    }
    inputNames_.push_back(name);
    input_ = static_cast<uint32_t>(inputNames_.size() - 1);
    lineOfInput_ = 0;
    source_ = source;
}

// Locks and reads the list the first time its length is needed; a set `list` pointer marks that as
// done. Callers must look at `unreadable` before using the sets, which are not set up for such a
// list.
ListImport::Target& ListImport::targetFor(size_t length) {
    Target& target = targets_[length];
    if (target.list != nullptr) return target;
    target.list = &batch_.take(length);
    LengthTally& count = tally_.byLength[length];
    count.replaced = options_.replace;
    const TakenList& list = *target.list;
    if (list.unreadable()) {
        target.unreadable = true;
        // Any entry in problems_ makes save write nothing, for the other lengths as well.
        problems_.push_back(list.shown + ": " + wordlist::describeListProblem(list.file) + "; left unchanged");
        return target;
    }
    // A trailing partial record is no word, and appending after it would
    // shift every new record; the editor drops it at saving too.
    const std::string_view records = list.records();
    target.known = RecordSet(length);
    target.cut = PackedWordSet(length);
    if (options_.replace) {
        // The list starts empty; what it held only tells kept from added, and what was lost.
        for (size_t i = 0; i < records.size(); i += length) target.before.insert(records.substr(i, length));
        return target;
    }
    // Counts records and not distinct words, because the limit is on the size of the list.
    target.words = records.size() / length;
    target.bytes = std::string(records);
    for (size_t i = 0; i < target.words; ++i) target.known.insert(records.substr(i * length, length));
    // The list's distinct words take the first indexes of `known` and the input's words follow. A
    // list of CAT, DOG, CAT has 3 words but knownFromList 2, so the first new word gets index 2.
    target.knownFromList = target.known.size();
    return target;
}

void ListImport::reject(const char* reason, std::string_view text) {
    if (options_.rejects == nullptr) return;
    // A DOS line end and a byte-order mark are no part of the line.
    text = withoutByteOrderMark(text);
    if (text.ends_with('\r')) text.remove_suffix(1);
    *options_.rejects << inputNames_[input_] << ':' << lineOfInput_ << ": " << reason << ": " << text << '\n';
}

// For words whose line is no longer at hand: the place was stored earlier, and the word is shown
// in its folded form, turned from CP437 to UTF-8.
void ListImport::rejectAt(uint32_t input, uint32_t line, const std::string& reason, std::string_view word) {
    if (options_.rejects == nullptr) return;
    *options_.rejects << inputNames_[input] << ':' << line << ": " << reason << ": "
                      << cp437::toUtf8(std::string(word)) << '\n';
}

// Takes a folded word that has passed the filters. It counts as present if the list had it, as
// repeated if the input gave it before, as cut if the list is full; otherwise it is added, or with
// `best` held until chooseBest.
void ListImport::addWord(std::string_view word, std::optional<long long> score) {
    const size_t length = word.size();
    LengthTally& count = tally_.byLength[length];
    Target& target = targetFor(length);
    if (target.unreadable) {
        count.unreadable = true;
        return;
    }
    // A word first met in the input, whether added or cut, is a repeat when met again.
    // Once the list is full (and only then: it never has room again) a new word
    // is cut, and only whether it came before matters, so it is kept as a code.
    if (!options_.best && target.words >= wordlist::wordLimitOf(length)) {
        if (!target.cutSeeded) {
            // Every word met so far goes in too: one look then tells a new word.
            target.cutSeeded = true;
            for (size_t i = 0; i < target.known.size(); ++i) target.cut.insert(target.known.record(i));
            // Only the list's own words are still told apart from the input's.
            RecordSet listWords(length);
            for (size_t i = 0; i < target.knownFromList; ++i) listWords.insert(target.known.record(i));
            // From here on the input's earlier words are found in `cut` alone. Trimming must wait
            // until `cut` has been filled from the full set, or a word added earlier would pass
            // for a new one.
            target.known = std::move(listWords);
        }
        if (!target.cut.insert(word)) {
            // Say the list held CAT and the input added DOG before it was full: CAT now counts as
            // present and DOG as repeated. PIG is cut the first time and repeated the second.
            ++(target.knownFromList > 0 && target.known.find(word) ? count.present : count.repeated);
            return;
        }
        ++count.cut;
        // Built only when asked for: most of a long input may be cut.
        if (options_.rejects != nullptr) {
            const std::string reason = "left out, " + wordlist::listFileName(length) + " is full";
            reject(reason.c_str(), currentLine_);
        }
        return;
    }
    const RecordSet::Insertion met = target.known.insert(word);
    if (!met.inserted) {
        // Indexes below knownFromList belong to the list itself, so these words have no entry in
        // `scores`.
        if (met.index < target.knownFromList) {
            ++count.present;
            return;
        }
        ++count.repeated;
        if (options_.best && score) {
            // scores runs parallel to the input's part of `known`: with 3 words from the list,
            // index 5 has its score at scores[2]. A repeat can raise the score but keeps the place
            // of the first arrival.
            long long& kept = target.scores[met.index - target.knownFromList];
            kept = std::max(kept, *score);
        }
        return;
    }
    if (options_.best) {
        // Chosen once the whole input is in.
        target.scores.push_back(score.value_or(kUnscored));
        if (options_.rejects != nullptr) {
            // Parallel to `scores`, but filled only when rejects are written, since chooseBest
            // needs the places for nothing else.
            target.arrivals.emplace_back(input_, lineOfInput_);
        }
        return;
    }
    target.bytes += word;
    ++target.words;
    // In a replacement a word the old list held is written again but counts as present, so `added`
    // there means new to the list.
    ++(options_.replace && target.before.count(word) > 0 ? count.present : count.added);
}

// Stores an overlay entry without adding its word to a list. Place and order come from the first
// time the word is met, while the score can change with later entries.
void ListImport::addOverlayWord(std::string_view word, std::optional<long long> score) {
    const auto [it, inserted] = overlay_.try_emplace(std::string(word));
    OverlayEntry& entry = it->second;
    if (inserted) {
        entry.input = input_;
        entry.line = lineOfInput_;
        overlayOrder_.push_back(it->first);
    }
    // The later entry wins; one without a score changes none.
    if (score) entry.score = score;
}

void ListImport::addLine(std::string_view line) {
    ++tally_.lines;
    // Line numbers start again with each input, while tally_.lines runs over all of them.
    ++lineOfInput_;
    // Kept so that addWord can quote the line as it was typed, where it has only the folded word.
    currentLine_ = line;
    ParsedLine parsed = parser_.parse(line);
    switch (parsed.verdict) {
        case LineVerdict::blank: ++tally_.blankLines; return;
        case LineVerdict::withoutScore: ++tally_.withoutScore; reject("without a score", line); return;
        case LineVerdict::belowScore: ++tally_.belowScore; reject("scored below the minimum", line); return;
        case LineVerdict::tooShort: ++tally_.tooShort; reject("shorter than 2 letters", line); return;
        case LineVerdict::tooLong: ++tally_.tooLong; reject("longer than 30 letters", line); return;
        case LineVerdict::badCharacter:
            // parse has already turned lengths outside the wanted range into outsideLengths, so
            // this index stays between shortest and longest.
            ++tally_.byLength[parsed.length].badCharacter;
            reject("a character no list can hold", line);
            return;
        case LineVerdict::noPlainForm: ++tally_.noPlainForm; reject("a letter with no A-Z form", line); return;
        case LineVerdict::properNoun: ++tally_.properNouns; reject("a proper noun", line); return;
        case LineVerdict::possessive: ++tally_.possessives; reject("a possessive", line); return;
        case LineVerdict::outsideLengths:
            ++tally_.outsideLengths;
            reject(("outside lengths " + lengthsText(options_)).c_str(), line);
            return;
        case LineVerdict::accepted: break;
    }
    std::optional<long long> score = parsed.score;
    // Scaling comes before the overlay test, so that an overlay's scores are brought to the common
    // scale by the maximum of its own source.
    if (score && source_.scaleMax) score = scaleScore(*score, *source_.scaleMax);
    if (source_.overlay) {
        addOverlayWord(parsed.word, score);
        return;
    }
    if (!overlay_.empty()) {
        // Looks only at overlay entries read so far, so overlays have to come before the inputs
        // whose scores they change.
        if (const auto it = overlay_.find(std::string(parsed.word)); it != overlay_.end()) {
            // Set even if the word is then refused below; otherwise finishOverlays would bring it
            // in a second time.
            it->second.met = true;
            if (it->second.score) score = it->second.score;
        }
    }
    // The minimum was withheld from the parser in this case. With a minimum of 50, a word scored
    // 40 that an overlay puts at 60 has to get this far to be kept.
    if (options_.scoresAdjusted && options_.minScore) {
        if (!score) {
            ++tally_.withoutScore;
            reject("without a score", line);
            return;
        }
        if (*score < *options_.minScore) {
            ++tally_.belowScore;
            reject("scored below the minimum", line);
            return;
        }
    }
    // Reaching the length matters to a replacement: if all its words are excluded, the list is
    // still taken up and emptied, not passed over.
    if (options_.exclude != nullptr && options_.exclude->matches(parsed.word)) {
        targetFor(parsed.word.size());  // the length is reached all the same
        ++tally_.byLength[parsed.word.size()].excluded;
        reject("excluded", line);
        return;
    }
    addWord(parsed.word, score);
}

// Runs after the last input, when it is known which overlay words were met. The others go through
// the minimum and the exclusions here, as they left addLine before reaching those tests.
void ListImport::finishOverlays() {
    // The overlay's own words that no other input gave, in the overlay's order.
    for (const std::string& word : overlayOrder_) {
        const OverlayEntry& entry = overlay_[word];
        if (entry.met) continue;
        if (options_.minScore) {
            if (!entry.score || *entry.score < *options_.minScore) {
                ++(entry.score ? tally_.belowScore : tally_.withoutScore);
                rejectAt(entry.input, entry.line, entry.score ? "scored below the minimum" : "without a score", word);
                continue;
            }
        }
        if (options_.exclude != nullptr && options_.exclude->matches(word)) {
            targetFor(word.size());
            ++tally_.byLength[word.size()].excluded;
            rejectAt(entry.input, entry.line, "excluded", word);
            continue;
        }
        // Puts the place of the overlay entry back, so that a reject or an arrival noted by
        // addWord names the line the word came from and not the last line read.
        input_ = entry.input;
        lineOfInput_ = entry.line;
        currentLine_ = word;
        addWord(word, entry.score);
    }
    overlayOrder_.clear();
}

void ListImport::addOverlongLine() {
    ++tally_.lines;
    // Counted although the line is dropped, so that the numbers of the lines after it stay right.
    ++lineOfInput_;
    ++tally_.overlongLines;
    if (options_.rejects != nullptr) {
        *options_.rejects << inputNames_[input_] << ':' << lineOfInput_ << ": longer than " << kLongestLine
                          << " bytes\n";
    }
}

void ListImport::addText(std::string_view text) {
    LineSplitter splitter(*this);
    splitter.add(text);
    splitter.finish();
}

// Picks which of the waiting words fit. With a limit of 100, 98 words in the list and 5 arrivals,
// room is 2, so the 2 best are appended and 3 are cut. Words already in the list are never
// displaced.
void ListImport::chooseBest(size_t length) {
    Target& target = targets_[length];
    LengthTally& count = tally_.byLength[length];
    const size_t limit = wordlist::wordLimitOf(length);
    // A list may already be over its limit; the test keeps the unsigned subtraction from wrapping
    // round to a huge room.
    const size_t room = target.words >= limit ? 0 : limit - target.words;
    const size_t arrivals = target.scores.size();
    std::vector<uint32_t> order(arrivals);
    for (size_t i = 0; i < arrivals; ++i) order[i] = static_cast<uint32_t>(i);
    if (arrivals > room) {
        // Highest score first, ties in input order; the kept ones then go in input order.
        const auto better = [&](uint32_t a, uint32_t b) {
            // Comparing indexes on a tie leaves no two arrivals equal, so the choice is the same
            // at each run and the earlier word wins.
            return target.scores[a] != target.scores[b] ? target.scores[a] > target.scores[b] : a < b;
        };
        // Only splits the arrivals into the best `room` and the rest; neither part is sorted,
        // hence the separate sorts below.
        std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(room), order.end(), better);
        if (options_.rejects != nullptr) {
            std::vector<uint32_t> left(order.begin() + static_cast<std::ptrdiff_t>(room), order.end());
            std::sort(left.begin(), left.end());
            const std::string reason = "lower-scored, left out, " + wordlist::listFileName(length) + " is full";
            for (const uint32_t i : left) {
                rejectAt(target.arrivals[i].first, target.arrivals[i].second, reason,
                         target.known.record(target.knownFromList + i));
            }
        }
        order.resize(room);
        // The comparison is turned round, so the minimum is the worst of the kept words. With no
        // room there is none, and lowestKept stays unset.
        if (!order.empty()) count.lowestKept = target.scores[*std::min_element(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return better(b, a); })];
        std::sort(order.begin(), order.end());
        count.cut = arrivals - room;
    }
    for (const uint32_t i : order) {
        // Relies on `known` still holding the input's words, which is so because addWord never
        // trims it under `best`.
        const std::string_view word = target.known.record(target.knownFromList + i);
        target.bytes.append(word);
        ++(options_.replace && target.before.count(word) > 0 ? count.present : count.added);
    }
    target.words += order.size();
}

void ListImport::tellNotices(std::ostream& err) { batch_.tellNotices(err); }

// Whether save has to write this list. False for a length never reached, so callers may use the
// list pointer after a true.
bool ListImport::changes(size_t length) const {
    const Target& target = targets_[length];
    if (target.list == nullptr || target.unreadable) return false;
    // Compared byte for byte, so another order of the same words, or a partial record at the end
    // of the old file, is a change too. Without replace a partial record alone causes no write.
    if (options_.replace) return target.bytes != target.list->file.bytes;
    return tally_.byLength[length].added > 0;
}

bool ListImport::save(std::ostream& err) {
    // Done once, however often save is called: a second pass would append the chosen words again.
    if (!chosen_) {
        chosen_ = true;
        // The order is fixed: overlay words can still compete in chooseBest, and the counts of a
        // replacement need the final bytes.
        finishOverlays();
        if (options_.best) {
            for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
                if (targets_[length].list != nullptr && !targets_[length].unreadable) chooseBest(length);
            }
        }
        if (options_.replace) {
            for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
                Target& target = targets_[length];
                if (target.list == nullptr || target.unreadable) continue;
                LengthTally& count = tally_.byLength[length];
                count.wordsAfter = target.words;
                // The views point into target.bytes, which must not change while the set is in
                // use.
                std::unordered_set<std::string_view> after;
                for (size_t i = 0; i < target.bytes.size(); i += length) {
                    after.insert(std::string_view(target.bytes).substr(i, length));
                }
                // If the old list held CAT and DOG and the new one holds CAT and PIG, one word is
                // lost: DOG.
                for (const std::string_view word : target.before) count.lost += after.count(word) == 0 ? 1 : 0;
            }
        }
    }
    batch_.tellNotices(err);
    // Starts false if a list was unreadable. The checks below still run, so that one call tells
    // all the lists in the way and not just the first.
    bool allSaved = problems_.empty();
    for (const std::string& problem : problems_) err << "gridfill-lists: " << problem << '\n';
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        // A held or blocked list that would not change is no obstacle.
        if (!changes(length)) continue;
        const TakenList& list = *targets_[length].list;
        LengthTally& count = tally_.byLength[length];
        if (list.held) {
            (list.lockProblem.empty() ? count.busy : count.lockFailed) = true;
            err << "gridfill-lists: " << ListBatch::heldMessage(list) << '\n';
            allSaved = false;
        } else if (list.noSideCopy != 0) {
            count.saveFailed = true;
            err << "gridfill-lists: " << ListBatch::blockedMessage(list) << '\n';
            allSaved = false;
        }
    }
    if (options_.replace && allSaved) {
        // A rebuild is all or nothing: every list that would change must be
        // writable before the first is replaced.
        for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
            if (!changes(length)) continue;
            const TakenList& list = *targets_[length].list;
            wordlist::SaveOptions probe;
            // Probes with the same link target the real write will use, so that both judge the
            // same file.
            probe.linksLedTo = list.linkedPath;
            const wordlist::SaveOutcome outcome = wordlist::checkSave(list.path, probe);
            if (outcome.ok()) continue;
            err << "gridfill-lists: " << list.shown << ": " << describeSaveFailure(outcome) << "; left unchanged\n";
            tally_.byLength[length].saveFailed = true;
            allSaved = false;
        }
    }
    // What stops one list stops them all: the import is then not half done.
    const bool writeNothing = !allSaved;
    if (writeNothing) {
        err << "gridfill-lists: no list was written\n";
        tally_.nothingWritten = true;
    }
    // Every list that changes is written at once, so that the directory is
    // synced once, not once a list; what each one came to is told below in
    // the lists' order.
    ListWrites writes;
    // Maps a length to its number in the batch. Lengths not added stay 0, which is also a valid
    // number, so an entry may be read only where changes() is true.
    std::array<size_t, wordlist::kMaxWordLength + 1> written{};
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength && !writeNothing; ++length) {
        Target& target = targets_[length];
        if (target.list != nullptr && !target.unreadable && changes(length)) {
            // target.bytes has to stay untouched until commit, because the batch may still read
            // from it.
            written[length] = writes.add(*target.list, target.bytes);
        }
    }
    writes.commit();
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        Target& target = targets_[length];
        LengthTally& count = tally_.byLength[length];
        if (target.list == nullptr || target.unreadable) continue;
        // Told even for a list that does not change, as one that was full from the start has
        // nothing added but may have words cut.
        if (count.cut > 0) {
            const TakenList& list = *target.list;
            // A replacement starts from an empty list, so the size of the old file says nothing
            // about why words were cut.
            const size_t held = options_.replace ? 0 : list.file.size / length;
            err << "gridfill-lists: " << list.shown << ": ";
            if (held > wordlist::wordLimitOf(length)) {
                // Made so elsewhere: it was over the limit before this import.
                err << "already over the limit at " << held << " words (" << list.file.size << " bytes, more than "
                    << wordlist::kListByteLimit << ")";
            } else {
                err << "full at " << wordlist::wordLimitOf(length) << " words (" << wordlist::kListByteLimit
                    << " bytes)";
            }
            err << "; " << countOf(count.cut, "word") << (options_.best ? " lower-scored left out\n" : " not added\n");
        }
        if (!changes(length)) continue;
        if (writeNothing) {
            // Also marks lists that had no trouble of their own but were held back by another, so
            // the report shows them as not saved.
            if (!count.busy && !count.lockFailed) count.saveFailed = true;
            continue;
        }
        // A failure at this stage concerns this list alone; the others of the batch may have been
        // written.
        if (!writes.tell(written[length], "saved", err)) {
            count.saveFailed = true;
            allSaved = false;
        }
    }
    return allSaved;
}

void writeImportReport(const ImportTally& tally, const ImportOptions& options, std::ostream& out) {
    // Nothing written: the words were never added, only would have been.
    out << (tally.nothingWritten ? "list        would add" : "list            added")
        << "  present  repeated  bad chars     cut\n";
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        const LengthTally& count = tally.byLength[length];
        if (!count.touched()) continue;
        // The widths follow the heading: 13 + 8 = 21 characters, the length of both "list
        // added" and "list        would add", then 9, 10, 11 and 8 for the columns after it.
        out << std::left << std::setw(13) << wordlist::listFileName(length) << std::right << std::setw(8)
            << count.added << std::setw(9) << count.present << std::setw(10) << count.repeated
            << std::setw(11) << count.badCharacter << std::setw(8) << count.cut;
        if (count.unreadable) out << "  (unreadable, left unchanged)";
        if (count.busy) out << "  (in use, left unchanged)";
        if (count.lockFailed) out << "  (not locked, left unchanged)";
        if (count.saveFailed) out << "  (not saved, left unchanged)";
        out << '\n';
    }
    out << "lines read: " << tally.lines << " (" << tally.blankLines << " blank)\n";
    out << "rejected: " << tally.tooShort << " shorter than " << wordlist::kMinWordLength << " letters, "
        << tally.tooLong << " longer than " << wordlist::kMaxWordLength << " letters\n";
    if (tally.overlongLines > 0) {
        out << "rejected: " << countOf(tally.overlongLines, "line") << " longer than " << kLongestLine << " bytes\n";
    }
    if (options.minScore) {
        out << "skipped: " << tally.belowScore << " scored below " << *options.minScore << ", "
            << tally.withoutScore << " without a score\n";
    }
    // Printed when any of these filters differs from its default, with all three counts, zeros
    // included.
    if (options.skipProper || options.skipPossessive || options.shortest != wordlist::kMinWordLength ||
        options.longest != wordlist::kMaxWordLength) {
        out << "skipped: " << tally.properNouns << " proper nouns, " << tally.possessives << " possessives, "
            << tally.outsideLengths << " outside lengths " << options.shortest << "-" << options.longest << '\n';
    }
    if (options.fold == FoldMode::ascii) {
        out << "left out: " << tally.noPlainForm << " with a letter that has no A-Z form\n";
    }
    if (options.exclude != nullptr) {
        size_t excluded = 0;
        std::string perList;
        for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
            const size_t n = tally.byLength[length].excluded;
            if (n == 0) continue;
            excluded += n;
            // The first list opens the bracket and the later ones add a comma; the bracket is
            // closed below, and only if a list was named.
            perList += (perList.empty() ? " (" : ", ") + wordlist::listFileName(length) + " " + std::to_string(n);
        }
        out << "excluded: " << countOf(excluded, "word") << (perList.empty() ? "" : perList + ")") << '\n';
    }
    if (options.best) {
        size_t leftOut = 0;
        for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
            const LengthTally& count = tally.byLength[length];
            if (count.cut == 0) continue;
            leftOut += count.cut;
            // Under --replace the words the list held and keeps are chosen too.
            const size_t kept = count.added + (options.replace ? count.present : 0);
            out << "best: " << wordlist::listFileName(length) << " kept " << kept << ", left out "
                << count.cut << " lower-scored; lowest score kept: ";
            // Has to be tested first: when nothing was kept, chooseBest set no lowestKept to
            // print.
            if (kept == 0) {
                out << "none kept";
            } else if (count.lowestKept == kUnscored) {
                out << "unscored";
            } else {
                out << count.lowestKept;
            }
            out << '\n';
        }
        out << "best: " << leftOut << " lower-scored words left out in all\n";
    }
    if (options.replace) {
        size_t lost = 0;
        for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
            const LengthTally& count = tally.byLength[length];
            // An unreadable list was marked as replaced when it was reached, but save never worked
            // out its counts.
            if (!count.replaced || count.unreadable) continue;
            lost += count.lost;
            out << "replaced: " << wordlist::listFileName(length) << " holds " << countOf(count.wordsAfter, "word")
                << (tally.nothingWritten ? " and would lose " : " and lost ") << count.lost << '\n';
        }
        out << "replaced: " << countOf(lost, "word") << (tally.nothingWritten ? " would be lost" : " lost")
            << " in all; lists of other lengths untouched\n";
    }
}

}  // namespace lists
