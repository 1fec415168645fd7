#pragma once
// Plain A to Z forms of Unicode text, for grids that take nothing else, by
// ICU's Latin-ASCII transliteration: every Latin letter with a plain form
// gives it (É gives E, œ OE, ø O, Ł L, ĳ IJ, ß SS, þ TH), a combining accent
// folds away, and a letter of another script (α, Ж) has none.
#include <string>

namespace wordlist {

enum class PlainKind {
    letters,      // its plain letters, upper case, were appended (none for a combining accent)
    noLatinForm,  // a letter without a plain A to Z form
    notALetter,   // a digit, a sign, a space, punctuation: for the caller to judge
};

// The plain form of one character. Not thread-safe: the transliterator and
// the forms already worked out are kept for the process.
PlainKind appendPlainLetters(char32_t character, std::string& out);

}  // namespace wordlist
