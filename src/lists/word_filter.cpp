/*
 * Collects unwanted words and patterns and tells whether a record matches one of them. addLine
 * sends an entry to addPattern or, once decoded and folded, to addWord. matches looks in the one
 * set of byLength_ that fits the record's size and only then tries the patterns in turn.
 */
#include "lists/word_filter.h"

#include "lists/entry_line.h"
#include "lists/pattern_argument.h"
#include "lists/text_line.h"

namespace lists {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

void WordFilter::addLine(std::string_view line) {
    // Counted before the early returns, so that blank lines and bad patterns keep the numbers in
    // the messages right.
    ++line_;
    const std::string_view entry = trimmed(splitEntryLine(line).word);
    if (entry.empty()) return;
    if (looksLikePattern(entry)) {
        std::string problem;
        if (!addPattern(std::string(entry), problem)) {
            problems_.push_back(file_ + ":" + std::to_string(line_) + ": bad pattern '" + shownArgument(entry) +
                                "': " + problem);
        }
        return;
    }
    decodeLine(entry, characters_);
    // A word no list can hold can match nothing: nothing to keep.
    if (foldEntryWord(characters_, folded_, fold_).verdict == FoldVerdict::accepted) addWord(folded_);
}

bool WordFilter::addPattern(const std::string& argument, std::string& problem) {
    std::optional<wordlist::Pattern> pattern = parsePatternArgument(argument, problem);
    if (!pattern) return false;
    patterns_.push_back(std::move(*pattern));
    return true;
}

void WordFilter::addWord(std::string_view word) {
    // The upper limit also keeps the index below inside byLength_, whose last set is the one for
    // kMaxWordLength.
    if (word.size() < wordlist::kMinWordLength || word.size() > wordlist::kMaxWordLength) return;
    // emplace reports false for a duplicate, so words_ counts distinct words.
    if (byLength_[word.size()].emplace(word).second) ++words_;
}

bool WordFilter::matches(std::string_view record) const {
    if (record.size() > wordlist::kMaxWordLength) return false;
    const auto& words = byLength_[record.size()];
    if (!words.empty()) {
        // key_ is scratch space written by a const method, so two threads must not call matches on
        // one filter at the same time.
        key_.assign(record);
        if (words.count(key_) > 0) return true;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.data());
    for (const wordlist::Pattern& pattern : patterns_) {
        if (pattern.fits(bytes, static_cast<int>(record.size()))) return true;
    }
    return false;
}

bool WordFilter::reaches(size_t length) const {
    if (length > wordlist::kMaxWordLength) return false;
    if (!byLength_[length].empty()) return true;
    for (const wordlist::Pattern& pattern : patterns_) {
        if (pattern.canFit(static_cast<int>(length))) return true;
    }
    return false;
}

}  // namespace lists
