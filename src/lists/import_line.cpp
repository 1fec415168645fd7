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

}  // namespace

ParsedLine ImportLineParser::parse(std::string_view line) {
    ParsedLine parsed;
    if (isBlankLine(line)) return parsed;
    const EntryLine entry = splitEntryLine(line);
    if (entry.hasScore) parsed.score = parseScore(entry.score);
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
    decodeLine(entry.word, characters_);
    const FoldResult folded = foldEntryWord(characters_, word_, rules_.fold);
    parsed.length = folded.length;
    switch (folded.verdict) {
        case FoldVerdict::tooShort: parsed.verdict = LineVerdict::tooShort; break;
        case FoldVerdict::tooLong: parsed.verdict = LineVerdict::tooLong; break;
        case FoldVerdict::badCharacter: parsed.verdict = LineVerdict::badCharacter; break;
        case FoldVerdict::accepted:
            parsed.verdict = LineVerdict::accepted;
            parsed.word = word_;
            break;
    }
    return parsed;
}

}  // namespace lists
