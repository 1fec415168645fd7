#include "wordlist/pattern.h"

#include <algorithm>
#include <array>
#include <bit>

#include "wordlist/ascii_fold.h"
#include "wordlist/characters.h"
#include "wordlist/limits.h"

namespace wordlist {

namespace {

ByteSet anyLetter() {
    ByteSet set;
    for (int b = 0; b < 256; ++b) {
        if (isAcceptedCharacter(static_cast<uint8_t>(b))) set.add(static_cast<uint8_t>(b));
    }
    return set;
}

const ByteSet& anyLetterSet() {
    static const ByteSet set = anyLetter();
    return set;
}

bool isVowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// The accepted letters whose plain form is all vowels (`vowels`) or all
// consonants.
ByteSet classLetters(bool vowels) {
    ByteSet set;
    for (int b = 0; b < 256; ++b) {
        const auto code = static_cast<uint8_t>(b);
        if (!isAcceptedCharacter(code)) continue;
        const std::string_view form = asciiFormOf(code);
        if (form.empty()) continue;
        if (std::all_of(form.begin(), form.end(), [&](char c) { return isVowel(c) == vowels; })) set.add(code);
    }
    return set;
}

void addAll(ByteSet& to, const ByteSet& from) {
    for (size_t w = 0; w < to.bits.size(); ++w) to.bits[w] |= from.bits[w];
}

bool isPlainLetter(uint8_t code) { return code >= 'A' && code <= 'Z'; }

std::string notALetter(uint8_t ch) {
    if (ch < 0x20 || ch == 0x7F) return "The pattern holds a control character, which no word may hold.";
    return std::string("'") + static_cast<char>(ch) + "' is not a letter a word may hold.";
}

PatternParse failure(std::string error) {
    PatternParse result;
    result.error = std::move(error);
    return result;
}

// The members of the set that starts after a [ at text[begin] (a ^ or ! there
// already skipped); `end` is set to the index of its ].
std::optional<std::string> parseSetMembers(std::string_view text, size_t begin, ByteSet& members, size_t& end) {
    size_t j = begin;
    while (j < text.size() && text[j] != ']') {
        const auto member = static_cast<uint8_t>(text[j]);
        if (member == '@' || member == '#') {
            addAll(members, member == '@' ? vowelLetters() : consonantLetters());
            ++j;
            continue;
        }
        if (member == '-') return "A - in [ ] needs a letter on each side.";
        const std::optional<uint8_t> letter = foldTypedLetter(member);
        if (!letter) return notALetter(member);
        if (j + 2 < text.size() && text[j + 1] == '-' && text[j + 2] != ']') {
            const auto last = static_cast<uint8_t>(text[j + 2]);
            const std::optional<uint8_t> to = foldTypedLetter(last);
            if (!to) return notALetter(last);
            if (!isPlainLetter(*letter) || !isPlainLetter(*to)) return "A range in [ ] joins two letters of A to Z.";
            if (*letter > *to) {
                return std::string("The range ") + static_cast<char>(*letter) + '-' + static_cast<char>(*to) +
                       " runs backwards.";
            }
            for (int b = *letter; b <= *to; ++b) members.add(static_cast<uint8_t>(b));
            j += 3;
            continue;
        }
        members.add(*letter);
        ++j;
    }
    end = j;
    return std::nullopt;
}

// Letter variables bound so far while a word is matched: the letter of each
// digit, 0 while it has none (0 is no letter a word may hold).
struct Bindings {
    std::array<uint8_t, 10> letter{};
    ByteSet used;  // the letters bound to some variable

    // Binds or checks `variable` at `b`; false when the word breaks a rule.
    bool take(uint8_t variable, uint8_t b, bool& bound) {
        bound = false;
        if (letter[variable] != 0) return letter[variable] == b;
        if (used.has(b)) return false;
        letter[variable] = b;
        used.add(b);
        bound = true;
        return true;
    }
    // Unbinds the variables whose bits are set in `variables`.
    void release(uint32_t variables) {
        for (; variables != 0; variables &= variables - 1) {
            const auto variable = static_cast<uint8_t>(std::countr_zero(variables));
            const uint8_t b = letter[variable];
            used.bits[b >> 6] &= ~(uint64_t{1} << (b & 63));
            letter[variable] = 0;
        }
    }
};

}  // namespace

const ByteSet& vowelLetters() {
    static const ByteSet set = classLetters(true);
    return set;
}

const ByteSet& consonantLetters() {
    static const ByteSet set = classLetters(false);
    return set;
}

PatternParse parsePattern(std::string_view text) {
    const ByteSet& kAnyLetter = anyLetterSet();
    Pattern pattern;
    if (text.empty()) return failure("The pattern is empty.");
    for (size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<uint8_t>(text[i]);
        PatternElement element;
        if (ch == '*') {
            // A run of stars is one star.
            if (!pattern.elements.empty() && pattern.elements.back().star) continue;
            element.star = true;
            ++pattern.starCount;
        } else if (ch == '?' || ch == '.') {
            element.letters = kAnyLetter;
        } else if (ch == '@') {
            element.letters = vowelLetters();
        } else if (ch == '#') {
            element.letters = consonantLetters();
        } else if (ch >= '1' && ch <= '9') {
            element.letters = kAnyLetter;
            element.variable = static_cast<uint8_t>(ch - '0');
            ++pattern.variableCount;
        } else if (ch == '[') {
            size_t j = i + 1;
            const bool negated = j < text.size() && (text[j] == '^' || text[j] == '!');
            if (negated) ++j;
            ByteSet members;
            if (std::optional<std::string> problem = parseSetMembers(text, j, members, j)) return failure(*problem);
            if (j >= text.size()) return failure("A [ has no closing ].");
            if (negated) {
                for (int b = 0; b < 256; ++b) {
                    if (kAnyLetter.has(static_cast<uint8_t>(b)) && !members.has(static_cast<uint8_t>(b))) {
                        element.letters.add(static_cast<uint8_t>(b));
                    }
                }
            } else {
                element.letters = members;
            }
            if (element.letters.size() == 0) {
                return failure(negated ? "A [^...] leaves no letter to fit." : "A [] holds no letter.");
            }
            i = j;
        } else if (ch == ']') {
            return failure("A ] has no opening [.");
        } else {
            std::optional<uint8_t> letter = foldTypedLetter(ch);
            if (!letter) return failure(notALetter(ch));
            element.letters.add(*letter);
        }
        if (!element.star) ++pattern.letterCount;
        pattern.elements.push_back(element);
    }
    if (pattern.letterCount > kMaxWordLength) {
        return failure("The pattern asks for more than 30 letters; words have 2 to 30.");
    }
    if (pattern.starCount == 0 && pattern.letterCount < kMinWordLength) {
        return failure("The pattern asks for 1 letter; words have 2 to 30.");
    }
    PatternParse result;
    result.pattern = std::move(pattern);
    return result;
}

bool Pattern::canFit(int length) const {
    if (length < kMinWordLength || length > kMaxWordLength) return false;
    return starCount == 0 ? length == letterCount : length >= letterCount;
}

std::optional<FixedPattern> Pattern::fixedFor(int length) const {
    if (starCount > 1 || !canFit(length)) return std::nullopt;
    const ByteSet& kAnyLetter = anyLetterSet();
    FixedPattern fixed;
    fixed.length = length;
    int k = 0;
    for (const PatternElement& element : elements) {
        if (!element.star) {
            fixed.positions[k++] = element.letters;
            continue;
        }
        for (int run = length - letterCount; run > 0; --run) fixed.positions[k++] = kAnyLetter;
    }
    return fixed;
}

bool Pattern::variablesHold(const uint8_t* word, int length) const {
    Bindings bindings;
    int k = 0;
    for (const PatternElement& element : elements) {
        if (element.star) {
            k += length - letterCount;
            continue;
        }
        bool bound = false;
        if (element.variable != 0 && !bindings.take(element.variable, word[k], bound)) return false;
        ++k;
    }
    return true;
}

namespace {

// The pattern as segments of letters between stars. The segment that starts
// at elements[e] is placed at word[w] exactly, or (after a star, `floating`)
// at each place from w on in turn, its variables bound for the rest of the
// try. Every byte of the word is a letter here, so a star takes any run.
bool placeSegment(const std::vector<PatternElement>& elements, size_t e, int w, bool floating, const uint8_t* word,
                  int length, Bindings& bindings) {
    size_t end = e;
    while (end < elements.size() && !elements[end].star) ++end;
    const int letters = static_cast<int>(end - e);
    int after = 0;  // the letters the segments after this one need
    for (size_t k = end; k < elements.size(); ++k) after += elements[k].star ? 0 : 1;
    const bool tail = end == elements.size();  // no star after: it ends the word
    int first = w;
    // Never past the word, whatever the word's length.
    int last = std::min(floating ? length : w, length - letters - after);
    if (tail) {
        first = floating ? std::max(w, length - letters) : w;
        last = length - letters;
        if (!floating && w != last) return false;
    }
    // Within the segment, a variable's later places must repeat its first:
    // checked before any binding, since most places fail there.
    std::array<int8_t, kMaxWordLength> sameAs{};
    for (int k = 0; k < letters; ++k) {
        sameAs[k] = -1;
        const uint8_t variable = elements[e + k].variable;
        for (int j = 0; j < k && variable != 0; ++j) {
            if (elements[e + j].variable == variable) {
                sameAs[k] = static_cast<int8_t>(j);
                break;
            }
        }
    }
    for (int at = first; at <= last; ++at) {
        bool fits = true;
        for (int k = 0; k < letters && fits; ++k) {
            fits = elements[e + k].letters.has(word[at + k]) && (sameAs[k] < 0 || word[at + k] == word[at + sameAs[k]]);
        }
        if (!fits) continue;
        uint32_t boundHere = 0;
        for (int k = 0; k < letters && fits; ++k) {
            const uint8_t variable = elements[e + k].variable;
            bool bound = false;
            if (variable != 0) fits = bindings.take(variable, word[at + k], bound);
            if (bound) boundHere |= 1u << variable;
        }
        // A star that ends the pattern takes whatever is left.
        if (fits && (tail || end + 1 == elements.size() ||
                     placeSegment(elements, end + 1, at + letters, true, word, length, bindings))) {
            return true;
        }
        bindings.release(boundHere);
    }
    return false;
}

}  // namespace

bool Pattern::fits(const uint8_t* word, int length) const {
    if (variableCount > 0) {
        // Only letters can fit, stars included.
        for (int w = 0; w < length; ++w) {
            if (!isAcceptedCharacter(word[w])) return false;
        }
        Bindings bindings;
        if (elements.front().star) return elements.size() == 1 || placeSegment(elements, 1, 0, true, word, length, bindings);
        return placeSegment(elements, 0, 0, false, word, length, bindings);
    }
    // Left to right; at a mismatch after a star, the star takes one letter
    // more and the rest is tried again from there.
    size_t e = 0;
    int w = 0;
    size_t starElement = elements.size();
    int starWord = 0;
    while (w < length) {
        if (e < elements.size() && elements[e].star) {
            starElement = e++;
            starWord = w;
        } else if (e < elements.size() && elements[e].letters.has(word[w])) {
            ++e;
            ++w;
        } else if (starElement < elements.size() && isAcceptedCharacter(word[starWord])) {
            e = starElement + 1;
            w = ++starWord;
        } else {
            return false;
        }
    }
    while (e < elements.size() && elements[e].star) ++e;
    return e == elements.size();
}

namespace {

struct Collected {
    std::vector<uint32_t>* records;
    const Pattern* pattern;
    const uint8_t* store;
    int length;
};

bool collect(void* context, uint32_t record) {
    auto* collected = static_cast<Collected*>(context);
    collected->records->push_back(record);
    return true;
}

// What the sets keep, held to the variables as well.
bool collectHeld(void* context, uint32_t record) {
    auto* collected = static_cast<Collected*>(context);
    const auto stride = static_cast<size_t>(collected->length);
    if (collected->pattern->variablesHold(collected->store + (record - 1) * stride, collected->length)) {
        collected->records->push_back(record);
    }
    return true;
}

}  // namespace

std::vector<uint32_t> fittingRecords(const uint8_t* store, int length, uint32_t records, const Pattern& pattern) {
    std::vector<uint32_t> found;
    if (records == 0 || !pattern.canFit(length)) return found;
    if (std::optional<FixedPattern> fixed = pattern.fixedFor(length)) {
        Collected context{&found, &pattern, store, length};
        scanRecords(store, *fixed, records, pattern.hasVariables() ? &collectHeld : &collect, &context);
        std::reverse(found.begin(), found.end());
        return found;
    }
    const auto stride = static_cast<size_t>(length);
    for (uint32_t record = 1; record <= records; ++record) {
        if (pattern.fits(store + (record - 1) * stride, length)) found.push_back(record);
    }
    return found;
}

}  // namespace wordlist
