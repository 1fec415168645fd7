/*
 * Judges a line in stages: its score, its raw bytes, its decoded characters, then its folded
 * letters. The first test that fails gives the verdict, except that the length limits at the end
 * can replace a bad character or a missing plain form. parse decodes into characters_ and folds
 * into word_, buffers it reuses from line to line, so the word it hands back is overwritten by the
 * next call.
 */
#include "lists/import_line.h"

#include "lists/entry_line.h"
#include "lists/text_line.h"

namespace lists {
namespace {

bool isBlankLine(std::string_view line) {
    for (const char c : line) {
        if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
}

bool isUpperCase(char32_t c) {
    // 0xD7, the multiplication sign, lies inside the Latin-1 range of capitals and is no letter.
    return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9);
}

bool isLowerCase(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9);
}

}  // namespace

bool isProperNoun(std::u32string_view characters) {
    bool first = true;
    bool lowerAfter = false;
    for (const char32_t c : characters) {
        // A dropped character ahead of the word does not count as its first letter.
        if (isDroppedCharacter(c)) continue;
        if (first) {
            if (!isUpperCase(c)) return false;
            first = false;
            continue;
        }
        if (isUpperCase(c)) return false;
        lowerAfter = lowerAfter || isLowerCase(c);
    }
    // A capital alone is no name: at least one lower-case letter has to follow.
    return lowerAfter;
}

bool isPossessive(std::string_view word) {
    while (!word.empty() && (word.back() == ' ' || word.back() == '\t' || word.back() == '\r')) word.remove_suffix(1);
    if (word.empty() || (word.back() != 's' && word.back() != 'S')) return false;
    word.remove_suffix(1);
    return word.ends_with('\'') || word.ends_with("\u2019");
}

ParsedLine ImportLineParser::parse(std::string_view line) {
    ParsedLine parsed;
    if (isBlankLine(line)) return parsed;
    const EntryLine entry = splitEntryLine(line);
    parsed.score = parseEntryScore(entry);
    if (rules_.minScore) {
        if (!parsed.score) {
            parsed.verdict = LineVerdict::withoutScore;
            return parsed;
        }
        if (*parsed.score < *rules_.minScore) {
            parsed.verdict = LineVerdict::belowScore;
            return parsed;
        }
    }
    if (rules_.skipPossessive && isPossessive(entry.word)) {
        parsed.verdict = LineVerdict::possessive;
        return parsed;
    }
    decodeLine(entry.word, characters_);
    if (rules_.skipProper && isProperNoun(characters_)) {
        parsed.verdict = LineVerdict::properNoun;
        return parsed;
    }
    const FoldResult folded = foldEntryWord(characters_, word_, rules_.fold);
    // Kept for refused words too, as the length test below needs it.
    parsed.length = folded.length;
    switch (folded.verdict) {
        // These two return at once, so the length test below cannot rename them.
        case FoldVerdict::tooShort: parsed.verdict = LineVerdict::tooShort; return parsed;
        case FoldVerdict::tooLong: parsed.verdict = LineVerdict::tooLong; return parsed;
        case FoldVerdict::badCharacter: parsed.verdict = LineVerdict::badCharacter; break;
        case FoldVerdict::noPlainForm: parsed.verdict = LineVerdict::noPlainForm; break;
        case FoldVerdict::accepted:
            parsed.verdict = LineVerdict::accepted;
            parsed.word = word_;
            break;
    }
    // The lengths asked for come first: an entry of a length not wanted is
    // left out for that, whatever it holds.
    if (parsed.length < rules_.shortest || parsed.length > rules_.longest) {
        parsed.verdict = LineVerdict::outsideLengths;
        // Takes back the view set on acceptance, so that a word comes only with the accepted
        // verdict.
        parsed.word = {};
    }
    return parsed;
}

}  // namespace lists
