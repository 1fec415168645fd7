#include "lists/score_book.h"

#include <cmath>
#include <limits>

#include "lists/entry_fold.h"
#include "lists/entry_line.h"
#include "lists/text_line.h"
#include "wordlist/characters.h"

namespace lists {
namespace {

bool isPlain(std::string_view word) {
    for (const char c : word) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

void foldRecord(std::string_view record, std::string& key) {
    key.clear();
    for (const char byte : record) {
        const std::optional<uint8_t> folded = wordlist::foldTypedLetter(static_cast<uint8_t>(byte));
        key.push_back(folded ? static_cast<char>(*folded) : byte);
    }
}

}  // namespace

long long scaleScore(long long score, long long max) {
    const long double scaled = std::round(static_cast<long double>(score) * 100.0L / static_cast<long double>(max));
    constexpr auto kHighest = static_cast<long double>(std::numeric_limits<long long>::max());
    constexpr auto kLowest = static_cast<long double>(std::numeric_limits<long long>::min());
    if (scaled >= kHighest) return std::numeric_limits<long long>::max();
    if (scaled <= kLowest) return std::numeric_limits<long long>::min();
    return static_cast<long long>(scaled);
}

ScoreBook::Book& ScoreBook::bookFor(std::string_view record, std::string& key) {
    foldRecord(record, key);
    return isPlain(record) ? byPlainForm_ : byFold_;
}

void ScoreBook::want(std::string_view record) {
    Book& book = bookFor(record, key_);
    book.try_emplace(key_);
}

void ScoreBook::wantRecords(std::string_view bytes, size_t length) {
    for (size_t i = 0; i + length <= bytes.size(); i += length) want(bytes.substr(i, length));
}

bool ScoreBook::keep(Book& book, const std::string& word, long long score) {
    const auto it = book.find(word);
    if (it == book.end()) return false;  // no list holds it: not kept, so memory stays the lists'
    Scores& scores = it->second;
    if (source_.overlay) {
        scores.overlay = score;
    } else if (!scores.best || score > *scores.best) {
        scores.best = score;
    }
    return true;
}

void ScoreBook::addLine(std::string_view line) {
    const EntryLine entry = splitEntryLine(line);
    std::optional<long long> score = parseEntryScore(entry);
    if (!score) return;
    if (source_.scaleMax) score = scaleScore(*score, *source_.scaleMax);
    // One split and one decode; the two folds work from the same characters.
    decodeLine(entry.word, characters_);
    if (foldEntryWord(characters_, folded_, FoldMode::editor).verdict != FoldVerdict::accepted) {
        // A word no list can hold may still have a plain form a list holds (Œ).
        if (foldEntryWord(characters_, plain_, FoldMode::ascii).verdict == FoldVerdict::accepted) {
            keep(byPlainForm_, plain_, *score);
        }
        return;
    }
    if (isPlain(folded_)) {
        keep(byPlainForm_, folded_, *score);
        return;
    }
    // An accented entry is its own word's where a list holds that word (TISÉ
    // beside TISE in a French list); only otherwise does it score the plain
    // form an --ascii list holds in its place.
    if (keep(byFold_, folded_, *score)) return;
    if (foldEntryWord(characters_, plain_, FoldMode::ascii).verdict == FoldVerdict::accepted) {
        keep(byPlainForm_, plain_, *score);
    }
}

std::optional<long long> ScoreBook::scoreOf(std::string_view record) const {
    foldRecord(record, key_);
    const Book& book = isPlain(record) ? byPlainForm_ : byFold_;
    const auto it = book.find(key_);
    if (it == book.end()) return std::nullopt;
    return it->second.result();
}

}  // namespace lists
