#include "lists/list_import.h"

#include <algorithm>
#include <iomanip>

#include "platform/dos_error.h"
#include "wordlist/list_file.h"
#include "wordlist/safe_save.h"

namespace lists {
namespace {

std::string describeSaveFailure(const wordlist::SaveOutcome& outcome) {
    if (outcome.noSideCopy) {
        return "has other hard links, and no side copy can be made beside it (" +
               wordlist::describeError(outcome.error) + ")";
    }
    if (outcome.error != 0) {
        return (outcome.createError == 0 ? "write failed: " : "cannot be created: ") + wordlist::describeError(outcome.error);
    }
    switch (outcome.createError) {
        case 0: return "write failed";
        case platform::kDosFileNotFound:
        case platform::kDosPathNotFound: return "directory not found";
        case platform::kDosTooManyOpenFiles: return "too many open files";
        case platform::kDosAccessDenied: return "access denied";
        default: return "cannot be created";
    }
}

}  // namespace

namespace {

LineRules rulesOf(const ImportOptions& options) {
    LineRules rules;
    rules.minScore = options.minScore;
    rules.fold = options.fold;
    rules.skipProper = options.skipProper;
    rules.skipPossessive = options.skipPossessive;
    rules.shortest = options.shortest;
    rules.longest = options.longest;
    return rules;
}

}  // namespace

ListImport::ListImport(ImportOptions options) : options_(std::move(options)), parser_(rulesOf(options_)) {}

ListImport::Target& ListImport::targetFor(size_t length) {
    Target& target = targets_[length];
    if (target.loaded) return target;
    target.loaded = true;
    const std::string path = wordlist::listPath(options_.directory, length);
    // Taken before the list is read: a writer that came between the read and
    // the write would lose its words. A lock that cannot be taken guards
    // nothing, so it counts as another program's.
    const wordlist::ListLock::Result locked = target.lock.take(path);
    target.busy = locked != wordlist::ListLock::Result::taken;
    if (locked == wordlist::ListLock::Result::unlockable) target.lockProblem = target.lock.describeError();
    target.linkedPath = wordlist::linkedPath(path);
    // Told now, before any list is written: such a list would not be saved.
    target.noSideCopy = wordlist::sideCopyBlocked(path);
    // Only the lock's holder finishes an interrupted save.
    wordlist::ListFile file = wordlist::readList(path, target.busy ? wordlist::TakeUp::leave : wordlist::TakeUp::finish);
    if (!file.notice.empty()) notices_.push_back(file.notice);
    if (file.exists && !file.readable()) {
        target.unreadable = true;
        problems_.push_back(wordlist::displayPath(options_.directory, length) + ": " +
                            wordlist::describeListProblem(file) + "; left unchanged");
        return target;
    }
    target.words = file.bytes.size() / length;
    target.droppedPartial = file.size % length;
    // A trailing partial record is no word, and appending after it would
    // shift every new record; the editor drops it at saving too.
    file.bytes.resize(target.words * length);
    target.bytes = std::move(file.bytes);
    target.known = RecordSet(length);
    for (size_t i = 0; i < target.words; ++i) {
        target.known.insert(std::string_view(target.bytes).substr(i * length, length));
    }
    target.knownFromList = target.known.size();
    return target;
}

void ListImport::addWord(std::string_view word, const std::optional<long long>& score) {
    const size_t length = word.size();
    LengthTally& count = tally_.byLength[length];
    Target& target = targetFor(length);
    if (target.unreadable) {
        count.unreadable = true;
        return;
    }
    // A word first met in the input, whether added or cut, is a repeat when met again.
    const RecordSet::Insertion met = target.known.insert(word);
    if (!met.inserted) {
        if (met.index < target.knownFromList) {
            ++count.present;
            return;
        }
        ++count.repeated;
        if (options_.best && score) {
            long long& kept = target.scores[met.index - target.knownFromList];
            kept = std::max(kept, *score);
        }
        return;
    }
    if (options_.best) {
        // Chosen once the whole input is in.
        target.scores.push_back(score.value_or(kUnscored));
        return;
    }
    if (target.words >= wordlist::wordLimitOf(length)) {
        ++count.cut;
        return;
    }
    target.bytes += word;
    ++target.words;
    ++count.added;
}

void ListImport::addLine(std::string_view line) {
    ++tally_.lines;
    const ParsedLine parsed = parser_.parse(line);
    switch (parsed.verdict) {
        case LineVerdict::blank: ++tally_.blankLines; return;
        case LineVerdict::withoutScore: ++tally_.withoutScore; return;
        case LineVerdict::belowScore: ++tally_.belowScore; return;
        case LineVerdict::tooShort: ++tally_.tooShort; return;
        case LineVerdict::tooLong: ++tally_.tooLong; return;
        case LineVerdict::badCharacter: ++tally_.byLength[parsed.length].badCharacter; return;
        case LineVerdict::noPlainForm: ++tally_.noPlainForm; return;
        case LineVerdict::properNoun: ++tally_.properNouns; return;
        case LineVerdict::possessive: ++tally_.possessives; return;
        case LineVerdict::outsideLengths: ++tally_.outsideLengths; return;
        case LineVerdict::accepted: addWord(parsed.word, parsed.score); return;
    }
}

void ListImport::addOverlongLine() {
    ++tally_.lines;
    ++tally_.overlongLines;
}

void ListImport::addText(std::string_view text) {
    LineSplitter splitter(*this);
    splitter.add(text);
    splitter.finish();
}

void ListImport::chooseBest(size_t length) {
    Target& target = targets_[length];
    LengthTally& count = tally_.byLength[length];
    const size_t limit = wordlist::wordLimitOf(length);
    const size_t room = target.words >= limit ? 0 : limit - target.words;
    const size_t arrivals = target.scores.size();
    std::vector<uint32_t> order(arrivals);
    for (size_t i = 0; i < arrivals; ++i) order[i] = static_cast<uint32_t>(i);
    if (arrivals > room) {
        // Highest score first, ties in input order; the kept ones then go in input order.
        const auto better = [&](uint32_t a, uint32_t b) {
            return target.scores[a] != target.scores[b] ? target.scores[a] > target.scores[b] : a < b;
        };
        std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(room), order.end(), better);
        order.resize(room);
        if (!order.empty()) count.lowestKept = target.scores[*std::min_element(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return better(b, a); })];
        std::sort(order.begin(), order.end());
        count.cut = arrivals - room;
    }
    for (const uint32_t i : order) target.bytes.append(target.known.record(target.knownFromList + i));
    target.words += order.size();
    count.added = order.size();
}

void ListImport::tellNotices(std::ostream& err) {
    for (const std::string& notice : notices_) err << "gridfill-lists: " << notice << '\n';
    notices_.clear();
}

bool ListImport::save(std::ostream& err) {
    if (options_.best && !chosen_) {
        chosen_ = true;
        for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
            if (targets_[length].loaded && !targets_[length].unreadable) chooseBest(length);
        }
    }
    tellNotices(err);
    bool allSaved = problems_.empty();
    for (const std::string& problem : problems_) err << "gridfill-lists: " << problem << '\n';
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        const Target& target = targets_[length];
        LengthTally& count = tally_.byLength[length];
        if (count.added == 0) continue;
        const std::string shown = wordlist::displayPath(options_.directory, length);
        if (target.busy && !target.lockProblem.empty()) {
            count.lockFailed = true;
            err << "gridfill-lists: " << shown << ": its lock cannot be taken (" << target.lockProblem
                << "), so another program may be writing it; left unchanged\n";
            allSaved = false;
        } else if (target.busy) {
            count.busy = true;
            err << "gridfill-lists: " << shown << ": in use by another program (the editor or another import); left unchanged\n";
            allSaved = false;
        } else if (target.noSideCopy != 0) {
            count.saveFailed = true;
            err << "gridfill-lists: " << shown << ": has other hard links, and no side copy can be made beside it ("
                << wordlist::describeError(target.noSideCopy) << "); left unchanged\n";
            allSaved = false;
        }
    }
    // What stops one list stops them all: the import is then not half done.
    const bool writeNothing = !allSaved;
    if (writeNothing) err << "gridfill-lists: no list was written\n";
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        const Target& target = targets_[length];
        LengthTally& count = tally_.byLength[length];
        const std::string shown = wordlist::displayPath(options_.directory, length);
        if (target.unreadable) continue;
        if (count.cut > 0) {
            err << "gridfill-lists: " << shown << ": full at " << wordlist::wordLimitOf(length) << " words ("
                << wordlist::kListByteLimit << " bytes); " << count.cut
                << (options_.best ? " lower-scored words left out\n" : " words not added\n");
        }
        if (count.added == 0) continue;
        if (writeNothing) {
            if (!count.busy && !count.lockFailed) count.saveFailed = true;
            continue;
        }
        if (target.droppedPartial > 0) {
            err << "gridfill-lists: " << shown << ": trailing partial record of "
                << target.droppedPartial << " bytes dropped\n";
        }
        // A link that replaced the list since it was read is replaced in
        // turn, never followed to another file.
        wordlist::SaveOptions saveOptions;
        saveOptions.linksLedTo = target.linkedPath;
        const wordlist::SaveOutcome outcome = wordlist::replaceFile(
            wordlist::listPath(options_.directory, length), target.bytes.data(), target.bytes.size(), saveOptions);
        if (!outcome.ok()) {
            err << "gridfill-lists: " << shown << ": " << describeSaveFailure(outcome)
                << "; left unchanged\n";
            count.saveFailed = true;
            allSaved = false;
        } else if (outcome.modeError != 0) {
            err << "gridfill-lists: " << shown << ": saved, but its mode could not be kept ("
                << wordlist::describeError(outcome.modeError) << "); it is now 0600\n";
        }
    }
    return allSaved;
}

void writeImportReport(const ImportTally& tally, const ImportOptions& options, std::ostream& out) {
    out << "list            added  present  repeated  bad chars     cut\n";
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        const LengthTally& count = tally.byLength[length];
        if (!count.touched()) continue;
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
        out << "rejected: " << tally.overlongLines << " lines longer than " << kLongestLine << " bytes\n";
    }
    if (options.minScore) {
        out << "skipped: " << tally.belowScore << " scored below " << *options.minScore << ", "
            << tally.withoutScore << " without a score\n";
    }
    if (options.skipProper || options.skipPossessive || options.shortest != wordlist::kMinWordLength ||
        options.longest != wordlist::kMaxWordLength) {
        out << "skipped: " << tally.properNouns << " proper nouns, " << tally.possessives << " possessives, "
            << tally.outsideLengths << " outside lengths " << options.shortest << "-" << options.longest << '\n';
    }
    if (options.fold == FoldMode::ascii) {
        out << "left out: " << tally.noPlainForm << " with a letter that has no A-Z form\n";
    }
    if (options.best) {
        size_t leftOut = 0;
        for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
            const LengthTally& count = tally.byLength[length];
            if (count.cut == 0) continue;
            leftOut += count.cut;
            out << "best: " << wordlist::listFileName(length) << " kept " << count.added << ", left out "
                << count.cut << " lower-scored; lowest score kept: ";
            if (count.added == 0) {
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
}

}  // namespace lists
