#include "wordlist/pattern.h"

#include <algorithm>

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

std::string notALetter(uint8_t ch) {
    if (ch < 0x20 || ch == 0x7F) return "The pattern holds a control character, which no word may hold.";
    return std::string("'") + static_cast<char>(ch) + "' is not a letter a word may hold.";
}

PatternParse failure(std::string error) {
    PatternParse result;
    result.error = std::move(error);
    return result;
}

}  // namespace

PatternParse parsePattern(std::string_view text) {
    static const ByteSet kAnyLetter = anyLetter();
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
        } else if (ch == '[') {
            size_t j = i + 1;
            const bool negated = j < text.size() && (text[j] == '^' || text[j] == '!');
            if (negated) ++j;
            ByteSet members;
            for (; j < text.size() && text[j] != ']'; ++j) {
                const auto member = static_cast<uint8_t>(text[j]);
                std::optional<uint8_t> letter = foldTypedLetter(member);
                if (!letter) return failure(notALetter(member));
                members.add(*letter);
            }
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
    static const ByteSet kAnyLetter = anyLetter();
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

bool Pattern::fits(const uint8_t* word, int length) const {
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
};

bool collect(void* context, uint32_t record) {
    static_cast<Collected*>(context)->records->push_back(record);
    return true;
}

}  // namespace

std::vector<uint32_t> fittingRecords(const uint8_t* store, int length, uint32_t records, const Pattern& pattern) {
    std::vector<uint32_t> found;
    if (records == 0 || !pattern.canFit(length)) return found;
    if (std::optional<FixedPattern> fixed = pattern.fixedFor(length)) {
        Collected context{&found};
        scanRecords(store, *fixed, records, &collect, &context);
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
