#include "lists/list_import.h"

#include <iomanip>

#include "platform/dos_error.h"
#include "wordlist/list_file.h"
#include "wordlist/safe_save.h"

namespace lists {
namespace {

std::string describeSaveFailure(const wordlist::SaveOutcome& outcome) {
    switch (outcome.createError) {
        case 0: return "write failed (disk full?)";
        case platform::kDosFileNotFound:
        case platform::kDosPathNotFound: return "directory not found";
        case platform::kDosTooManyOpenFiles: return "too many open files";
        case platform::kDosAccessDenied: return "access denied";
        default: return "cannot be created";
    }
}

}  // namespace

ListImport::ListImport(ImportOptions options)
    : options_(std::move(options)), parser_(LineRules{options_.minScore, options_.fold}) {}

ListImport::Target& ListImport::targetFor(size_t length) {
    Target& target = targets_[length];
    if (target.loaded) return target;
    target.loaded = true;
    const std::string path = wordlist::listPath(options_.directory, length);
    // Taken before the list is read: a writer that came between the read and
    // the write would lose its words. Without a lock file (a read-only
    // directory) the list cannot be written either, and the save says so.
    target.busy = target.lock.take(path) == wordlist::ListLock::Result::held;
    wordlist::ListFile file = wordlist::readListFile(path);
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

void ListImport::addWord(std::string_view word) {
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
        ++(met.index < target.knownFromList ? count.present : count.repeated);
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
        case LineVerdict::accepted: addWord(parsed.word); return;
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

bool ListImport::save(std::ostream& err) {
    bool allSaved = problems_.empty();
    for (const std::string& problem : problems_) err << "gridfill-lists: " << problem << '\n';
    for (size_t length = kShortestWord; length <= kLongestWord; ++length) {
        const Target& target = targets_[length];
        LengthTally& count = tally_.byLength[length];
        if (target.busy && count.added > 0) {
            count.busy = true;
            err << "gridfill-lists: " << wordlist::displayPath(options_.directory, length)
                << ": in use by another program (the editor or another import); left unchanged\n";
            allSaved = false;
        }
    }
    // What stops one list stops them all: the import is then not half done.
    const bool writeNothing = !allSaved;
    if (writeNothing) err << "gridfill-lists: no list was written\n";
    for (size_t length = kShortestWord; length <= kLongestWord; ++length) {
        const Target& target = targets_[length];
        LengthTally& count = tally_.byLength[length];
        const std::string shown = wordlist::displayPath(options_.directory, length);
        if (target.unreadable) continue;
        if (count.cut > 0) {
            err << "gridfill-lists: " << shown << ": full at " << wordlist::wordLimitOf(length) << " words ("
                << wordlist::kListByteLimit << " bytes); " << count.cut << " words not added\n";
        }
        if (count.added == 0) continue;
        if (writeNothing) {
            if (!count.busy) count.saveFailed = true;
            continue;
        }
        if (target.droppedPartial > 0) {
            err << "gridfill-lists: " << shown << ": trailing partial record of "
                << target.droppedPartial << " bytes dropped\n";
        }
        const wordlist::SaveOutcome outcome =
            wordlist::replaceFile(wordlist::listPath(options_.directory, length), target.bytes.data(),
                                  target.bytes.size());
        if (!outcome.ok()) {
            err << "gridfill-lists: " << shown << ": " << describeSaveFailure(outcome)
                << "; left unchanged\n";
            count.saveFailed = true;
            allSaved = false;
        }
    }
    return allSaved;
}

void writeImportReport(const ImportTally& tally, const ImportOptions& options, std::ostream& out) {
    out << "list            added  present  repeated  bad chars     cut\n";
    for (size_t length = kShortestWord; length <= kLongestWord; ++length) {
        const LengthTally& count = tally.byLength[length];
        if (!count.touched()) continue;
        out << std::left << std::setw(13) << wordlist::listFileName(length) << std::right << std::setw(8)
            << count.added << std::setw(9) << count.present << std::setw(10) << count.repeated
            << std::setw(11) << count.badCharacter << std::setw(8) << count.cut;
        if (count.unreadable) out << "  (unreadable, left unchanged)";
        if (count.busy) out << "  (in use, left unchanged)";
        if (count.saveFailed) out << "  (not saved, left unchanged)";
        out << '\n';
    }
    out << "lines read: " << tally.lines << " (" << tally.blankLines << " blank)\n";
    out << "rejected: " << tally.tooShort << " shorter than " << kShortestWord << " letters, "
        << tally.tooLong << " longer than " << kLongestWord << " letters\n";
    if (tally.overlongLines > 0) {
        out << "rejected: " << tally.overlongLines << " lines longer than " << kLongestLine << " bytes\n";
    }
    if (options.minScore) {
        out << "skipped: " << tally.belowScore << " scored below " << *options.minScore << ", "
            << tally.withoutScore << " without a score\n";
    }
}

}  // namespace lists
