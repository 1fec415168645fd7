#include "lists/entry_fold.h"

#include "cp437/cp437.h"
#include "wordlist/characters.h"
#include "wordlist/intl/latin_ascii.h"

namespace lists {

bool isDroppedCharacter(char32_t character) {
    switch (character) {
        case U' ':
        case U'-':
        case U'\'':
        case U'.':
        case U'\u00A0':  // no-break space
        case U'\u2010':  // hyphen
        case U'\u2011':  // non-breaking hyphen
        case U'\u2019':  // right single quotation mark, the typographic apostrophe
            return true;
        default:
            return false;
    }
}

std::optional<uint8_t> foldCharacter(char32_t character, FoldMode mode) {
    if (mode == FoldMode::ascii) mode = FoldMode::editor;
    // Printable ASCII is its own CP437 code; spare it the table look-up.
    const std::optional<uint8_t> code = character >= 0x20 && character < 0x7F
                                            ? std::optional<uint8_t>(static_cast<uint8_t>(character))
                                            : cp437::fromUnicode(character);
    if (!code) return std::nullopt;
    if (mode == FoldMode::exact) {
        if (!wordlist::isAcceptedCharacter(*code)) return std::nullopt;
        return code;
    }
    const std::optional<uint8_t> folded = wordlist::foldTypedLetter(*code);
    if (!folded || !wordlist::isAcceptedCharacter(*folded)) return std::nullopt;
    return folded;
}

FoldResult foldEntryWord(std::u32string_view characters, std::string& word, FoldMode mode) {
    word.clear();
    FoldResult result;
    bool allAccepted = true;
    bool allPlain = true;
    for (const char32_t character : characters) {
        if (isDroppedCharacter(character)) continue;
        if (mode == FoldMode::ascii) {
            // Any Latin letter with a plain form gives it, whether or not code
            // page 437 has the letter (œ, ø and Ł have none there).
            const size_t before = word.size();
            const wordlist::PlainKind kind = wordlist::appendPlainLetters(character, word);
            if (kind == wordlist::PlainKind::letters) {
                result.length += word.size() - before;
                continue;
            }
            ++result.length;
            // A sign a list may hold (£) has no plain form; any other is a
            // character no list can hold.
            if (kind == wordlist::PlainKind::noLatinForm || foldCharacter(character)) {
                allPlain = false;
            } else {
                allAccepted = false;
            }
            continue;
        }
        const std::optional<uint8_t> code = foldCharacter(character, mode);
        ++result.length;
        if (!code) {
            allAccepted = false;
            continue;
        }
        word.push_back(static_cast<char>(*code));
    }
    if (result.length < wordlist::kMinWordLength) {
        result.verdict = FoldVerdict::tooShort;
    } else if (result.length > wordlist::kMaxWordLength) {
        result.verdict = FoldVerdict::tooLong;
    } else if (!allAccepted) {
        result.verdict = FoldVerdict::badCharacter;
    } else if (!allPlain) {
        result.verdict = FoldVerdict::noPlainForm;
    }
    return result;
}

}  // namespace lists
