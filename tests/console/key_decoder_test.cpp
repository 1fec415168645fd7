/*
 * Feeds terminal bytes to KeyDecoder and checks which key codes come out, and when. Feeding yields
 * every key that the bytes already settle and keeps an unfinished sequence or character pending;
 * expiring plays the moment the input goes quiet and resolves what is pending, to a key or to
 * nothing. The helpers keep these two steps apart, so that a test can tell a key that comes at
 * once from one that had to wait. One table of sequences drives the parameterised tests, and
 * further tests cover UTF-8, Alt keys, unknown or broken sequences, added table entries and random
 * input.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <utility>

#include "console/capability_keys.h"
#include "console/key_codes.h"

namespace console {
namespace {

using namespace keys;
using Keys = std::vector<std::pair<int, int>>;

// Keeps the order of the keys and turns each into a pair of ints, which GoogleTest can compare and
// print as numbers.
Keys asPairs(const std::vector<RawKey>& keys) {
    Keys pairs;
    for (const RawKey& key : keys) pairs.emplace_back(key.code, key.numLockCode);
    return pairs;
}
std::pair<int, int> plain(uint16_t code) { return {code, code}; }
std::pair<int, int> shift(char digit, uint16_t plainCode) { return {digit, plainCode}; }

// Feeds bytes without letting the input go quiet.
Keys feedOnly(KeyDecoder& decoder, std::string_view bytes) {
    std::vector<RawKey> out;
    decoder.feed(bytes, out);
    return asPairs(out);
}
// The result is empty when nothing was pending, and also when the pending bytes make no key, such
// as a sequence that broke off.
Keys expireOnly(KeyDecoder& decoder) {
    std::vector<RawKey> out;
    decoder.expire(out);
    return asPairs(out);
}

// GoogleTest builds a new fixture for each test, so a test starts with nothing pending. Tests that
// loop over cases share one decoder between them, so each case has to leave it empty for the next.
class KeyDecoderTest : public ::testing::Test {
protected:
    KeyDecoder decoder{builtinSequences()};
};

// Every key of the key table in every form a common terminal sends it: each
// must come out at once, without waiting for the input to go quiet.
struct SequenceCase {
    // Read as a C string, so a sequence with a NUL byte cannot be listed here.
    const char* bytes;
    std::pair<int, int> key;
};

// Some literals are split, as in "\x1b" "e", because a hex escape takes in every hex digit that
// follows it: unsplit, the e would become part of the escape. A letter such as u is no hex digit
// and needs no split.
const SequenceCase kSequences[] = {
    // F1, F3, F4, F9: SS3 (xterm, tmux, screen), VT220 (rxvt), Linux console
    {"\x1bOP", plain(kF1)},
    {"\x1b[11~", plain(kF1)},
    {"\x1b[[A", plain(kF1)},
    {"\x1b[P", plain(kF1)},
    {"\x1bOR", plain(kF3)},
    {"\x1b[13~", plain(kF3)},
    {"\x1b[[C", plain(kF3)},
    {"\x1bOS", plain(kF4)},
    {"\x1b[14~", plain(kF4)},
    {"\x1b[[D", plain(kF4)},
    {"\x1b[20~", plain(kF9)},
    // the other function keys
    {"\x1bOQ", plain(kF2)},
    {"\x1b[12~", plain(kF2)},
    {"\x1b[[B", plain(kF2)},
    {"\x1b[15~", plain(kF5)},
    {"\x1b[[E", plain(kF5)},
    {"\x1b[17~", plain(0x4000)},
    {"\x1b[18~", plain(0x4100)},
    {"\x1b[19~", plain(0x4200)},
    {"\x1b[21~", plain(kF10)},
    {"\x1b[23~", plain(0x8500)},
    {"\x1b[24~", plain(0x8600)},
    // Shift-F10
    {"\x1b[21;2~", plain(kShiftF10)},
    {"\x1b[34~", plain(kShiftF10)},
    // Home, End
    {"\x1b[H", plain(kHome)},
    {"\x1bOH", plain(kHome)},
    {"\x1b[1~", plain(kHome)},
    {"\x1b[7~", plain(kHome)},
    {"\x1b[F", plain(kEnd)},
    {"\x1bOF", plain(kEnd)},
    {"\x1b[4~", plain(kEnd)},
    {"\x1b[8~", plain(kEnd)},
    // Ctrl-Home, Ctrl-End: xterm, VT220 style, rxvt
    {"\x1b[1;5H", plain(kCtrlHome)},
    {"\x1b[1;5~", plain(kCtrlHome)},
    {"\x1b[7^", plain(kCtrlHome)},
    {"\x1b[1;5F", plain(kCtrlEnd)},
    {"\x1b[4;5~", plain(kCtrlEnd)},
    {"\x1b[8^", plain(kCtrlEnd)},
    // PgUp, PgDn
    {"\x1b[5~", plain(kPgUp)},
    {"\x1b[6~", plain(kPgDn)},
    // arrows in both cursor-key modes
    {"\x1b[A", plain(kUp)},
    {"\x1bOA", plain(kUp)},
    {"\x1b[B", plain(kDown)},
    {"\x1bOB", plain(kDown)},
    {"\x1b[D", plain(kLeft)},
    {"\x1bOD", plain(kLeft)},
    {"\x1b[C", plain(kRight)},
    {"\x1bOC", plain(kRight)},
    // Ctrl with an arrow: xterm and tmux, old xterm, rxvt
    {"\x1b[1;5A", plain(kCtrlUp)},
    {"\x1bO5A", plain(kCtrlUp)},
    {"\x1bOa", plain(kCtrlUp)},
    {"\x1b[1;5B", plain(kCtrlDown)},
    {"\x1bO5B", plain(kCtrlDown)},
    {"\x1bOb", plain(kCtrlDown)},
    {"\x1b[1;5C", plain(kCtrlRight)},
    {"\x1bO5C", plain(kCtrlRight)},
    {"\x1bOc", plain(kCtrlRight)},
    {"\x1b[1;5D", plain(kCtrlLeft)},
    {"\x1bO5D", plain(kCtrlLeft)},
    {"\x1bOd", plain(kCtrlLeft)},
    // Alt with a letter or Backspace: the terminal sends ESC first
    {"\x1bu", plain(kAltU)},
    {"\x1bU", plain(kAltU)},
    {"\x1b" "e", plain(kAltE)},
    {"\x1b\x7f", plain(kAltBackspace)},
    {"\x1b\x08", plain(kAltBackspace)},
    // Del, Ins, Shift-Tab
    {"\x1b[3~", plain(kDel)},
    {"\x1b[2~", plain(kIns)},
    {"\x1b[Z", plain(kShiftTab)},
    // single bytes
    {"\x7f", plain(kBackspace)},
    {"\x08", plain(kBackspace)},
    {"\r", plain(kEnter)},
    {"\t", plain(kTab)},
    {" ", plain(kSpace)},
    {"a", plain('a')},
    {"Z", plain('Z')},
    {"7", plain('7')},
    {"\x01", plain(1)},
    // Shift with a navigation key: xterm (CSI 1;2 x, CSI n;2 ~) and rxvt
    {"\x1b[2;2~", shift('0', kIns)},
    {"\x1b[2$", shift('0', kIns)},
    {"\x1b[3;2~", shift('.', kDel)},
    {"\x1b[3$", shift('.', kDel)},
    {"\x1b[1;2F", shift('1', kEnd)},
    {"\x1b[4;2~", shift('1', kEnd)},
    {"\x1b[8$", shift('1', kEnd)},
    {"\x1b[1;2B", shift('2', kDown)},
    {"\x1b[b", shift('2', kDown)},
    {"\x1b[6;2~", shift('3', kPgDn)},
    {"\x1b[6$", shift('3', kPgDn)},
    {"\x1b[1;2D", shift('4', kLeft)},
    {"\x1b[d", shift('4', kLeft)},
    {"\x1b[1;2C", shift('6', kRight)},
    {"\x1b[c", shift('6', kRight)},
    {"\x1b[1;2H", shift('7', kHome)},
    {"\x1b[1;2~", shift('7', kHome)},
    {"\x1b[7$", shift('7', kHome)},
    {"\x1b[1;2A", shift('8', kUp)},
    {"\x1b[a", shift('8', kUp)},
    {"\x1b[5;2~", shift('9', kPgUp)},
    {"\x1b[5$", shift('9', kPgUp)},
    // the keypad in application mode
    {"\x1bOp", plain('0')},
    {"\x1bOy", plain('9')},
    {"\x1bOn", plain('.')},
    {"\x1bOM", plain(kEnter)},
};

// GoogleTest finds this function through the namespace of SequenceCase, so the two must stay
// together. It prints the bytes escaped, which keeps a raw ESC out of the test log.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.bytes)); }

class KeySequenceTest : public ::testing::TestWithParam<SequenceCase> {};

// Expiring afterwards must bring nothing, or the key would arrive a second time once the input
// went quiet.
TEST_P(KeySequenceTest, DecodesAtOnceToItsKey) {
    KeyDecoder decoder(builtinSequences());
    const SequenceCase& c = GetParam();
    EXPECT_EQ(feedOnly(decoder, c.bytes), Keys{c.key});
    EXPECT_FALSE(decoder.hasPending());
    EXPECT_EQ(expireOnly(decoder), Keys{});
}

// A read from a terminal may end at any byte, so the decoder has to carry its state from one feed
// to the next. "\x1b[1;5H" arrives here in six feeds, and together they must give exactly one key.
TEST_P(KeySequenceTest, DecodesWhenSplitAtEveryByte) {
    KeyDecoder decoder(builtinSequences());
    const std::string bytes = GetParam().bytes;
    Keys got;
    for (char byte : bytes) {
        Keys part = feedOnly(decoder, std::string(1, byte));
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, Keys{GetParam().key});
}

// The sequence has plain text before it and another sequence right behind it. It must swallow
// neither, and the y at the end shows that the decoder is back to reading plain characters.
TEST_P(KeySequenceTest, DecodesInTheMiddleOfOtherKeys) {
    KeyDecoder decoder(builtinSequences());
    const std::string bytes = std::string("x") + GetParam().bytes + "\x1b[B" + "y";
    EXPECT_EQ(feedOnly(decoder, bytes), (Keys{plain('x'), GetParam().key, plain(kDown), plain('y')}));
}

INSTANTIATE_TEST_SUITE_P(KeyTable, KeySequenceTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<SequenceCase>& param) {
                             // Test names may hold only letters, digits and underscores, so other
                             // bytes are written as their number, and the index in front keeps
                             // names unique. The first entry, ESC O P, becomes "0__27_OP".
                             std::string name;
                             for (const char* p = param.param.bytes; *p; ++p) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // can hold for bytes from 0x80 up.
                                 unsigned char ch = static_cast<unsigned char>(*p);
                                 if (std::isalnum(ch)) name += static_cast<char>(ch);
                                 else name += "_" + std::to_string(ch) + "_";
                             }
                             return std::to_string(param.index) + "_" + name;
                         });

TEST(BuiltinSequences, EveryEntryDecodesAtOnceAndNoneHidesAnother) {
    // A sequence that is the start of a longer one would wait for the
    // timeout; two entries with the same bytes would shadow each other.
    std::set<std::string> seen;
    for (const KeySequence& entry : builtinSequences()) {
        // Leaves out the leading ESC, so that a failure message shows only the readable rest of
        // the sequence.
        SCOPED_TRACE(entry.bytes.substr(1));
        EXPECT_TRUE(seen.insert(entry.bytes).second) << "listed twice";
        KeyDecoder decoder(builtinSequences());
        EXPECT_EQ(feedOnly(decoder, entry.bytes), Keys{std::make_pair(entry.key.code, entry.key.numLockCode)});
    }
}

TEST(BuiltinSequences, OnlyShiftWithANavigationKeyDiffersWithNumLock) {
    const std::set<int> navigation = {kIns, kDel, kEnd, kDown, kPgDn, kLeft, kRight, kHome, kUp, kPgUp};
    for (const KeySequence& entry : builtinSequences()) {
        if (entry.key.code == entry.key.numLockCode) continue;
        SCOPED_TRACE(entry.bytes.substr(1));
        EXPECT_TRUE(navigation.count(entry.key.numLockCode));
        EXPECT_TRUE(entry.key.code == '.' || (entry.key.code >= '0' && entry.key.code <= '9'));
    }
}

// The check runs one way: each expected name must be listed with its codes, while further
// capabilities may be listed without failing. Should a name be listed twice, the later entry is
// the one compared.
TEST(TerminfoCapabilities, NameTheKeysOfTheKeyTable) {
    const auto& expected = testing_keys::capabilityKeys();
    std::map<std::string, std::pair<int, int>> listed;
    for (const TerminfoKey& entry : terminfoCapabilities()) {
        listed[entry.capability] = {entry.key.code, entry.key.numLockCode};
    }
    for (const auto& [name, key] : expected) {
        ASSERT_TRUE(listed.count(name)) << name;
        EXPECT_EQ(listed[name], key) << name;
    }
}

// A character is decoded to its code point first and then looked up: C3 A9 is U+00E9, which CP437
// has at 0x82. One that CP437 lacks is consumed whole and gives no key, so none of its bytes may
// stay pending or turn up as keys.
TEST_F(KeyDecoderTest, Utf8CharactersBecomeTheirCp437Codes) {
    const struct {
        const char* utf8;
        Keys keys;
    } cases[] = {
        {"\xc3\xa9", {plain(0x82)}},              // e acute
        {"\xc3\xbc", {plain(0x81)}},              // u diaeresis
        {"\xc3\x89", {plain(0x90)}},              // E acute
        {"\xc3\x9f", {plain(0xE1)}},              // sharp s
        {"\xce\xb1", {plain(0xE0)}},              // alpha
        {"\xe2\x96\x88", {plain(0xDB)}},          // full block, three bytes
        {"\xe2\x82\xac", {}},                     // euro sign: not in CP437
        {"\xf0\x9f\x98\x80", {}},                 // emoji: not in CP437
        {"\xe4\xb8\xad", {}},                     // CJK: not in CP437
        {"a\xc3\xa9z", {plain('a'), plain(0x82), plain('z')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(feedOnly(decoder, c.utf8), c.keys);
        EXPECT_FALSE(decoder.hasPending());
    }
}

// Overlong forms must not pass as the character they spell: C0 A9 and E0 80 A9 both carry the
// value 0x29, a closing parenthesis, yet only the letter behind them arrives. A byte that cuts a
// character short is not lost with it: in C3 C3 A9 the first C3 is dropped and the second starts
// the character that gives 0x82.
TEST_F(KeyDecoderTest, InvalidUtf8IsDroppedAndTheNextCharacterSurvives) {
    const struct {
        const char* bytes;
        Keys keys;
    } cases[] = {
        {"\x80" "a", {plain('a')}},                       // stray continuation
        {"\xc3" "a", {plain('a')}},                       // character cut short by ASCII
        {"\xc3\xc3\xa9", {plain(0x82)}},                  // cut short by a new lead byte
        {"\xc0\xa9" "b", {plain('b')}},                   // overlong lead
        {"\xe0\x80\xa9" "c", {plain('c')}},               // overlong three bytes
        {"\xed\xa0\x80" "d", {plain('d')}},               // surrogate
        {"\xf4\x90\x80\x80" "e", {plain('e')}},           // beyond U+10FFFF
        {"\xff\xfe" "f", {plain('f')}},                   // never valid
        {"\xc3\x1b[A", {plain(kUp)}},                     // cut short by a sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(feedOnly(decoder, c.bytes), c.keys);
        EXPECT_EQ(expireOnly(decoder), Keys{});
    }
}

// ESC is both a key and the start of every sequence, so on its own it can only be settled by
// silence. The second expire shows that the key is not delivered twice.
TEST_F(KeyDecoderTest, LoneEscArrivesWhenTheInputGoesQuiet) {
    EXPECT_EQ(feedOnly(decoder, "\x1b"), Keys{});
    EXPECT_TRUE(decoder.hasPending());
    EXPECT_EQ(expireOnly(decoder), Keys{plain(kEsc)});
    EXPECT_FALSE(decoder.hasPending());
    EXPECT_EQ(expireOnly(decoder), Keys{});
    // and the next key is read afresh
    EXPECT_EQ(feedOnly(decoder, "\x1bOP"), Keys{plain(kF1)});
}

// The second ESC proves that the first began no sequence, so the first comes out at once. The
// second is in the same doubt again and waits.
TEST_F(KeyDecoderTest, TwoEscapesTogetherGiveTwoEscKeys) {
    EXPECT_EQ(feedOnly(decoder, "\x1b\x1b"), Keys{plain(kEsc)});
    EXPECT_EQ(expireOnly(decoder), Keys{plain(kEsc)});
}

TEST(AltKeyCode, EveryLetterGivesItsScanCodeInEitherCase) {
    // The PC keyboard's letter rows, left to right, from scan code 0x10,
    // 0x1E and 0x2C.
    const std::pair<const char*, int> rows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
    int letters = 0;
    for (const auto& [row, first] : rows) {
        for (int i = 0; row[i] != '\0'; ++i) {
            SCOPED_TRACE(row[i]);
            // The scan code goes into the high byte and the low byte stays 0. U is at index 6 of
            // the first row: 0x10 + 6 = 0x16, so its code is 0x1600.
            const auto code = static_cast<uint16_t>((first + i) << 8);
            EXPECT_EQ(altKeyCode(static_cast<uint8_t>(row[i])), code);
            EXPECT_EQ(altKeyCode(static_cast<uint8_t>(row[i] - 'A' + 'a')), code);
            ++letters;
        }
    }
    // Guards the rows above, 10 + 9 + 7 letters: one left out there would otherwise go untested
    // without notice.
    EXPECT_EQ(letters, 26);
    EXPECT_EQ(altKeyCode(127), kAltBackspace);
    EXPECT_EQ(altKeyCode(8), kAltBackspace);
    // The characters @ and [ sit right beside A to Z, and ` and { right beside a to z, so a range
    // check that is off by one shows up here. Zero means that there is no Alt code.
    for (int byte : std::initializer_list<int>{0, '1', '0', ' ', '\r', '\t', '[', '@', '`', '{', 0x82, 0xFF}) {
        EXPECT_EQ(altKeyCode(static_cast<uint8_t>(byte)), 0) << byte;
    }
}

// No built-in entry continues ESC with one of these letters, so nothing has to be waited for. M is
// at index 6 of the row that starts at 0x2C, which gives 0x32 and the code 0x3200.
TEST_F(KeyDecoderTest, AltWithALetterDecodesAtOnceAndTheNextKeyIsReadAfresh) {
    const struct {
        const char* bytes;
        Keys keys;
    } cases[] = {
        {"\x1bq", {plain(0x1000)}},
        {"\x1bP", {plain(0x1900)}},
        {"\x1b" "a", {plain(0x1E00)}},
        {"\x1bL", {plain(0x2600)}},
        {"\x1bz", {plain(0x2C00)}},
        {"\x1bm", {plain(0x3200)}},
        {"\x1bux", {plain(kAltU), plain('x')}},
        {"\x1bu\x1b" "e", {plain(kAltU), plain(kAltE)}},
        {"\x1b\x7f\x1b[A", {plain(kAltBackspace), plain(kUp)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(feedOnly(decoder, c.bytes), c.keys);
        EXPECT_FALSE(decoder.hasPending());
    }
}

// ESC and the character behind it are dropped together: neither an Esc key nor the bare character
// may reach the program. For the two-byte character both bytes go, and the q afterwards shows that
// nothing was left behind.
TEST_F(KeyDecoderTest, AltWithAnyOtherCharacterIsIgnored) {
    const char* cases[] = {"\x1b" "1", "\x1b\r", "\x1b\xc3\xa9", "\x1b ", "\x1b@", "\x1b\x01"};
    for (const char* bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        EXPECT_EQ(feedOnly(decoder, bytes), Keys{});
        EXPECT_EQ(expireOnly(decoder), Keys{});
        EXPECT_EQ(feedOnly(decoder, "q"), Keys{plain('q')});
    }
}

TEST_F(KeyDecoderTest, AltShiftOWaitsForTheInputToGoQuiet) {
    // ESC O also starts the SS3 sequences, so it is Alt-O only when nothing
    // follows; what an unknown SS3 sequence brings is still swallowed.
    EXPECT_EQ(feedOnly(decoder, "\x1bO"), Keys{});
    EXPECT_EQ(expireOnly(decoder), Keys{plain(0x1800)});
    EXPECT_EQ(feedOnly(decoder, "\x1bOz" "k"), Keys{plain('k')});
    // Unlike the capital, a small o starts no sequence, so the same key, 0x18 in the high byte,
    // comes without waiting.
    EXPECT_EQ(feedOnly(decoder, "\x1bo"), Keys{plain(0x1800)});
}

// ESC x has to wait because the entry could still be completed by a y. When q comes instead, the
// decoder falls back to Alt-X, 0x2C + 1 = 0x2D and so 0x2D00, and reads the q again as a key of
// its own.
TEST(KeyDecoderTable, ALetterThatStartsALongerEntryIsAltWithItWhenTheEntryBreaksOff) {
    KeyDecoder decoder;
    decoder.add({"\x1bxy", plainKey(kF1)});
    EXPECT_EQ(feedOnly(decoder, "\x1bxy"), Keys{plain(kF1)});
    EXPECT_EQ(feedOnly(decoder, "\x1bxq"), (Keys{plain(0x2D00), plain('q')}));
    EXPECT_EQ(feedOnly(decoder, "\x1bx"), Keys{});
    EXPECT_EQ(expireOnly(decoder), Keys{plain(0x2D00)});
}

// The bracket has no Alt code, so a sequence that stops here resolves to no key at all, and not to
// Esc. The arrow after it must be read from its own ESC.
TEST_F(KeyDecoderTest, AltWithBracketIsIgnoredOnceTheInputGoesQuiet) {
    for (const char* bytes : {"\x1b[", "\x1b[[", "\x1b[1;"}) {
        EXPECT_EQ(feedOnly(decoder, bytes), Keys{});
        EXPECT_EQ(expireOnly(decoder), Keys{});
        EXPECT_EQ(feedOnly(decoder, "\x1b[A"), Keys{plain(kUp)});
    }
}

// A sequence nobody listed still has to be consumed up to its last byte, or its tail would arrive
// as typed text, such as an A from "\x1b[1;3A". The k directly behind each case shows that
// swallowing ends in the right place. The long run of nines is more than an integer parameter
// could hold and must still end at its tilde.
TEST_F(KeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
    const char* cases[] = {
        "\x1b[1;3A",       // Alt-Up
        "\x1b[1;6H",       // Ctrl-Shift-Home
        "\x1b[15;5~",      // Ctrl-F5
        "\x1b[1;2P",       // Shift-F1
        "\x1b[E",          // keypad 5
        "\x1b[G",          // keypad 5 on the Linux console
        "\x1b[200~",       // bracketed paste start
        "\x1b[?1;2c",      // device attributes reply
        "\x1b[12;40R",     // cursor position report
        "\x1b[99999999999999999999999999999999~",
        "\x1bO5Q",         // old xterm Ctrl-F2
        "\x1bOz",
        "\x1b[[F",
        "\x1b[34$",
    };
    for (const char* bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        EXPECT_EQ(feedOnly(decoder, std::string(bytes) + "k"), Keys{plain('k')});
        EXPECT_FALSE(decoder.hasPending());
    }
}

// Control bytes such as Enter, Tab or ESC cannot continue a sequence. The unfinished part is
// dropped and the byte is read afresh, so after "\x1b[1" the Enter still counts, and an ESC starts
// the next sequence.
TEST_F(KeyDecoderTest, AByteThatCannotBelongToASequenceIsAKeyOfItsOwn) {
    EXPECT_EQ(feedOnly(decoder, "\x1b[1\r"), Keys{plain(kEnter)});
    EXPECT_EQ(feedOnly(decoder, "\x1b[\x1b[B"), Keys{plain(kDown)});
    EXPECT_EQ(feedOnly(decoder, "\x1bO\t"), Keys{plain(kTab)});
    EXPECT_EQ(feedOnly(decoder, "\x1b[[\x7f"), Keys{plain(kBackspace)});
    EXPECT_EQ(feedOnly(decoder, "\x1b[1;9\x1bOP"), Keys{plain(kF1)});
}

// Without the clear, "5H" would complete Ctrl-Home and A9 would complete the character for 0x82.
// After it, the first is plain text and the second a stray continuation byte, which gives no key.
TEST_F(KeyDecoderTest, ClearDropsAHalfReadSequence) {
    EXPECT_EQ(feedOnly(decoder, "\x1b[1;"), Keys{});
    decoder.clear();
    EXPECT_FALSE(decoder.hasPending());
    EXPECT_EQ(feedOnly(decoder, "5H"), (Keys{plain('5'), plain('H')}));
    EXPECT_EQ(feedOnly(decoder, "\xc3"), Keys{});
    decoder.clear();
    EXPECT_EQ(feedOnly(decoder, "\xa9"), Keys{});
}

// The built-in "\x1b[1~" is Home until the new entry makes it Ins. The entry for the single byte
// 7F is not taken, so that byte stays Backspace and lookup finds nothing for it. ESC with Tab,
// otherwise ignored as Alt with a character that has no code, becomes a key once it is listed.
TEST(KeyDecoderTable, LaterEntriesReplaceEarlierOnesAndSingleBytesStayFixed) {
    KeyDecoder decoder(builtinSequences());
    decoder.add({"\x1b[24$", plainKey(kShiftF10)});  // rxvt's kf22
    decoder.add({"\x1b[1~", plainKey(kIns)});
    decoder.add({"\x7f", plainKey(kDel)});
    decoder.add({"\x1b\t", plainKey(kShiftTab)});  // the Linux console's kcbt
    EXPECT_EQ(feedOnly(decoder, "\x1b[24$\x1b[1~\x7f\x1b\t"),
              (Keys{plain(kShiftF10), plain(kIns), plain(kBackspace), plain(kShiftTab)}));
    ASSERT_NE(decoder.lookup("\x1b[24$"), nullptr);
    EXPECT_EQ(decoder.lookup("\x7f"), nullptr);
}

// The longer entry wins if its bytes arrive, and the shorter one is delivered on silence or at the
// first byte that does not fit. That byte is then a key of its own: "\x1b[1x" gives F1 and x,
// whereas with no entry for the start the x would be swallowed as the end of an unknown sequence.
TEST(KeyDecoderTable, ASequenceThatStartsALongerOneWaitsThenResolves) {
    KeyDecoder decoder;
    decoder.add({"\x1b[1", plainKey(kF1)});
    decoder.add({"\x1b[1;5H", plainKey(kCtrlHome)});
    EXPECT_EQ(feedOnly(decoder, "\x1b[1"), Keys{});
    EXPECT_EQ(expireOnly(decoder), Keys{plain(kF1)});
    EXPECT_EQ(feedOnly(decoder, "\x1b[1;5H"), Keys{plain(kCtrlHome)});
    EXPECT_EQ(feedOnly(decoder, "\x1b[1x"), (Keys{plain(kF1), plain('x')}));
}

TEST(KeyDecoderGarbage, RandomBytesNeverCrashAndTheDecoderRecovers) {
    // The fixed seed repeats the same input on every run, so a failure can be reproduced.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byteValue(0, 255);
    std::uniform_int_distribution<int> length(1, 40);
    // Bytes that make up sequences, so the random input hits them often.
    const std::string interesting = "\x1b[O;~$^0123456789ABCDHFPZabcd\xc3\xa9\x80\xff";
    std::uniform_int_distribution<size_t> pick(0, interesting.size() - 1);
    KeyDecoder decoder(builtinSequences());
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        int n = length(random);
        for (int i = 0; i < n; ++i) {
            // About half of the bytes come from the sequence characters. Evenly spread bytes would
            // seldom form the start of a sequence.
            bytes.push_back(random() % 2 ? interesting[pick(random)] : static_cast<char>(byteValue(random)));
        }
        std::vector<RawKey> out;
        decoder.feed(bytes, out);
        for (const RawKey& key : out) {
            EXPECT_NE(key.code, 0);
            // A code is either a single byte or an extended key with a zero low byte, such as
            // 0x8500. Anything else would mix the two kinds.
            EXPECT_TRUE(key.code < 256 || key.code % 256 == 0) << key.code;
        }
        // Every third round expires twice in a row, so a call with nothing pending is exercised as
        // well.
        if (round % 3 == 0) decoder.expire(out);
        // After the input has gone quiet, a key is read afresh.
        decoder.expire(out);
        // A known sequence must give exactly its one key whatever came before. Leftover state
        // would change or add to the result, and the message then prints the bytes that caused it.
        ASSERT_EQ(feedOnly(decoder, "\x1b[1;5H"), Keys{plain(kCtrlHome)}) << testing::PrintToString(bytes);
    }
}

}  // namespace
}  // namespace console
