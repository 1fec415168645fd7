// The plain A to Z forms ICU's Latin-ASCII gives, held to a table written out
// here letter by letter, and the CP437 table of the word-list core held to
// what ICU gives for the same letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordlist/ascii_fold.h"
#include "wordlist/characters.h"
#include "cp437/cp437.h"
#include "wordlist/intl/latin_ascii.h"

namespace wordlist {
namespace {

// The plain form of each character from U+00C0 to U+017F, in code order;
// "x" for the two signs among them (× and ÷), which are no letters.
const std::vector<std::string> kLatin1Supplement = {
    // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "TH", "SS",
    // U+00E0 à á â ã ä å æ ç è é ê ë ì í î ï
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00F0 ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "TH", "Y",
};

const std::vector<std::string> kLatinExtendedA = {
    // U+0100 Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "A", "A", "A", "A", "A", "A", "C", "C", "C", "C", "C", "C", "C", "C", "D", "D",
    // U+0110 Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "D", "D", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "G", "G", "G", "G",
    // U+0120 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "G", "G", "G", "G", "H", "H", "H", "H", "I", "I", "I", "I", "I", "I", "I", "I",
    // U+0130 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "I", "I", "IJ", "IJ", "J", "J", "K", "K", "Q", "L", "L", "L", "L", "L", "L", "L",
    // U+0140 ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "L", "L", "L", "N", "N", "N", "N", "N", "N", "N", "N", "N", "O", "O", "O", "O",
    // U+0150 Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "O", "O", "OE", "OE", "R", "R", "R", "R", "R", "R", "S", "S", "S", "S", "S", "S",
    // U+0160 Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "S", "S", "T", "T", "T", "T", "T", "T", "U", "U", "U", "U", "U", "U", "U", "U",
    // U+0170 Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    "U", "U", "U", "U", "W", "W", "Y", "Y", "Y", "Z", "Z", "Z", "Z", "Z", "Z", "S",
};

void checkBlock(char32_t first, const std::vector<std::string>& expected) {
    for (size_t i = 0; i < expected.size(); ++i) {
        const char32_t c = first + static_cast<char32_t>(i);
        std::string plain = "prefix";
        const PlainKind kind = appendPlainLetters(c, plain);
        if (expected[i] == "x") {
            EXPECT_EQ(kind, PlainKind::notALetter) << std::hex << static_cast<uint32_t>(c);
            EXPECT_EQ(plain, "prefix");
            continue;
        }
        EXPECT_EQ(kind, PlainKind::letters) << std::hex << static_cast<uint32_t>(c);
        EXPECT_EQ(plain, "prefix" + expected[i]) << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(LatinAscii, EveryLetterOfLatin1Supplement) {
    ASSERT_EQ(kLatin1Supplement.size(), 0x40u);
    checkBlock(0xC0, kLatin1Supplement);
}

TEST(LatinAscii, EveryLetterOfLatinExtendedA) {
    ASSERT_EQ(kLatinExtendedA.size(), 0x80u);
    checkBlock(0x100, kLatinExtendedA);
}

TEST(LatinAscii, PlainLettersOtherScriptsSignsAndAccents) {
    struct Case {
        char32_t character;
        PlainKind kind;
        std::string plain;
    };
    const std::vector<Case> cases = {
        {U'a', PlainKind::letters, "A"},          {U'Z', PlainKind::letters, "Z"},
        {U'\u0301', PlainKind::letters, ""},      // a combining acute folds away
        {U'\u0192', PlainKind::letters, "F"},     // ƒ
        {U'\u1E9E', PlainKind::letters, "SS"},    // capital sharp s
        {U'\u00AA', PlainKind::noLatinForm, ""},  // ª stays as it is
        {U'\u00BA', PlainKind::noLatinForm, ""},  // º
        {U'\u03B1', PlainKind::noLatinForm, ""},  // α: Greek
        {U'\u00B5', PlainKind::noLatinForm, ""},  // µ
        {U'\u0416', PlainKind::noLatinForm, ""},  // Ж: Cyrillic
        {U'\u00A3', PlainKind::notALetter, ""},   // £
        {U'7', PlainKind::notALetter, ""},        {U'-', PlainKind::notALetter, ""},
        {U'\u20AC', PlainKind::notALetter, ""},   // €
    };
    for (const Case& c : cases) {
        std::string plain;
        EXPECT_EQ(appendPlainLetters(c.character, plain), c.kind) << std::hex << static_cast<uint32_t>(c.character);
        EXPECT_EQ(plain, c.plain) << std::hex << static_cast<uint32_t>(c.character);
    }
}

// The editor and the list search fold CP437 words by the core's own table,
// with no ICU; it gives what ICU gives for every letter a list may hold.
TEST(LatinAscii, TheCoreTableAgreesForEveryAcceptedCode) {
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        if (!isAcceptedCharacter(byte)) continue;
        std::string plain;
        const PlainKind kind = appendPlainLetters(cp437::toUnicode(byte), plain);
        const std::string_view table = asciiFormOf(byte);
        EXPECT_EQ(std::string(table), kind == PlainKind::letters ? plain : "") << std::hex << code;
    }
}

}  // namespace
}  // namespace wordlist
