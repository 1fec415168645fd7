/*
 * Builds a query from a word pattern or a regular expression and runs it over the records of one
 * list. Either kind ends up in `matcher_`, and with `ascii_` set it is held against each word's
 * plain A to Z form instead of the word itself. canFit is a cheap test by length that may say yes
 * where nothing fits; fitting does the search and gives record numbers counted from 1 in the list
 * searched.
 */
#include "lists/find_query.h"

#include <algorithm>
#include <map>

#include "lists/pattern_argument.h"
#include "wordlist/ascii_fold.h"
#include "wordlist/characters.h"
#include "cp437/cp437.h"
#include "wordlist/limits.h"
#include "wordlist/list_file.h"

namespace lists {
namespace {

// Under --ascii the pattern's own letters are taken in their plain forms
// too, so that écrit asks what ecrit asks.
std::string plainPattern(const std::string& bytes) {
    std::string plain;
    for (const char byte : bytes) {
        const auto code = static_cast<uint8_t>(byte);
        // ASCII bytes pass unchanged, so the pattern's signs keep their meaning. A byte with no
        // plain form is kept as it is.
        const std::optional<uint8_t> letter = code >= 0x80 ? wordlist::foldTypedLetter(code) : std::nullopt;
        const std::string_view form = letter ? wordlist::asciiFormOf(*letter) : std::string_view();
        if (form.empty()) {
            plain.push_back(byte);
        } else {
            plain.append(form);
        }
    }
    return plain;
}

// A plain form is never shorter than its word, and at most twice as long
// (Æ gives AE, ß SS).
constexpr size_t kLongestPlainPerLetter = 2;

void appendUtf8Word(std::string& out, const uint8_t* record, size_t length) {
    for (size_t k = 0; k < length; ++k) {
        if (record[k] < 0x80) {
            out.push_back(static_cast<char>(record[k]));
        } else {
            cp437::appendUtf8(out, cp437::toUnicode(record[k]));
        }
    }
}

}  // namespace

std::optional<FindQuery> FindQuery::pattern(const std::string& argument, bool ascii, std::string& problem) {
    std::string bytes;
    if (!argumentToCp437(argument, bytes, problem)) return std::nullopt;
    wordlist::PatternParse parsed = wordlist::parsePattern(ascii ? plainPattern(bytes) : bytes);
    if (!parsed.pattern) {
        // The parser's message is in CP437, while the caller prints UTF-8.
        problem = cp437::toUtf8(parsed.error);
        return std::nullopt;
    }
    return FindQuery(std::move(*parsed.pattern), ascii);
}

std::optional<FindQuery> FindQuery::regex(const std::string& expression, bool ascii, std::string& problem) {
    std::optional<wordlist::WordRegex> compiled = wordlist::WordRegex::compile(expression, problem);
    if (!compiled) return std::nullopt;
    return FindQuery(std::move(*compiled), ascii);
}

bool FindQuery::canFit(size_t length) const {
    // With --ascii a five-letter word may have a plain form of 5 to 10 letters, so a pattern is
    // tried at each of those lengths.
    const size_t longest = ascii_ ? kLongestPlainPerLetter * length : length;
    if (const auto* pattern = std::get_if<wordlist::Pattern>(&matcher_)) {
        for (size_t plain = length; plain <= longest; ++plain) {
            if (pattern->canFit(static_cast<int>(plain))) return true;
        }
        return false;
    }
    // Nothing bounds a match from above here, so a true answer promises no fit.
    return std::get<wordlist::WordRegex>(matcher_).shortest() <= longest;
}

// Sorts the plain forms into groups by length, since the scan needs records of one width. In a
// five-letter list, GROßE as record 3 becomes GROSSE and joins the group of length 6, where `from`
// leads back to 3. A word without a plain form is passed over.
std::vector<uint32_t> FindQuery::patternOnPlainForms(const wordlist::Pattern& pattern, const uint8_t* store,
                                                     size_t length, uint32_t records) const {
    // The plain forms of one length end to end, as a list of that length,
    // so that the scan engine runs over them; `from` the record each came from.
    struct PlainStore {
        std::string bytes;
        std::vector<uint32_t> from;
    };
    std::map<size_t, PlainStore> byLength;
    std::string plain;
    for (uint32_t record = 1; record <= records; ++record) {
        const auto* word = reinterpret_cast<const char*>(store + (record - 1) * length);
        if (!wordlist::foldToAscii(std::string_view(word, length), plain)) continue;
        if (!pattern.canFit(static_cast<int>(plain.size()))) continue;
        PlainStore& group = byLength[plain.size()];
        group.bytes += plain;
        group.from.push_back(record);
    }
    std::vector<uint32_t> found;
    for (const auto& [plainLength, group] : byLength) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(group.bytes.data());
        const auto count = static_cast<uint32_t>(group.from.size());
        for (const uint32_t i : wordlist::fittingRecords(bytes, static_cast<int>(plainLength), count, pattern)) {
            // Results count from 1 within the group, `from` from 0.
            found.push_back(group.from[i - 1]);
        }
    }
    // The groups come in order of plain length, so the record numbers are mixed; findPatterns
    // merges with set_union, which needs them ascending.
    std::sort(found.begin(), found.end());
    return found;
}

// Adds to `gaveUp` without resetting it, so the caller can sum over lists and queries.
std::vector<uint32_t> FindQuery::fitting(const uint8_t* store, size_t length, uint32_t records,
                                         size_t& gaveUp) const {
    if (const auto* pattern = std::get_if<wordlist::Pattern>(&matcher_)) {
        if (ascii_) return patternOnPlainForms(*pattern, store, length, records);
        return wordlist::fittingRecords(store, static_cast<int>(length), records, *pattern);
    }
    const wordlist::WordRegex& regex = std::get<wordlist::WordRegex>(matcher_);
    std::vector<uint32_t> found;
    std::string text;
    for (uint32_t record = 1; record <= records; ++record) {
        const uint8_t* word = store + (record - 1) * length;
        // As for a pattern, a record with a blank or a byte no word holds is no word.
        if (!wordlist::isAcceptedRecord(std::string_view(reinterpret_cast<const char*>(word), length))) continue;
        if (ascii_) {
            if (!wordlist::foldToAscii(std::string_view(reinterpret_cast<const char*>(word), length), text)) continue;
        } else {
            // The buffer is reused, and appendUtf8Word only adds to it.
            text.clear();
            appendUtf8Word(text, word, length);
        }
        switch (regex.match(text)) {
            case wordlist::WordRegex::Result::fits: found.push_back(record); break;
            case wordlist::WordRegex::Result::fails: break;
            // A match given up is neither a fit nor a miss, so it is counted apart.
            case wordlist::WordRegex::Result::tooHard: ++gaveUp; break;
        }
    }
    return found;
}

}  // namespace lists
