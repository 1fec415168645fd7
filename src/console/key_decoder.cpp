#include "console/key_decoder.h"

#include "cp437/cp437.h"
#include "console/key_codes.h"

namespace console {
namespace {

constexpr uint8_t kEscByte = 27;

// Shift with a navigation key gives what Shift with the keypad gives on a PC
// with Num Lock off: the digit or point; with Num Lock on, the plain key.
RawKey shifted(char digit, uint16_t plain) { return RawKey{static_cast<uint16_t>(digit), plain}; }

std::vector<KeySequence> buildBuiltins() {
    using namespace keys;
    const std::string esc = "\x1b";
    const std::string csi = esc + "[";
    const std::string ss3 = esc + "O";
    std::vector<KeySequence> table;
    auto add = [&](const std::string& bytes, RawKey key) { table.push_back({bytes, key}); };
    auto plain = [&](const std::string& bytes, uint16_t code) { add(bytes, plainKey(code)); };

    // Function keys. F1 to F4: SS3 (xterm, tmux, screen), VT220 CSI n ~ (rxvt,
    // xterm in VT220 mode), and the Linux console's CSI [ A to E.
    const uint16_t f[13] = {0,      kF1,    kF2,    kF3,    kF4,    kF5,    0x4000,
                            0x4100, 0x4200, kF9,    kF10,   0x8500, 0x8600};
    const char* ss3Final = "PQRS";
    for (int n = 1; n <= 4; ++n) plain(ss3 + ss3Final[n - 1], f[n]);
    for (int n = 1; n <= 4; ++n) plain(csi + std::string(1, ss3Final[n - 1]), f[n]);
    const int vt220Number[13] = {0, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int n = 1; n <= 12; ++n) plain(csi + std::to_string(vt220Number[n]) + "~", f[n]);
    for (int n = 1; n <= 5; ++n) plain(csi + "[" + std::string(1, static_cast<char>('A' + n - 1)), f[n]);
    // Shift-F10: xterm's modifier form, and F20, which Shift-F10 gives on
    // the Linux console and in rxvt (Shift-F1 there is F11).
    plain(csi + "21;2~", kShiftF10);
    plain(csi + "34~", kShiftF10);
    // Shift-F9 the same ways (F19 there).
    plain(csi + "20;2~", kShiftF9);
    plain(csi + "33~", kShiftF9);

    // Cursor keys in both modes.
    const struct {
        char final;
        uint16_t code;
        char digit;
        char rxvtShift;
    } arrows[] = {{'A', kUp, '8', 'a'}, {'B', kDown, '2', 'b'}, {'C', kRight, '6', 'c'}, {'D', kLeft, '4', 'd'}};
    for (const auto& arrow : arrows) {
        plain(csi + arrow.final, arrow.code);
        plain(ss3 + arrow.final, arrow.code);
        add(csi + "1;2" + arrow.final, shifted(arrow.digit, arrow.code));
        add(csi + std::string(1, arrow.rxvtShift), shifted(arrow.digit, arrow.code));
        add(ss3 + "2" + arrow.final, shifted(arrow.digit, arrow.code));
    }

    // Home and End: xterm (CSI/SS3 H F), VT220 and tmux/screen/Linux (1 ~ 4 ~),
    // rxvt (7 ~ 8 ~).
    for (const std::string& prefix : {csi, ss3}) {
        plain(prefix + "H", kHome);
        plain(prefix + "F", kEnd);
    }
    plain(csi + "1~", kHome);
    plain(csi + "4~", kEnd);
    plain(csi + "7~", kHome);
    plain(csi + "8~", kEnd);
    plain(csi + "1;5H", kCtrlHome);
    plain(csi + "1;5F", kCtrlEnd);
    plain(csi + "1;5~", kCtrlHome);
    plain(csi + "4;5~", kCtrlEnd);
    plain(csi + "7;5~", kCtrlHome);
    plain(csi + "8;5~", kCtrlEnd);
    plain(csi + "7^", kCtrlHome);
    plain(csi + "8^", kCtrlEnd);
    plain(ss3 + "5H", kCtrlHome);
    plain(ss3 + "5F", kCtrlEnd);
    add(csi + "1;2H", shifted('7', kHome));
    add(csi + "1;2F", shifted('1', kEnd));
    add(csi + "1;2~", shifted('7', kHome));
    add(csi + "4;2~", shifted('1', kEnd));
    add(csi + "7;2~", shifted('7', kHome));
    add(csi + "8;2~", shifted('1', kEnd));
    add(csi + "7$", shifted('7', kHome));
    add(csi + "8$", shifted('1', kEnd));
    add(ss3 + "2H", shifted('7', kHome));
    add(ss3 + "2F", shifted('1', kEnd));

    // Insert, Delete, PgUp, PgDn: VT220 n ~, with Shift as n;2 ~ (xterm) or
    // n $ (rxvt).
    const struct {
        const char* number;
        uint16_t code;
        char digit;
    } editing[] = {{"2", kIns, '0'}, {"3", kDel, '.'}, {"5", kPgUp, '9'}, {"6", kPgDn, '3'}};
    for (const auto& key : editing) {
        plain(csi + key.number + "~", key.code);
        add(csi + key.number + ";2~", shifted(key.digit, key.code));
        add(csi + key.number + "$", shifted(key.digit, key.code));
    }

    plain(csi + "Z", kShiftTab);

    // Ctrl with an arrow: xterm and tmux (CSI 1;5 x), old xterm (SS3 5 x),
    // rxvt (SS3 a to d).
    const struct {
        char final;
        char rxvt;
        uint16_t code;
    } ctrlArrows[] = {{'A', 'a', kCtrlUp}, {'B', 'b', kCtrlDown}, {'C', 'c', kCtrlRight}, {'D', 'd', kCtrlLeft}};
    for (const auto& arrow : ctrlArrows) {
        plain(csi + "1;5" + arrow.final, arrow.code);
        plain(ss3 + "5" + arrow.final, arrow.code);
        plain(ss3 + arrow.rxvt, arrow.code);
    }

    // The keypad in application mode (xterm's DECKPAM) still types digits.
    const char* keypadDigits = "pqrstuvwxy";
    for (int digit = 0; digit <= 9; ++digit) {
        plain(ss3 + keypadDigits[digit], static_cast<uint16_t>('0' + digit));
    }
    plain(ss3 + "n", '.');
    plain(ss3 + "M", kEnter);
    plain(ss3 + "k", '+');
    plain(ss3 + "m", '-');
    plain(ss3 + "j", '*');
    plain(ss3 + "o", '/');
    plain(ss3 + "l", ',');
    return table;
}

std::vector<TerminfoKey> buildCapabilities() {
    using namespace keys;
    return {
        {"kf1", plainKey(kF1)},
        {"kf2", plainKey(kF2)},
        {"kf3", plainKey(kF3)},
        {"kf4", plainKey(kF4)},
        {"kf5", plainKey(kF5)},
        {"kf6", plainKey(0x4000)},
        {"kf7", plainKey(0x4100)},
        {"kf8", plainKey(0x4200)},
        {"kf9", plainKey(kF9)},
        {"kf10", plainKey(kF10)},
        {"kf11", plainKey(0x8500)},
        {"kf12", plainKey(0x8600)},
        {"kf21", plainKey(kShiftF9)},
        {"kf22", plainKey(kShiftF10)},
        {"khome", plainKey(kHome)},
        {"kend", plainKey(kEnd)},
        {"kHOM5", plainKey(kCtrlHome)},
        {"kEND5", plainKey(kCtrlEnd)},
        {"kpp", plainKey(kPgUp)},
        {"knp", plainKey(kPgDn)},
        {"kcuu1", plainKey(kUp)},
        {"kcud1", plainKey(kDown)},
        {"kcub1", plainKey(kLeft)},
        {"kcuf1", plainKey(kRight)},
        {"kdch1", plainKey(kDel)},
        {"kich1", plainKey(kIns)},
        {"kcbt", plainKey(kShiftTab)},
        {"kbs", plainKey(kBackspace)},
        {"kent", plainKey(kEnter)},
        {"kri", shifted('8', kUp)},
        {"kind", shifted('2', kDown)},
        {"kUP", shifted('8', kUp)},
        {"kDN", shifted('2', kDown)},
        {"kLFT", shifted('4', kLeft)},
        {"kRIT", shifted('6', kRight)},
        {"kHOM", shifted('7', kHome)},
        {"kEND", shifted('1', kEnd)},
        {"kPRV", shifted('9', kPgUp)},
        {"kNXT", shifted('3', kPgDn)},
        {"kIC", shifted('0', kIns)},
        {"kDC", shifted('.', kDel)},
        {"kUP5", plainKey(kCtrlUp)},
        {"kDN5", plainKey(kCtrlDown)},
        {"kLFT5", plainKey(kCtrlLeft)},
        {"kRIT5", plainKey(kCtrlRight)},
    };
}

bool isCsiParameter(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F && byte != '$'; }
// rxvt ends its Shift forms with '$', so it counts as a final byte here.
bool isCsiFinal(uint8_t byte) { return (byte >= 0x40 && byte <= 0x7E) || byte == '$'; }
bool isSs3Parameter(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool isFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

}  // namespace

uint16_t altKeyCode(uint8_t byte) {
    // Scan codes of the letter keys, A to Z.
    static constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    if (byte >= 'a' && byte <= 'z') byte = static_cast<uint8_t>(byte - 'a' + 'A');
    if (byte >= 'A' && byte <= 'Z') return static_cast<uint16_t>(kLetterScan[byte - 'A'] << 8);
    if (byte == 127 || byte == keys::kBackspace) return keys::kAltBackspace;
    return 0;
}

const std::vector<KeySequence>& builtinSequences() {
    static const std::vector<KeySequence> table = buildBuiltins();
    return table;
}

const std::vector<TerminfoKey>& terminfoCapabilities() {
    static const std::vector<TerminfoKey> table = buildCapabilities();
    return table;
}

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& table) {
    for (const KeySequence& entry : table) add(entry);
}

void KeyDecoder::add(const KeySequence& entry) {
    if (entry.bytes.size() < 2 || static_cast<uint8_t>(entry.bytes[0]) != kEscByte) return;
    table_[entry.bytes] = entry.key;
}

const RawKey* KeyDecoder::lookup(std::string_view bytes) const {
    auto it = table_.find(bytes);
    return it == table_.end() ? nullptr : &it->second;
}

bool KeyDecoder::hasLonger(const std::string& prefix) const {
    auto it = table_.upper_bound(prefix);
    return it != table_.end() && it->first.size() > prefix.size() && it->first.starts_with(prefix);
}

bool KeyDecoder::hasPending() const { return !escape_.empty() || utf8Remaining_ > 0; }

void KeyDecoder::clear() {
    endEscape();
    utf8Remaining_ = 0;
    utf8Discard_ = false;
}

void KeyDecoder::endEscape() {
    escape_.clear();
    skip_ = Skip::none;
}

void KeyDecoder::feed(std::string_view bytes, std::vector<RawKey>& out) {
    for (char byte : bytes) feed(static_cast<uint8_t>(byte), out);
}

void KeyDecoder::feed(uint8_t byte, std::vector<RawKey>& out) {
    if (!escape_.empty()) {
        feedEscape(byte, out);
        return;
    }
    if (utf8Remaining_ > 0) {
        if ((byte & 0xC0) == 0x80) {
            feedUtf8(byte, out);
            return;
        }
        // A character cut short: drop it and read this byte afresh.
        utf8Remaining_ = 0;
        utf8Discard_ = false;
    }
    if (byte == kEscByte) {
        escape_.push_back(static_cast<char>(byte));
    } else if (byte < 0x80) {
        feedPlain(byte, out);
    } else {
        startUtf8(byte);
    }
}

void KeyDecoder::feedPlain(uint8_t byte, std::vector<RawKey>& out) {
    if (byte == 0) return;  // Ctrl-Space: no DOS character key
    if (byte == 127) byte = static_cast<uint8_t>(keys::kBackspace);
    out.push_back(plainKey(byte));
}

void KeyDecoder::feedEscape(uint8_t byte, std::vector<RawKey>& out) {
    if (skip_ != Skip::none) {
        skipUnknown(byte, out);
        return;
    }
    escape_.push_back(static_cast<char>(byte));
    auto exact = table_.find(escape_);
    bool longer = hasLonger(escape_);
    if (exact != table_.end() && !longer) {
        out.push_back(exact->second);
        endEscape();
        return;
    }
    if (longer) return;
    escape_.pop_back();
    // A complete sequence that a longer one merely started with.
    if (auto before = table_.find(escape_); before != table_.end()) {
        out.push_back(before->second);
        endEscape();
        feed(byte, out);
        return;
    }
    escape_.push_back(static_cast<char>(byte));
    resolveUnknown(byte, out);
}

// The table knows no sequence that starts this way: decide by the shape of
// the bytes what is being typed, and swallow it.
void KeyDecoder::resolveUnknown(uint8_t byte, std::vector<RawKey>& out) {
    if (escape_.size() == 2) {
        if (byte == '[') {
            skip_ = Skip::csi;
        } else if (byte == 'O') {
            skip_ = Skip::ss3;
        } else if (byte == kEscByte) {
            // Two ESC presses that arrived together: the first one is a key.
            out.push_back(plainKey(keys::kEsc));
            escape_.resize(1);
        } else if (byte >= 0x80) {
            // Alt with a non-ASCII character: the whole character is dropped.
            endEscape();
            utf8Discard_ = true;
            startUtf8(byte);
        } else {
            endEscape();
            // Alt with a letter or Backspace; Alt with any other character is
            // not a key either program takes.
            if (uint16_t alt = altKeyCode(byte)) out.push_back(plainKey(alt));
        }
        return;
    }
    const char introducer = escape_[1];
    if (introducer == '[' && escape_[2] == '[') {
        // The Linux console's function keys: CSI [ and one letter.
        if (escape_.size() == 3) {
            skip_ = Skip::linuxFunction;
            return;
        }
        endEscape();
        if (!isFinal(byte)) feed(byte, out);
        return;
    }
    if (introducer == '[') {
        if (isCsiParameter(byte)) {
            skip_ = Skip::csi;
            return;
        }
        endEscape();
        if (!isCsiFinal(byte)) feed(byte, out);
        return;
    }
    if (introducer == 'O') {
        if (isSs3Parameter(byte)) {
            skip_ = Skip::ss3;
            return;
        }
        endEscape();
        if (!isFinal(byte)) feed(byte, out);
        return;
    }
    // Only a longer table entry made ESC and this letter wait: it was Alt
    // with the letter, and the byte after it is a key of its own.
    if (escape_.size() == 3) {
        if (uint16_t alt = altKeyCode(static_cast<uint8_t>(introducer))) out.push_back(plainKey(alt));
    }
    endEscape();
    feed(byte, out);
}

void KeyDecoder::skipUnknown(uint8_t byte, std::vector<RawKey>& out) {
    bool more = false;
    bool ends = false;
    switch (skip_) {
    case Skip::csi:
        more = isCsiParameter(byte);
        ends = isCsiFinal(byte);
        break;
    case Skip::ss3:
        more = isSs3Parameter(byte);
        ends = isFinal(byte);
        break;
    case Skip::linuxFunction:
        ends = isFinal(byte);
        break;
    case Skip::none:
        break;
    }
    if (more) return;
    endEscape();
    // A byte that cannot belong to the sequence is a key of its own.
    if (!ends) feed(byte, out);
}

void KeyDecoder::startUtf8(uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        utf8Length_ = 2;
        utf8Value_ = byte & 0x1Fu;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        utf8Length_ = 3;
        utf8Value_ = byte & 0x0Fu;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        utf8Length_ = 4;
        utf8Value_ = byte & 0x07u;
    } else {
        // A stray continuation byte or one that never starts a character.
        utf8Discard_ = false;
        return;
    }
    utf8Remaining_ = utf8Length_ - 1;
}

void KeyDecoder::feedUtf8(uint8_t byte, std::vector<RawKey>& out) {
    utf8Value_ = (utf8Value_ << 6) | (byte & 0x3Fu);
    if (--utf8Remaining_ > 0) return;
    const char32_t smallest = utf8Length_ == 2 ? 0x80 : utf8Length_ == 3 ? 0x800 : 0x10000;
    const bool valid = utf8Value_ >= smallest && utf8Value_ <= 0x10FFFF &&
                       !(utf8Value_ >= 0xD800 && utf8Value_ <= 0xDFFF);
    const bool discard = utf8Discard_;
    utf8Discard_ = false;
    if (!valid || discard) return;
    if (auto code = cp437::fromUnicode(utf8Value_)) out.push_back(plainKey(*code));
}

void KeyDecoder::expire(std::vector<RawKey>& out) {
    if (escape_.size() == 1 && skip_ == Skip::none) {
        out.push_back(plainKey(keys::kEsc));
    } else if (skip_ == Skip::none && !escape_.empty()) {
        if (auto exact = table_.find(escape_); exact != table_.end()) {
            out.push_back(exact->second);
        } else if (escape_.size() == 2) {
            // ESC O (Alt-Shift-O) waits for the rest of an SS3 sequence.
            if (uint16_t alt = altKeyCode(static_cast<uint8_t>(escape_[1]))) out.push_back(plainKey(alt));
        }
    }
    clear();
}

}  // namespace console
