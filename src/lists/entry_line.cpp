/*
 * Cuts a line of a text word list into word and score, and reads the score as a number.
 * splitEntryLine stops at the first separator, so its score view still holds any later fields;
 * parseEntryScore cuts those off before parseScore reads the rest. The views point into the
 * caller's line, which must outlive the EntryLine.
 */
#include "lists/entry_line.h"

#include <charconv>

namespace lists {
namespace {

std::string_view trimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

EntryLine splitEntryLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    EntryLine entry;
    // A plain loop: find_first_of runs a memchr over the set for every byte.
    size_t separator = 0;
    while (separator < line.size() && line[separator] != ';' && line[separator] != '\t' &&
           line[separator] != ',') {
        ++separator;
    }
    if (separator == line.size()) {
        entry.word = line;
        return entry;
    }
    entry.word = line.substr(0, separator);
    entry.score = line.substr(separator + 1);
    entry.hasScore = true;
    return entry;
}

std::optional<long long> parseScore(std::string_view text) {
    text = trimBlanks(text);
    // from_chars takes a minus sign but no plus, so a plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // `stop` short of the end means trailing text, as in 50x; a number too large for long long
    // sets `error`.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<long long> parseEntryScore(const EntryLine& entry) {
    if (!entry.hasScore) return std::nullopt;
    std::string_view field = entry.score;
    size_t end = 0;
    while (end < field.size() && field[end] != ';' && field[end] != '\t' && field[end] != ',') ++end;
    return parseScore(field.substr(0, end));
}

}  // namespace lists
