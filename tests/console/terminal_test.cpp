/*
 * Checks the console terminal from the outside: key tables against the terminfo database, and
 * drawing, input and environment settings against a live Terminal on a pseudo-terminal. The key
 * tests read an entry's strings through infocmp, decode them, and run each through a KeyDecoder
 * built from Terminal::keyTable(). The screen tests open the Terminal on the slave side while the
 * test plays the user on the master side: a reader thread collects what is drawn, and takeOutput()
 * hands it over once it has gone quiet. Cases that need a terminfo entry the system lacks are
 * skipped.
 */
#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "cp437/cp437.h"
#include "console/capability_keys.h"
#include "console/key_codes.h"

namespace console {
namespace {

using namespace keys;
using namespace std::chrono_literals;
using Key = std::pair<int, int>;

// --- Key tables per TERM, checked against the terminfo database itself ---

// Decodes a terminfo string as infocmp prints it (\E, ^X, \nnn ...).
std::string decodeTerminfo(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        // A ^ or backslash at the very end of the text has nothing to escape, so the length check
        // lets it through as an ordinary character.
        if (ch == '^' && i + 1 < text.size()) {
            char next = text[++i];
            // ^X is the character's low five bits: for ^[ that is 0x5B & 0x1F = 0x1B, ESC. ^? is
            // the exception and means DEL, 0x7F.
            out.push_back(next == '?' ? '\x7f' : static_cast<char>(next & 0x1F));
        } else if (ch == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            switch (next) {
            case 'E':
            case 'e': out.push_back('\x1b'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 's': out.push_back(' '); break;
            default:
                if (next >= '0' && next <= '7') {
                    int value = next - '0';
                    // At most three octal digits in all, so a digit after them is text: \0331
                    // gives 27, ESC, and then "1".
                    for (int k = 0; k < 2 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++k) {
                        value = value * 8 + (text[++i] - '0');
                    }
                    // Terminfo strings end at a NUL and cannot contain one, so \0 stands for the
                    // byte 0x80.
                    out.push_back(static_cast<char>(value == 0 ? 0x80 : value));
                } else {
                    // Any other escaped character stands for itself, such as \, for a comma or \^
                    // for a caret.
                    out.push_back(next);
                }
            }
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

// The string capabilities of a TERM as `infocmp -1 -x` gives them; empty
// when the entry (or infocmp) is missing.
std::map<std::string, std::string> terminfoStrings(const std::string& term) {
    std::map<std::string, std::string> strings;
    // -1 prints one capability per line, which the parsing below relies on, and -x adds the
    // extended names such as kHOM5.
    std::string command = "infocmp -1 -x " + term + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return strings;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        size_t start = text.find_first_not_of(" \t");
        size_t equals = text.find('=');
        // Capability lines start with a tab, unlike the header line with the entry's names. Flags
        // and numbers have no =, so only strings remain.
        if (start == std::string::npos || equals == std::string::npos || text[0] != '\t') continue;
        // The last comma is the one that ends the capability; an earlier one may be part of the
        // string itself, escaped with a backslash.
        size_t end = text.rfind(',');
        if (end == std::string::npos || end < equals) continue;
        // A line with kf1=\EOP, gives strings["kf1"] = ESC O P.
        strings[text.substr(start, equals - start)] = decodeTerminfo(text.substr(equals + 1, end - equals - 1));
    }
    pclose(pipe);
    return strings;
}

// A Key holds what RawKey carries as code and numLockCode, in that order. A plain key has the same
// value in both.
Key plain(uint16_t code) { return {code, code}; }
// A shifted keypad key differs: Shift-Up is '8' as the code and kUp as the numLockCode.
Key shift(char digit, uint16_t code) { return {digit, code}; }

// A fresh decoder for each call, so nothing carries over. expire() stands in for the quiet after
// the bytes: it gives out what was held back as the possible start of a longer sequence, with no
// real wait.
std::vector<Key> decodeAll(const std::vector<KeySequence>& table, const std::string& bytes) {
    KeyDecoder decoder(table);
    std::vector<RawKey> out;
    decoder.feed(bytes, out);
    decoder.expire(out);
    std::vector<Key> keys;
    for (const RawKey& key : out) keys.emplace_back(key.code, key.numLockCode);
    return keys;
}

const auto& kCapabilityKeys = testing_keys::capabilityKeys();

// What tmux sends for its key names, in both cursor-key modes: the same
// under every TERM inside tmux.
const std::pair<const char*, Key> kTmuxSends[] = {
    {"\x1bOP", plain(kF1)},           {"\x1bOR", plain(kF3)},
    {"\x1bOS", plain(kF4)},           {"\x1b[20~", plain(kF9)},
    {"\x1b[21;2~", plain(kShiftF10)}, {"\x1b[1~", plain(kHome)},
    {"\x1b[4~", plain(kEnd)},         {"\x1b[1;5H", plain(kCtrlHome)},
    {"\x1b[1;5F", plain(kCtrlEnd)},   {"\x1b[5~", plain(kPgUp)},
    {"\x1b[6~", plain(kPgDn)},        {"\x1b[A", plain(kUp)},
    {"\x1bOA", plain(kUp)},           {"\x1b[B", plain(kDown)},
    {"\x1bOB", plain(kDown)},         {"\x1b[D", plain(kLeft)},
    {"\x1bOD", plain(kLeft)},         {"\x1b[C", plain(kRight)},
    {"\x1bOC", plain(kRight)},        {"\x1b[3~", plain(kDel)},
    {"\x1b[2~", plain(kIns)},         {"\x1b[Z", plain(kShiftTab)},
    {"\x7f", plain(kBackspace)},      {"\r", plain(kEnter)},
    {"\t", plain(kTab)},              {"\x1b[1;2A", shift('8', kUp)},
    {"\x1b[1;2B", shift('2', kDown)}, {"\x1b[1;2D", shift('4', kLeft)},
    {"\x1b[1;2C", shift('6', kRight)}, {"\x1b[1;2H", shift('7', kHome)},
    {"\x1b[1;2F", shift('1', kEnd)},  {"\x1b[2;2~", shift('0', kIns)},
    {"\x1b[3;2~", shift('.', kDel)},  {"\x1b[5;2~", shift('9', kPgUp)},
    {"\x1b[6;2~", shift('3', kPgDn)}, {"\xc3\xa9", plain(0x82)},
};

class TermKeyTableTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        strings_ = terminfoStrings(GetParam());
        if (strings_.empty()) GTEST_SKIP() << "no terminfo entry (or no infocmp) for " << GetParam();
        table_ = Terminal::keyTable(GetParam());
    }
    std::map<std::string, std::string> strings_;
    std::vector<KeySequence> table_;
};

TEST_P(TermKeyTableTest, EveryKeyStringOfTheEntryDecodesToItsKey) {
    int checked = 0;
    for (const auto& [capability, key] : kCapabilityKeys) {
        auto it = strings_.find(capability);
        if (it == strings_.end()) continue;
        SCOPED_TRACE(capability + " = " + testing::PrintToString(it->second));
        // The string must give exactly one key: a sequence the table lacked would fall apart into
        // several keys or none.
        EXPECT_EQ(decodeAll(table_, it->second), std::vector<Key>{key});
        ++checked;
    }
    // Every entry here describes at least the function and cursor keys.
    EXPECT_GE(checked, 15);
}

TEST_P(TermKeyTableTest, WhatTmuxSendsDecodesToItsKey) {
    for (const auto& [bytes, key] : kTmuxSends) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        EXPECT_EQ(decodeAll(table_, bytes), std::vector<Key>{key});
    }
}

TEST_P(TermKeyTableTest, TheTableHoldsTheEntrysOwnStrings) {
    // Strings that only the entry knows (the Linux console's ESC Tab for
    // Shift-Tab, say) must come from terminfo, not from the built-ins.
    KeyDecoder decoder(table_);
    // Looked up directly, without decoding, so the sequence itself has to be a table entry; which
    // key it gives is checked above.
    for (const char* capability : {"kcbt", "kf1", "khome", "kHOM5", "kf22"}) {
        auto it = strings_.find(capability);
        if (it == strings_.end()) continue;
        EXPECT_NE(decoder.lookup(it->second), nullptr) << capability;
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, TermKeyTableTest,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color", "linux", "rxvt",
                                           "rxvt-unicode"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             // Test names may hold only letters, digits and underscores, so
                             // "tmux-256color" becomes "tmux_256color".
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(TermKeyTable, TheLinuxConsolesShiftTabComesFromItsEntry) {
    if (terminfoStrings("linux").empty()) GTEST_SKIP() << "no linux terminfo entry";
    EXPECT_EQ(decodeAll(Terminal::keyTable("linux"), "\x1b\t"), std::vector<Key>{plain(kShiftTab)});
    // Elsewhere ESC Tab is Alt-Tab, which neither program takes.
    EXPECT_EQ(decodeAll(builtinSequences(), "\x1b\t"), std::vector<Key>{});
}

TEST(TerminalOpen, AnUnknownOrUnfitTermIsRefusedWithAReason) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const struct {
        const char* term;
        const char* reason;
    } cases[] = {
        {"no-such-terminal-type", "prog: cannot use the terminal: the terminal type \"no-such-terminal-type\" is not known"},
        {"", "prog: cannot use the terminal: TERM is not set"},
        {"dumb", "prog: cannot use the terminal: the terminal type \"dumb\" cannot place the cursor"},
    };
    for (const auto& c : cases) {
        // Without an entry "dumb" would be refused as not known, which is the first case's reason
        // and not the one expected here.
        if (std::string(c.term) == "dumb" && terminfoStrings("dumb").empty()) continue;
        std::string error;
        EXPECT_EQ(Terminal::openOn(slave, slave, c.term, "prog", error), nullptr) << c.term;
        EXPECT_EQ(error, c.reason);
    }
    close(slave);
    close(master);
}

TEST(TermKeyTable, AnUnknownTermGivesOnlyTheBuiltIns) {
    EXPECT_EQ(Terminal::keyTable("no-such-terminal-type").size(), builtinSequences().size());
}

// --- The terminal on a pseudo-terminal ---

class PtyTerminalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (terminfoStrings("xterm-256color").empty()) GTEST_SKIP() << "no xterm-256color terminfo entry";
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        ASSERT_EQ(tcgetattr(slave_, &before_), 0);
        // Started last, once master_ is valid. When SetUp() leaves early there is no thread, which
        // is why TearDown() asks joinable().
        reader_ = std::thread([this] { readMaster(); });
    }
    void TearDown() override {
        // The terminal goes first, while the reader still drains the pty, so anything it writes on
        // the way out cannot block. The descriptors are closed only after the join, because the
        // thread polls master_.
        terminal_.reset();
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }

    void open(const char* term = "xterm-256color") {
        std::string error;
        terminal_ = Terminal::openOn(slave_, slave_, term, "test", error);
        ASSERT_NE(terminal_, nullptr) << error;
    }

    // The terminal's output is drained all the time, so curses never blocks
    // on a full pty.
    void readMaster() {
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            if (poll(&fd, 1, 10) <= 0) continue;
            char buffer[4096];
            ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) {
                // After a failed or empty read poll() may report the descriptor ready again at
                // once; the pause keeps the loop from spinning.
                std::this_thread::sleep_for(5ms);
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            output_.append(buffer, static_cast<size_t>(got));
        }
    }
    // Output since the last call, once it has gone quiet for 100 ms.
    std::string takeOutput() {
        // A size output_ cannot have, so the first sample never counts as quiet. Five equal
        // samples 20 ms apart make the 100 ms; 200 rounds cap the wait at about 4 seconds. With no
        // output at all the result is empty.
        size_t seen = static_cast<size_t>(-1);
        int quiet = 0;
        for (int i = 0; i < 200 && quiet < 5; ++i) {
            std::this_thread::sleep_for(20ms);
            std::lock_guard<std::mutex> lock(mutex_);
            quiet = output_.size() == seen ? quiet + 1 : 0;
            seen = output_.size();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out;
        out.swap(output_);
        return out;
    }
    static bool hasBold(const std::string& output) {
        return output.find("\x1b[1m") != std::string::npos || output.find("\x1b[0;1m") != std::string::npos;
    }
    void type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    void resizePty(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
    }
    static TextScreen screenWith(const std::string& text, int row = 1, uint8_t attribute = kAttrGreen) {
        TextScreen screen;
        screen.fill(' ', kAttrGrey);
        for (size_t i = 0; i < text.size(); ++i) {
            // Rows and columns count from 1, so the text starts in column 1 of the row, on a blank
            // grey screen.
            screen.setCell(row, static_cast<int>(i) + 1, static_cast<uint8_t>(text[i]), attribute);
        }
        return screen;
    }
    static bool sameModes(const termios& a, const termios& b) {
        // The line speeds are not compared. memcmp() on the whole structure would not do, as it
        // would also take in padding bytes.
        return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
               a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
    }

    int master_ = -1;
    int slave_ = -1;
    termios before_{};
    std::unique_ptr<Terminal> terminal_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
};

TEST_F(PtyTerminalTest, OpensFullScreenInRawModeAndRestoresExactly) {
    open();
    std::string opened = takeOutput();
    EXPECT_NE(opened.find("\x1b[?1049h"), std::string::npos) << "alternate screen entered";
    termios during{};
    tcgetattr(slave_, &during);
    // Without ICANON, ECHO and ISIG each key arrives at once, unechoed, and Ctrl-C is a key and
    // not a signal. Without ICRNL, Enter stays a carriage return, and without IXON Ctrl-S does not
    // stop the output.
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(during.c_iflag & (ICRNL | IXON), 0u);

    terminal_->present(screenWith("HELLO"), CursorView{1, 6, false});
    takeOutput();
    terminal_->restore();
    std::string left = takeOutput();
    EXPECT_NE(left.find("\x1b[?1049l"), std::string::npos) << "alternate screen left";
    EXPECT_NE(left.find("\x1b[?25h"), std::string::npos) << "cursor shown";
    termios after{};
    tcgetattr(slave_, &after);
    EXPECT_TRUE(sameModes(before_, after));
    EXPECT_FALSE(terminal_->inFullScreen());

    terminal_->restore();  // a second restore sends nothing
    EXPECT_EQ(takeOutput(), "");
}

TEST_F(PtyTerminalTest, DrawsCp437GlyphsInPcColoursAndSendsOnlyChanges) {
    open();
    takeOutput();
    TextScreen screen = screenWith("HELLO");
    screen.setCell(2, 1, 201, 0x01);  // double-line corner, blue
    screen.setCell(2, 2, 17, 0x04);   // ENTER arrow head, red
    screen.setCell(2, 3, 219, 0x09);  // full block, light blue
    screen.setCell(2, 4, 224, 0x0E);  // alpha, yellow
    terminal_->present(screen, CursorView{3, 1, true});
    std::string drawn = takeOutput();
    for (const char* expected : {"HELLO", "\xe2\x95\x94", "\xe2\x97\x84", "\xe2\x96\x88", "\xce\xb1"}) {
        EXPECT_NE(drawn.find(expected), std::string::npos) << testing::PrintToString(std::string(expected));
    }
    // PC green 2, blue 1, red 4, light blue 9, yellow 14 as xterm colours.
    for (const char* colour : {"32m", "34m", "31m", "94m", "93m"}) {
        // PC and terminal colours swap red and blue: PC blue 1 is terminal colour 4, so 34m, and
        // PC red 4 is 31m. The bright ones start at 90, so light blue 9 gives 94m.
        EXPECT_NE(drawn.find(colour), std::string::npos) << colour;
    }

    terminal_->present(screen, CursorView{3, 1, true});
    std::string again = takeOutput();
    EXPECT_EQ(again.find("HELLO"), std::string::npos) << "an unchanged screen is not sent again";

    screen.setCell(10, 40, 'Q', kAttrGrey);
    terminal_->present(screen, CursorView{3, 1, true});
    std::string change = takeOutput();
    EXPECT_NE(change.find('Q'), std::string::npos);
    EXPECT_EQ(change.find("HELLO"), std::string::npos);
    // A whole redraw of 80 x 25 cells could not fit; the bound leaves room for a cursor move, a
    // colour, the character and the move back.
    EXPECT_LT(change.size(), 40u) << testing::PrintToString(change);
}

TEST_F(PtyTerminalTest, DrawsTheBottomRightCell) {
    open();
    takeOutput();
    TextScreen screen = screenWith("TOP");
    // The cell where a terminal with automatic margins may wrap and scroll the screen up by a line
    // after the write.
    screen.setCell(25, 80, 'Z', kAttrGrey);
    terminal_->present(screen, CursorView{1, 1, true});
    std::string drawn = takeOutput();
    EXPECT_NE(drawn.find('Z'), std::string::npos);
    EXPECT_NE(drawn.find("TOP"), std::string::npos);
}

TEST_F(PtyTerminalTest, ATooSmallTerminalShowsTheNoticeUntilResized) {
    resizePty(20, 70);
    open();
    terminal_->present(screenWith("HELLO"), CursorView{1, 1, true});
    std::string small = takeOutput();
    EXPECT_NE(small.find("Please make the terminal at least 80 x 25 (it is 70 x 20)."), std::string::npos)
        << testing::PrintToString(small);
    EXPECT_EQ(small.find("HELLO"), std::string::npos);

    resizePty(25, 80);
    terminal_->present(screenWith("HELLO"), CursorView{1, 1, true});
    EXPECT_NE(takeOutput().find("HELLO"), std::string::npos) << "redrawn after the resize";
}

// Under the notice nothing of the program can be seen, so a key typed then
// would act unseen (ESC n would close a list through a question never
// shown): it is dropped, also when it is read only after the resize.
TEST_F(PtyTerminalTest, KeysTypedUnderTheSizeNoticeAreDropped) {
    resizePty(20, 70);
    open();
    terminal_->present(screenWith("HELLO"), CursorView{1, 1, true});
    type("\x1bn5\r");
    // Gives the bytes time to reach the slave's input queue; otherwise next() could find nothing
    // simply because it came too early.
    std::this_thread::sleep_for(50ms);
    RawKey key;
    EXPECT_EQ(terminal_->next(key, false), PollResult::none);
    // These stay unread until the terminal has grown. They still count as typed under the notice,
    // so the size at the time of reading is not enough to go by.
    type("xyz");
    std::this_thread::sleep_for(50ms);
    resizePty(25, 80);
    terminal_->present(screenWith("HELLO"), CursorView{1, 1, true});
    EXPECT_EQ(terminal_->next(key, false), PollResult::none);
    type("k");
    ASSERT_EQ(terminal_->next(key, true), PollResult::key);
    EXPECT_EQ(key.code, 'k');
    EXPECT_EQ(terminal_->next(key, false), PollResult::none);
}

TEST_F(PtyTerminalTest, AToolThatShowsKeysGetsThemUnderTheNoticeToo) {
    resizePty(20, 70);
    open();
    terminal_->setDropKeysUnderNotice(false);
    terminal_->present(screenWith("HELLO"), CursorView{1, 1, true});
    type("ab");
    RawKey key;
    ASSERT_EQ(terminal_->next(key, true), PollResult::key);
    EXPECT_EQ(key.code, 'a');
    ASSERT_EQ(terminal_->next(key, true), PollResult::key);
    EXPECT_EQ(key.code, 'b');
}

TEST_F(PtyTerminalTest, ResumeRedrawsEverything) {
    open();
    terminal_->present(screenWith("HELLO"), CursorView{1, 1, true});
    takeOutput();
    terminal_->restore();
    takeOutput();
    terminal_->resume();
    // HELLO comes back with no present() call: resume() redraws the last screen from what the
    // terminal kept.
    std::string resumed = takeOutput();
    EXPECT_NE(resumed.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(resumed.find("HELLO"), std::string::npos);
    EXPECT_TRUE(terminal_->inFullScreen());
    termios during{};
    tcgetattr(slave_, &during);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
}

// Output processing that the modes found ask for (carriage returns made
// line feeds, lower case made upper) would change the frames on the way:
// in full screen, and after a resume, they reach the terminal as they were
// made, and the modes found come back as they were.
TEST_F(PtyTerminalTest, FramesReachTheTerminalAsTheyWereMade) {
    termios found = before_;
    // OCRNL turns a carriage return into a line feed and OLCUC lower case into upper, both only
    // with OPOST on. Hence the lower-case text: HELLO in the output would mean processing was
    // still active.
    found.c_oflag |= OPOST | OCRNL | OLCUC;
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &found), 0);
    open();
    takeOutput();
    terminal_->present(screenWith("hello"), CursorView{1, 1, true});
    const std::string drawn = takeOutput();
    EXPECT_NE(drawn.find("hello"), std::string::npos);
    EXPECT_EQ(drawn.find("HELLO"), std::string::npos);
    terminal_->restore();
    termios after{};
    tcgetattr(slave_, &after);
    // Compared with found and not before_: restoring means the modes in force at open(), odd ones
    // included.
    EXPECT_TRUE(sameModes(found, after));
    takeOutput();
    terminal_->resume();
    terminal_->present(screenWith("again"), CursorView{1, 1, true});
    const std::string resumed = takeOutput();
    EXPECT_NE(resumed.find("again"), std::string::npos);
    EXPECT_EQ(resumed.find("AGAIN"), std::string::npos);
}

TEST_F(PtyTerminalTest, ReadsAndDecodesKeys) {
    open();
    // One write with six keys. The bytes c3 a9 are one UTF-8 character and so a single key, 0x82
    // in CP437.
    type("\x1b[1;5H" "a\xc3\xa9" "\x1b[3;2~" "\r" "\x7f");
    const std::vector<Key> expected = {plain(kCtrlHome), plain('a'), plain(0x82), shift('.', kDel), plain(kEnter),
                                       plain(kBackspace)};
    std::vector<Key> got;
    RawKey key;
    while (got.size() < expected.size() && terminal_->next(key, true) == PollResult::key) {
        got.emplace_back(key.code, key.numLockCode);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(terminal_->next(key, false), PollResult::none);
}

TEST_F(PtyTerminalTest, ALoneEscArrivesAfterAShortQuiet) {
    open();
    type("\x1b");
    RawKey key;
    auto start = std::chrono::steady_clock::now();
    // An ESC may be the start of a sequence, so it is given out only after the escape delay passes
    // with nothing following.
    ASSERT_EQ(terminal_->next(key, true), PollResult::key);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(key.code, kEsc);
    // Well under a human key press apart; the bound only catches a wait
    // that never ends or one far too long.
    EXPECT_LT(waited, 1000ms);
}

TEST_F(PtyTerminalTest, DiscardPendingDropsEverythingTypedSoFar) {
    open();
    // The unfinished ESC [ at the end matters: were it left in the decoder, the z typed later
    // would be taken as its end and not as a key.
    type("abc\x1b[");
    std::this_thread::sleep_for(50ms);
    RawKey key;
    ASSERT_EQ(terminal_->next(key, false), PollResult::key);  // 'a' now decoded, "bc" queued
    EXPECT_EQ(key.code, 'a');
    type("def");
    std::this_thread::sleep_for(50ms);
    // Input can now sit in three places, and all must be emptied: keys queued but not yet fetched
    // (bc), half a sequence in the decoder, and bytes unread on the descriptor (def).
    terminal_->discardPending();
    EXPECT_EQ(terminal_->next(key, false), PollResult::none);
    type("z");
    ASSERT_EQ(terminal_->next(key, true), PollResult::key);
    EXPECT_EQ(key.code, 'z');
}

TEST_F(PtyTerminalTest, AHangupEndsInput) {
    open();
    type("k");
    RawKey key;
    ASSERT_EQ(terminal_->next(key, true), PollResult::key);
    // The reader has to be gone before master_ is closed, since it polls that descriptor. The -1
    // keeps TearDown() from closing the number a second time.
    stop_ = true;
    reader_.join();
    close(master_);
    master_ = -1;
    EXPECT_EQ(terminal_->next(key, true), PollResult::closed);
    // The closed result is lasting: it comes again on a later call, and without waiting too.
    EXPECT_EQ(terminal_->next(key, false), PollResult::closed);
}

TEST_F(PtyTerminalTest, WithoutColoursBrightTextIsBold) {
    if (terminfoStrings("vt100").empty()) GTEST_SKIP() << "no vt100 terminfo entry";
    open("vt100");
    takeOutput();
    // 0x0A is bright green. With no colours only the brightness can be shown, as bold, and 32m
    // must not appear.
    terminal_->present(screenWith("BRIGHT", 1, 0x0A), CursorView{1, 1, true});
    std::string drawn = takeOutput();
    EXPECT_NE(drawn.find("BRIGHT"), std::string::npos);
    EXPECT_TRUE(hasBold(drawn)) << testing::PrintToString(drawn);
    EXPECT_EQ(drawn.find("32m"), std::string::npos);
}

TEST_F(PtyTerminalTest, WithEightColoursBrightForegroundsAreBold) {
    if (terminfoStrings("screen").empty()) GTEST_SKIP() << "no screen terminfo entry";
    open("screen");
    takeOutput();
    terminal_->present(screenWith("BRIGHT", 1, 0x0A), CursorView{1, 1, true});
    std::string drawn = takeOutput();
    EXPECT_NE(drawn.find("BRIGHT"), std::string::npos);
    // Eight colours have no bright green of their own, so it is sent as normal green, 32m, plus
    // bold.
    EXPECT_NE(drawn.find("32m"), std::string::npos) << testing::PrintToString(drawn);
    EXPECT_TRUE(hasBold(drawn)) << testing::PrintToString(drawn);
}

// --- NO_COLOR and ESCDELAY ---

struct EscapeDelayCase {
    const char* value;  // nullptr: unset
    int milliseconds;
};

class EscapeDelayValue : public ::testing::TestWithParam<EscapeDelayCase> {};

TEST_P(EscapeDelayValue, IsReadAsCursesReadsIt) {
    EXPECT_EQ(escapeDelayFrom(GetParam().value), std::chrono::milliseconds(GetParam().milliseconds));
}

// Base prefixes count, so 0x20 and 040 both give 32. Empty, negative, fractional, trailing-text
// and overflowing values fall back to 25. 4294967296 is 2 to the 32nd and would turn into 0 if cut
// to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Values, EscapeDelayValue,
    ::testing::Values(EscapeDelayCase{nullptr, 25}, EscapeDelayCase{"", 25}, EscapeDelayCase{"200", 200},
                      EscapeDelayCase{"0", 0}, EscapeDelayCase{"1000", 1000}, EscapeDelayCase{"0x20", 32},
                      EscapeDelayCase{"040", 32}, EscapeDelayCase{"-5", 25}, EscapeDelayCase{"abc", 25},
                      EscapeDelayCase{"20ms", 25}, EscapeDelayCase{"2.5", 25},
                      EscapeDelayCase{"99999999999999999999", 25}, EscapeDelayCase{"4294967296", 25}));

TEST(NoColour, IsWantedWhenSetAndNotEmpty) {
    EXPECT_FALSE(noColourWanted(nullptr));
    EXPECT_FALSE(noColourWanted(""));
    EXPECT_TRUE(noColourWanted("1"));
    EXPECT_TRUE(noColourWanted("0"));  // any value counts, "0" too
    EXPECT_TRUE(noColourWanted("no"));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because the pointer getenv() returns may not survive the setenv() that
        // follows. An unset variable leaves old_ empty, which the destructor tells apart from one
        // set to "".
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Every SGR sequence in the output that sets or resets a colour.
std::vector<std::string> colourSequences(const std::string& output) {
    std::vector<std::string> found;
    for (size_t at = output.find("\x1b["); at != std::string::npos; at = output.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        while (end < output.size() && (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == ';')) {
            ++end;
        }
        // Anything but digits and semicolons ends the scan, so cursor moves and private sequences
        // such as ESC [?25h do not stop at an m and are passed over.
        if (end >= output.size() || output[end] != 'm') continue;
        std::string parameters = output.substr(at + 2, end - at - 2);
        std::stringstream codes(parameters);
        std::string code;
        while (std::getline(codes, code, ';')) {
            const int value = code.empty() ? 0 : std::stoi(code);
            // 30 to 49 takes in foregrounds, backgrounds and the resets 39 and 49; 90 to 107 are
            // the bright ones. For "0;32" the 0 is passed over and 32 matches; the break lists the
            // sequence once.
            if ((value >= 30 && value <= 49) || (value >= 90 && value <= 107)) {
                found.push_back(parameters);
                break;
            }
        }
    }
    return found;
}

TEST_F(PtyTerminalTest, NoColourDrawsNormalBoldAndReverseOnTheTerminalsOwnColours) {
    ScopedEnv noColour("NO_COLOR", "1");
    open("xterm-256color");
    TextScreen screen = screenWith("BRIGHT", 1, 0x0A);
    screen.setCell(2, 1, 'G', 0x02);
    screen.setCell(3, 1, 'R', 0x70);  // black on grey: reverse, as on a monochrome screen
    terminal_->present(screen, CursorView{1, 1, true});
    std::string drawn = takeOutput();
    EXPECT_NE(drawn.find("BRIGHT"), std::string::npos);
    EXPECT_EQ(colourSequences(drawn), std::vector<std::string>{}) << testing::PrintToString(drawn);
    EXPECT_TRUE(hasBold(drawn)) << testing::PrintToString(drawn);
    EXPECT_TRUE(drawn.find("\x1b[7m") != std::string::npos || drawn.find("\x1b[0;7m") != std::string::npos)
        << testing::PrintToString(drawn);
}

TEST_F(PtyTerminalTest, WithColourTheSameScreenSendsColours) {
    ScopedEnv noColour("NO_COLOR", "");  // empty: colour as usual
    open("xterm-256color");
    terminal_->present(screenWith("BRIGHT", 1, 0x0A), CursorView{1, 1, true});
    EXPECT_NE(colourSequences(takeOutput()), std::vector<std::string>{});
}

struct SplitArrowCase {
    const char* escapeDelay;  // nullptr: unset
    std::vector<Key> keys;
};

// WithParamInterface and not TestWithParam, because PtyTerminalTest already derives from
// ::testing::Test and a second copy of that base would make the fixture ambiguous.
class SplitArrow : public PtyTerminalTest, public ::testing::WithParamInterface<SplitArrowCase> {};

// An Up arrow whose ESC arrives 60 ms before the rest, as over a slow link.
TEST_P(SplitArrow, DecodesByTheEscapeDelay) {
    ScopedEnv delay("ESCDELAY", GetParam().escapeDelay);
    open("xterm-256color");
    takeOutput();
    // Typed while the terminal reads, so the gap is seen as it happens.
    std::thread typist([this] {
        std::this_thread::sleep_for(20ms);
        type("\x1b");
        // The gap lies between the two delays tested: shorter than 200 ms, so the bytes join into
        // one Up, and longer than 25 ms, so ESC, [ and A come as three keys.
        std::this_thread::sleep_for(60ms);
        type("[A");
    });
    std::vector<Key> got;
    RawKey key;
    while (got.size() < GetParam().keys.size() && terminal_->next(key, true) == PollResult::key) {
        got.emplace_back(key.code, key.numLockCode);
    }
    // Joined first so that all bytes have been typed; the pause then lets any extra key show up
    // before next() says none.
    typist.join();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(terminal_->next(key, false), PollResult::none);
    EXPECT_EQ(got, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, SplitArrow,
    ::testing::Values(SplitArrowCase{"200", {plain(kUp)}},
                      // 25 ms by default: the ESC has gone alone before the rest comes.
                      SplitArrowCase{nullptr, {plain(kEsc), plain('['), plain('A')}},
                      SplitArrowCase{"bad", {plain(kEsc), plain('['), plain('A')}}));

TEST(TerminalStandardOutputTest, IsTheTerminalOnlyWhenStandardOutputIsThatTty) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int savedStdout = dup(STDOUT_FILENO);
    // Text already buffered has to go to the real standard output before descriptor 1 is pointed
    // at the pty.
    fflush(stdout);
    dup2(slave, STDOUT_FILENO);
    bool withoutTerminal = TerminalStandardOutput(nullptr).isTerminal();
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    close(slave);
    close(master);
    // Checked only after standard output is back, so that a failure message does not vanish into
    // the pty.
    EXPECT_TRUE(withoutTerminal);
    // A pipe is never the terminal.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    savedStdout = dup(STDOUT_FILENO);
    dup2(pipeFds[1], STDOUT_FILENO);
    bool redirected = TerminalStandardOutput(nullptr).isTerminal();
    TerminalStandardOutput(nullptr).write("ab\n\r", 4);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    // With the last write end closed, a write() that sent nothing makes read() return 0 and fail
    // the test instead of blocking for ever.
    close(pipeFds[1]);
    char buffer[8] = {};
    EXPECT_EQ(read(pipeFds[0], buffer, sizeof buffer), 4);
    close(pipeFds[0]);
    EXPECT_FALSE(redirected);
    EXPECT_EQ(std::string(buffer, 4), "ab\n\r");
}

}  // namespace
}  // namespace console
