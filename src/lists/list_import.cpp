#include "lists/list_import.h"

#include <iomanip>

#include "lists/entry_line.h"
#include "wordlist/list_file.h"
#include "lists/text_line.h"
#include "platform/dos_error.h"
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

bool isBlankLine(std::string_view line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
}

}  // namespace

ListImport::ListImport(ImportOptions options) : options_(std::move(options)) {}

ListImport::Target& ListImport::targetFor(size_t length) {
    Target& target = targets_[length];
    if (target.loaded) return target;
    target.loaded = true;
    wordlist::ListFile file = wordlist::readListFile(wordlist::listPath(options_.directory, length));
    if (file.error != 0) {
        target.unreadable = true;
        problems_.push_back(wordlist::displayPath(options_.directory, length) + ": " + wordlist::describeError(file.error) +
                            "; left unchanged");
        return target;
    }
    target.words = file.bytes.size() / length;
    target.droppedPartial = file.bytes.size() % length;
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

void ListImport::addWord(const std::string& word) {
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
    if (isBlankLine(line)) {
        ++tally_.blankLines;
        return;
    }
    const EntryLine entry = splitEntryLine(line);
    if (options_.minScore) {
        const std::optional<long long> score =
            entry.hasScore ? parseScore(entry.score) : std::nullopt;
        if (!score) {
            ++tally_.withoutScore;
            return;
        }
        if (*score < *options_.minScore) {
            ++tally_.belowScore;
            return;
        }
    }
    decodeLine(entry.word, characters_);
    const FoldResult folded = foldEntryWord(characters_, word_);
    switch (folded.verdict) {
        case FoldVerdict::tooShort: ++tally_.tooShort; return;
        case FoldVerdict::tooLong: ++tally_.tooLong; return;
        case FoldVerdict::badCharacter: ++tally_.byLength[folded.length].badCharacter; return;
        case FoldVerdict::accepted: addWord(word_); return;
    }
}

void ListImport::addText(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            addLine(text);
            return;
        }
        addLine(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
}

bool ListImport::save(std::ostream& err) {
    bool allSaved = problems_.empty();
    for (const std::string& problem : problems_) err << "gridfill-lists: " << problem << '\n';
    for (size_t length = kShortestWord; length <= kLongestWord; ++length) {
        const Target& target = targets_[length];
        const LengthTally& count = tally_.byLength[length];
        const std::string shown = wordlist::displayPath(options_.directory, length);
        if (target.unreadable) continue;
        if (count.cut > 0) {
            err << "gridfill-lists: " << shown << ": full at " << wordlist::wordLimitOf(length) << " words ("
                << wordlist::kListByteLimit << " bytes); " << count.cut << " words not added\n";
        }
        if (count.added == 0) continue;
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
            tally_.byLength[length].saveFailed = true;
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
        if (count.saveFailed) out << "  (not saved, left unchanged)";
        out << '\n';
    }
    out << "lines read: " << tally.lines << " (" << tally.blankLines << " blank)\n";
    out << "rejected: " << tally.tooShort << " shorter than " << kShortestWord << " letters, "
        << tally.tooLong << " longer than " << kLongestWord << " letters\n";
    if (options.minScore) {
        out << "skipped: " << tally.belowScore << " scored below " << *options.minScore << ", "
            << tally.withoutScore << " without a score\n";
    }
}

}  // namespace lists
