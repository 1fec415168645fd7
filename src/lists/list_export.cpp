/*
 * Turns fixed-length CP437 records into UTF-8 lines, WORD or WORD;score. exportLists reads the
 * wanted lists into memory, shows their words to the score book, loads the scores and then runs
 * exportBytes over the lists in order. Without --ascii the words go out as they are met; with it
 * they gather in one PlainForms shared by the lists and are written at the end. Words go to `out`,
 * and what was skipped or left out is told on `err`.
 */
#include "lists/list_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <unordered_map>
#include <utility>

#include "wordlist/ascii_fold.h"
#include "cp437/cp437.h"
#include "lists/entry_fold.h"
#include "wordlist/list_file.h"

namespace lists {

std::vector<size_t> presentLengths(const std::string& directory) {
    std::vector<size_t> lengths;
    for (size_t length = wordlist::kMinWordLength; length <= wordlist::kMaxWordLength; ++length) {
        struct stat st {};
        // Being there is enough; whether the list can be read is settled when exportLists reads
        // it.
        if (stat(wordlist::listPath(directory, length).c_str(), &st) == 0) lengths.push_back(length);
    }
    return lengths;
}

namespace {

// Under --ascii, the plain forms in the order first met, each written once
// with the best score among the words that fold to it.
class PlainForms {
public:
    // false for a repeat of a form met before.
    bool add(std::string_view plain, std::optional<long long> score) {
        // The size is taken before the form is appended, so it is the index the new form is about
        // to get in forms_.
        const auto [it, added] = index_.try_emplace(std::string(plain), forms_.size());
        if (added) {
            forms_.emplace_back(it->first, score);
            return true;
        }
        std::optional<long long>& kept = forms_[it->second].second;
        // Scores 40, none, 55 for one form keep 55: a missing score never replaces one, and any
        // score replaces a missing one.
        if (score && (!kept || *score > *kept)) kept = score;
        return false;
    }
    void write(std::ostream& out) const {
        std::string line;
        for (const auto& [plain, score] : forms_) {
            line = plain;
            if (score) {
                line += ';';
                line += std::to_string(*score);
            }
            line += '\n';
            out << line;
        }
    }

private:
    // Maps a form to its place in forms_, which alone holds the order of writing.
    std::unordered_map<std::string, size_t> index_;
    std::vector<std::pair<std::string, std::optional<long long>>> forms_;
};

std::string words(size_t n) { return std::to_string(n) + (n == 1 ? " word" : " words"); }

// Handles one list. Under --ascii it writes no word itself but fills `plainForms`, which the
// caller writes out afterwards.
void exportBytes(std::string_view bytes, size_t length, const std::string& shownName, const ExportOptions& options,
                 std::ostream& out, std::ostream& err, PlainForms& plainForms) {
    const size_t records = bytes.size() / length;
    std::string line;
    std::string plain;
    size_t withoutPlainForm = 0;
    size_t unscored = 0;
    size_t repeats = 0;
    for (size_t i = 0; i < records; ++i) {
        const std::string_view record = bytes.substr(i * length, length);
        if (!wordlist::isAcceptedRecord(record)) {
            err << "gridfill-lists: " << shownName << ": record " << i + 1
                << " holds characters a word cannot hold; skipped\n";
            continue;
        }
        // The fixed score is the fallback; a score from the book takes its place.
        std::optional<long long> score = options.score;
        if (options.scores != nullptr) {
            if (const std::optional<long long> found = options.scores->scoreOf(record)) {
                score = found;
            } else if (options.onlyScored) {
                // Left out even when a fixed score is set: onlyScored asks for a score from the
                // book.
                ++unscored;
                continue;
            }
        }
        std::string_view shown = record;
        if (options.ascii) {
            if (!wordlist::foldToAscii(record, plain)) {
                ++withoutPlainForm;
                continue;
            }
            // The repeat may be of a word from an earlier list, yet it is counted against this
            // one.
            if (!plainForms.add(plain, score)) ++repeats;
            continue;
        }
        line.clear();
        for (const char byte : shown) {
            // char may be signed, so without the cast a byte above 127 could reach toUnicode as a
            // negative number.
            cp437::appendUtf8(line, cp437::toUnicode(static_cast<uint8_t>(byte)));
        }
        if (score) {
            line += ';';
            line += std::to_string(*score);
        }
        line += '\n';
        out << line;
    }
    if (withoutPlainForm > 0) {
        err << "gridfill-lists: " << shownName << ": " << words(withoutPlainForm)
            << " with a letter that has no A-Z form left out\n";
    }
    if (repeats > 0) {
        err << "gridfill-lists: " << shownName << ": " << words(repeats)
            << " left out as repeats of a plain A-Z form written once\n";
    }
    if (unscored > 0) {
        err << "gridfill-lists: " << shownName << ": " << words(unscored) << " without a score left out\n";
    }
    if (const size_t partial = bytes.size() % length; partial > 0) {
        err << "gridfill-lists: " << shownName << ": trailing partial record of " << partial
            << " bytes ignored\n";
    }
}

}  // namespace

// Here repeats merge within this one list. Without --ascii nothing was added to plainForms, and
// its write puts out nothing.
void exportListBytes(std::string_view bytes, size_t length, const std::string& shownName,
                     const ExportOptions& options, std::ostream& out, std::ostream& err) {
    PlainForms plainForms;
    exportBytes(bytes, length, shownName, options, out, err, plainForms);
    plainForms.write(out);
}

bool exportLists(const ExportOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<size_t> lengths =
        options.lengths.empty() ? presentLengths(options.directory) : options.lengths;
    bool allRead = true;
    std::vector<std::pair<size_t, wordlist::ListFile>> lists;
    for (const size_t length : lengths) {
        // Only reads: an interrupted save is left to the next writer.
        wordlist::ListFile file =
            wordlist::readList(wordlist::listPath(options.directory, length), wordlist::TakeUp::leave);
        if (!file.notice.empty()) err << "gridfill-lists: " << file.notice << '\n';
        if (!file.readable()) {
            err << "gridfill-lists: " << wordlist::displayPath(options.directory, length) << ": "
                << wordlist::describeListProblem(file) << '\n';
            // The other lists are still exported; the failure shows in the result.
            allRead = false;
            continue;
        }
        lists.emplace_back(length, std::move(file));
    }
    // The score files are read once the book knows every word they may score.
    if (options.scores != nullptr) {
        // wantRecords has to see all the lists before loadScores runs. A loader that fails ends
        // the export before any word is written.
        for (const auto& [length, file] : lists) options.scores->wantRecords(file.bytes, length);
        if (options.loadScores && !options.loadScores()) return false;
    }
    // A repeat may come from another list (CÆSAR and CAESAR), so the plain
    // forms are written once every list is read.
    PlainForms plainForms;
    for (const auto& [length, file] : lists) {
        const std::string shown = wordlist::displayPath(options.directory, length);
        std::string_view bytes = file.bytes;
        // Cutting to whole records also keeps exportBytes from reporting a partial record: 10
        // bytes loaded of a 3-letter list become 9, or 3 words.
        if (file.size > bytes.size()) {
            // As much as the editor loads, in whole records.
            bytes.remove_suffix(bytes.size() % length);
            err << "gridfill-lists: " << shown << ": " << file.size << " bytes; only the first "
                << bytes.size() / length << " words are written, as many as the editor loads\n";
        }
        exportBytes(bytes, length, shown, options, out, err, plainForms);
    }
    plainForms.write(out);
    out.flush();
    // The flush comes first, so that a write that fails only then still makes the result false.
    return allRead && static_cast<bool>(out);
}

}  // namespace lists
