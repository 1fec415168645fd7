#include "lists/list_export.h"

#include <sys/stat.h>

#include <cerrno>

#include "wordlist/ascii_fold.h"
#include "wordlist/cp437.h"
#include "lists/entry_fold.h"
#include "wordlist/list_file.h"

namespace lists {

std::vector<size_t> presentLengths(const std::string& directory) {
    std::vector<size_t> lengths;
    for (size_t length = kShortestWord; length <= kLongestWord; ++length) {
        struct stat st {};
        if (stat(wordlist::listPath(directory, length).c_str(), &st) == 0) lengths.push_back(length);
    }
    return lengths;
}

void exportListBytes(std::string_view bytes, size_t length, const std::string& shownName,
                     const ExportOptions& options, std::ostream& out, std::ostream& err) {
    const size_t records = bytes.size() / length;
    std::string line;
    std::string plain;
    size_t withoutPlainForm = 0;
    size_t unscored = 0;
    for (size_t i = 0; i < records; ++i) {
        const std::string_view record = bytes.substr(i * length, length);
        if (!wordlist::isAcceptedRecord(record)) {
            err << "gridfill-lists: " << shownName << ": record " << i + 1
                << " holds characters a word cannot hold; skipped\n";
            continue;
        }
        std::optional<long long> score = options.score;
        if (options.scores != nullptr) {
            if (const std::optional<long long> found = options.scores->scoreOf(record)) {
                score = found;
            } else if (options.onlyScored) {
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
            shown = plain;
        }
        line.clear();
        for (const char byte : shown) {
            wordlist::cp437::appendUtf8(line, wordlist::cp437::toUnicode(static_cast<uint8_t>(byte)));
        }
        if (score) {
            line += ';';
            line += std::to_string(*score);
        }
        line += '\n';
        out << line;
    }
    if (withoutPlainForm > 0) {
        err << "gridfill-lists: " << shownName << ": " << withoutPlainForm
            << " words with a letter that has no A-Z form left out\n";
    }
    if (unscored > 0) {
        err << "gridfill-lists: " << shownName << ": " << unscored << " words without a score left out\n";
    }
    if (const size_t partial = bytes.size() % length; partial > 0) {
        err << "gridfill-lists: " << shownName << ": trailing partial record of " << partial
            << " bytes ignored\n";
    }
}

bool exportLists(const ExportOptions& options, std::ostream& out, std::ostream& err) {
    const std::vector<size_t> lengths =
        options.lengths.empty() ? presentLengths(options.directory) : options.lengths;
    bool allRead = true;
    for (const size_t length : lengths) {
        const std::string shown = wordlist::displayPath(options.directory, length);
        // Only reads: an interrupted save is left to the next writer.
        const wordlist::ListFile file =
            wordlist::readList(wordlist::listPath(options.directory, length), wordlist::TakeUp::leave);
        if (!file.notice.empty()) err << "gridfill-lists: " << file.notice << '\n';
        if (!file.readable()) {
            err << "gridfill-lists: " << shown << ": "
                << wordlist::describeListProblem(file) << '\n';
            allRead = false;
            continue;
        }
        std::string_view bytes = file.bytes;
        if (file.size > bytes.size()) {
            // As much as the editor loads, in whole records.
            bytes.remove_suffix(bytes.size() % length);
            err << "gridfill-lists: " << shown << ": " << file.size << " bytes; only the first "
                << bytes.size() / length << " words are written, as many as the editor loads\n";
        }
        exportListBytes(bytes, length, shown, options, out, err);
    }
    out.flush();
    return allRead && static_cast<bool>(out);
}

}  // namespace lists
