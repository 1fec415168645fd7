// The frame writer's bytes against the plain writer's, frame by frame, on
// random screens of words and on random cells, for the entries the program
// meets and for entries that lack one capability or another: whatever the
// writer skips or remembers to be quick must not change a byte it sends.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/plain_terminal_frame.h"
#include "console/terminal_frame.h"
#include "console/terminal_terminfo.h"
#include "needed_tool.h"

namespace console {
namespace {

struct EntryCase {
    const char* name;
    const char* term;
    int colours;
    void (*change)(TerminalCapabilities&);
};

void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

const EntryCase kEntries[] = {
    {"xterm_16", "xterm-256color", 16, [](TerminalCapabilities&) {}},
    {"tmux_16", "tmux-256color", 16, [](TerminalCapabilities&) {}},
    {"screen_8", "screen", 8, [](TerminalCapabilities&) {}},
    {"linux_8", "linux", 8, [](TerminalCapabilities&) {}},
    {"vt100_0", "vt100", 0, [](TerminalCapabilities&) {}},
    {"xterm_0", "xterm-256color", 0, [](TerminalCapabilities&) {}},
    // Each draw starts from nothing known, and rows are not erased to their end.
    {"no_clear_no_erase", "xterm-256color", 16,
     [](TerminalCapabilities& c) {
         c.clearScreen.clear();
         c.clearToEnd.clear();
     }},
    // Moves only one cell at a time or by address, in standout only after
    // the attributes are off, and the colours in PC order.
    {"single_steps_pc_colours", "xterm-256color", 16,
     [](TerminalCapabilities& c) {
         c.left.clear();
         c.right.clear();
         c.up.clear();
         c.down.clear();
         c.columnAddress.clear();
         c.rowAddress.clear();
         c.moveInAttributes = false;
         c.foregroundPc = "\x1b[3%p1%dm";
         c.backgroundPc = "\x1b[4%p1%dm";
         c.foreground.clear();
         c.background.clear();
     }},
    // The last column wraps at once: the corner with wrapping turned off,
    // or left alone where it cannot be.
    {"wraps_at_once", "xterm-256color", 16,
     [](TerminalCapabilities& c) {
         c.lateWrap = false;
         c.autoWrap = true;
     }},
    {"wraps_at_once_for_good", "xterm-256color", 8,
     [](TerminalCapabilities& c) {
         c.lateWrap = false;
         c.autoWrap = true;
         c.wrapOff.clear();
         c.wrapOn.clear();
     }},
};

class FrameBytesTest : public ::testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        caps_ = terminfo::frameCapabilities(GetParam().term, GetParam().colours);
        // The entries come with ncurses-base and ncurses-term, which CI installs.
        if (caps_.cursorAddress.empty()) {
            if (needed_tool::inCi()) FAIL() << "no terminfo entry for " << GetParam().term << ", and CI installs ncurses-term";
            GTEST_SKIP() << "no terminfo entry for " << GetParam().term << " (ncurses-term is not installed)";
        }
        GetParam().change(caps_);
    }
    TerminalCapabilities caps_;
};

const uint8_t kAttributes[] = {0x07, 0x02, 0x0A, 0x09, 0x0E, 0x70, 0x1F, 0x00, 0x4E, 0x8F, 0x20, 0x0F};
const uint8_t kCharacters[] = {' ', 'A', 'Z', 'Q', 0x82, 0x9A, 201, 205, 186, 219, 17, 217, 224, 0, 255};

// A page as the editor shows it: columns of words down the left, a panel
// on the right, in a few colours.
void drawPage(TextScreen& screen, std::mt19937& random, int length) {
    screen.fill(' ', 0x07);
    const int perRow = std::max(1, 54 / (length + 1));
    for (int row = 1; row <= kRows; ++row) {
        const int words = static_cast<int>(random() % (perRow + 1));
        for (int w = 0; w < words; ++w) {
            const uint8_t attribute = random() % 8 == 0 ? 0x70 : 0x02;
            for (int i = 0; i < length; ++i) {
                const uint8_t letter = random() % 5 == 0 ? static_cast<uint8_t>(0x80 + random() % 40)
                                                        : static_cast<uint8_t>('A' + random() % 26);
                screen.setCell(row, 1 + w * (length + 1) + i, letter, attribute);
            }
        }
    }
    const std::string panel = "Words: 6550  File: 5LETTER.LST";
    for (int row = 3; row <= 20; row += 3) {
        screen.setCell(row, 56, 186, 0x0E);
        for (size_t i = 0; i < panel.size() && 58 + i <= 80; ++i) {
            screen.setCell(row, 58 + static_cast<int>(i), static_cast<uint8_t>(panel[i]), row % 2 ? 0x0A : 0x09);
        }
    }
}

// Some cells at random, and now and then the bottom-right one.
void scatter(TextScreen& screen, std::mt19937& random, int count) {
    for (int k = 0; k < count; ++k) {
        const int r = random() % 16 == 0 ? kRows : 1 + static_cast<int>(random() % kRows);
        const int c = random() % 16 == 0 ? kColumns : 1 + static_cast<int>(random() % kColumns);
        screen.setCell(r, c, kCharacters[random() % std::size(kCharacters)],
                       kAttributes[random() % std::size(kAttributes)]);
    }
}

// A blank screen but for a few runs of letters: from one such screen to
// the next a draw from a clear is the shorter by a few bytes, or longer.
void sparse(TextScreen& screen, std::mt19937& random) {
    screen.fill(' ', 0x07);
    const int runs = static_cast<int>(random() % 7);
    for (int k = 0; k < runs; ++k) {
        const int row = 1 + static_cast<int>(random() % kRows);
        const int from = 1 + static_cast<int>(random() % kColumns);
        const int length = 1 + static_cast<int>(random() % 80);
        const uint8_t attribute = kAttributes[random() % std::size(kAttributes)];
        for (int c = from; c <= std::min(kColumns, from + length - 1); ++c) {
            screen.setCell(row, c, static_cast<uint8_t>('A' + random() % 26), attribute);
        }
    }
}

// A blank row's cells in other attributes that show the same: the writer
// sends nothing for them, or erases the rest of a row that must go.
void reblank(TextScreen& screen, std::mt19937& random) {
    const int row = 1 + static_cast<int>(random() % kRows);
    const int from = 1 + static_cast<int>(random() % kColumns);
    const uint8_t attribute = random() % 2 ? 0x02 : 0x0E;
    for (int c = from; c <= kColumns; ++c) screen.setCell(row, c, ' ', attribute);
}

TEST_P(FrameBytesTest, EveryFrameIsTheBytesOfThePlainWriter) {
    std::mt19937 random(20261226);
    TerminalFrame frame(caps_);
    testing::PlainTerminalFrame plain(caps_);
    TextScreen screen;
    screen.fill(' ', 0x07);
    for (int step = 0; step < 500 && !HasFailure(); ++step) {
        switch (random() % 9) {
            case 0: drawPage(screen, random, 1 + static_cast<int>(random() % 30)); break;
            case 1: scatter(screen, random, 1500); break;
            case 2: reblank(screen, random); break;
            case 3: break;  // the same screen again, the cursor maybe elsewhere
            case 4: sparse(screen, random); break;
            default: scatter(screen, random, static_cast<int>(random() % 12)); break;
        }
        const CursorView cursor{1 + static_cast<int>(random() % kRows), 1 + static_cast<int>(random() % kColumns),
                                random() % 4 != 0};
        SCOPED_TRACE("step " + std::to_string(step));
        const uint32_t event = random() % 64;
        if (event == 0) {
            frame.forget();  // someone else drew
            plain.forget();
        } else if (event == 1) {
            ASSERT_EQ(frame.handOver(), plain.handOver());
        }
        ASSERT_EQ(std::string(frame.update(screen, cursor)), plain.update(screen, cursor));
    }
}

// The sweep's own case: a page of words redrawn with other words, each
// page after the last, on and on.
TEST_P(FrameBytesTest, PageAfterPageIsTheBytesOfThePlainWriter) {
    std::mt19937 random(6550);
    TerminalFrame frame(caps_);
    testing::PlainTerminalFrame plain(caps_);
    TextScreen screen;
    for (int page = 0; page < 120 && !HasFailure(); ++page) {
        drawPage(screen, random, page % 3 == 0 ? 5 : page % 3 == 1 ? 2 : 30);
        const CursorView cursor{1 + page % kRows, 1, page % 5 != 0};
        SCOPED_TRACE("page " + std::to_string(page));
        ASSERT_EQ(std::string(frame.update(screen, cursor)), plain.update(screen, cursor));
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, FrameBytesTest, ::testing::ValuesIn(kEntries),
                         [](const ::testing::TestParamInfo<EntryCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace console
