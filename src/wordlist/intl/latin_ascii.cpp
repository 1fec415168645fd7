#include "wordlist/intl/latin_ascii.h"

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <memory>
#include <unordered_map>

namespace wordlist {
namespace {

struct Form {
    PlainKind kind;
    std::string letters;
};

// Nothing when ICU cannot give the transliterator (its data missing): then
// every non-ASCII letter has no plain form, which leaves words out rather
// than folding them wrongly.
icu::Transliterator* latinAscii() {
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) made.reset();
        return made;
    }();
    return transliterator.get();
}

Form workOut(char32_t character) {
    const auto c = static_cast<UChar32>(character);
    if (u_charType(c) == U_NON_SPACING_MARK) return {PlainKind::letters, ""};
    if (!u_isalpha(c)) return {PlainKind::notALetter, ""};
    UErrorCode status = U_ZERO_ERROR;
    if (uscript_getScript(c, &status) != USCRIPT_LATIN || U_FAILURE(status)) return {PlainKind::noLatinForm, ""};
    icu::Transliterator* transliterator = latinAscii();
    if (transliterator == nullptr) return {PlainKind::noLatinForm, ""};
    icu::UnicodeString text(c);
    transliterator->transliterate(text);
    Form form{PlainKind::letters, ""};
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t unit = text.charAt(i);
        if (unit >= u'a' && unit <= u'z') {
            form.letters.push_back(static_cast<char>(unit - u'a' + 'A'));
        } else if (unit >= u'A' && unit <= u'Z') {
            form.letters.push_back(static_cast<char>(unit));
        } else if (unit != u'\'') {
            // ª and º stay as they are, ŉ gives 'n: only the apostrophe goes
            return {PlainKind::noLatinForm, ""};
        }
    }
    if (form.letters.empty()) return {PlainKind::noLatinForm, ""};
    return form;
}

}  // namespace

PlainKind appendPlainLetters(char32_t character, std::string& out) {
    if (character < 0x80) {
        if (character >= U'a' && character <= U'z') {
            out.push_back(static_cast<char>(character - U'a' + 'A'));
            return PlainKind::letters;
        }
        if (character >= U'A' && character <= U'Z') {
            out.push_back(static_cast<char>(character));
            return PlainKind::letters;
        }
        return PlainKind::notALetter;
    }
    // The forms met so far, up to a bound: a text of every code point costs
    // time then, not memory.
    constexpr size_t kKeptForms = 4096;
    static std::unordered_map<char32_t, Form> known;
    auto it = known.find(character);
    if (it == known.end()) {
        Form form = workOut(character);
        if (known.size() >= kKeptForms) {
            out.append(form.letters);
            return form.kind;
        }
        it = known.emplace(character, std::move(form)).first;
    }
    out.append(it->second.letters);
    return it->second.kind;
}

}  // namespace wordlist
