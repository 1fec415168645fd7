/*
 * Runs the editor from its title screen through the free-space question and the list prompt to a
 * loaded list, and checks the screen, the output bytes, the files and the exit status. A test
 * prepares files and keys first and then calls run(). If the editor still wants a key when the
 * script is used up, scriptEnded is true; if the editor ended by itself it is false and the result
 * holds the exit status. Tests that depend on denied access run their body through
 * whereModeBitsBind, which hands the findings back as strings, and are skipped where mode bits
 * have no effect.
 */
#include <sys/stat.h>

#include "editor_harness.h"
#include "where_mode_bits_bind.h"

namespace editor::testing {
namespace {

TEST(TitleScreen, BannerTitleNoticeAndListPrompt) {
    EditorHarness h;
    h.run();
    ASSERT_TRUE(h.scriptEnded);
    EXPECT_EQ(h.row(9, 24, 49), "WORD LIST EDITOR  Ver. 2.2");
    EXPECT_EQ(h.row(25, 11, 70), std::string(kNoticeLine).substr(0, 60));
    EXPECT_EQ(h.row(11), padded("Type number of the word list to be edited and press the ENTER\x11\xD9 key.", 80));
    EXPECT_EQ(h.row(12), padded("(0 to quit and exit to DOS)", 80));
    EXPECT_EQ(h.row(13, 1, 3), "?  ");
    // The mask keeps the foreground color, the low four bits, so the check holds for any
    // background.
    EXPECT_EQ(h.io.screen.attribute(1, 9) & 0x0F, 0x09);
    EXPECT_EQ(h.io.screen.attribute(11, 1), console::kAttrGreen);
}

struct WarningCase {
    uint16_t clusters;
    const char* line;  // empty: no warning
};

class FreeSpaceWarning : public ::testing::TestWithParam<WarningCase> {};

// Without a warning the list prompt starts on row 11. With one, rows 11, 13 and 15 carry the
// warning and its question instead, so row 11 tells the two apart.
TEST_P(FreeSpaceWarning, LineForCount) {
    EditorHarness h;
    h.ed.freeClusters = [c = GetParam().clusters] { return c; };
    h.run();
    std::string expected = GetParam().line;
    if (expected.empty()) {
        EXPECT_EQ(h.row(11, 1, 4), "Type");
        return;
    }
    EXPECT_EQ(h.row(11), padded(expected, 80));
    EXPECT_EQ(h.row(13), padded("This may cause a disk-full error, if more words are added.", 80));
    EXPECT_EQ(h.row(15), padded("Quit and return to DOS (Yes or No)?", 80));
}

// The warning covers 0 to 4 clusters and stops at 5. The counts 32768 and 65535 would be negative
// as signed 16-bit numbers and so fall below the limit; they must be compared as unsigned. The
// wording is singular for 0 and 1.
INSTANTIATE_TEST_SUITE_P(Counts, FreeSpaceWarning,
                         ::testing::Values(WarningCase{0, "There is 0 cluster of free disk space left."},
                                           WarningCase{1, "There is 1 cluster of free disk space left."},
                                           WarningCase{3, "There are 3 clusters of free disk space left."},
                                           WarningCase{4, "There are 4 clusters of free disk space left."},
                                           WarningCase{5, ""}, WarningCase{32768, ""}, WarningCase{65535, ""}));

// Y in either case ends the editor with status 0, the normal color and a cleared screen. Other
// keys, ESC included, go on to the list prompt. There the typed-ahead 'y' matters: had it reached
// the question, the editor would have ended and scriptEnded would be false.
TEST(FreeSpaceWarning, YesLeavesOtherKeysContinue) {
    for (uint16_t key : {uint16_t{'Y'}, uint16_t{'y'}}) {
        EditorHarness h;
        h.ed.freeClusters = [] { return uint16_t{2}; };
        h.press({key});
        h.run();
        EXPECT_FALSE(h.scriptEnded);
        EXPECT_EQ(h.result.exitStatus, 0);
        EXPECT_EQ(h.io.console.attribute(), 0x07);
        EXPECT_EQ(h.row(11), std::string(80, ' '));
    }
    for (uint16_t key : {uint16_t{'N'}, uint16_t{keys::kEsc}, uint16_t{'x'}}) {
        EditorHarness h;
        h.ed.freeClusters = [] { return uint16_t{2}; };
        h.keys.typeAhead({'y'});  // typed before the question: flushed
        h.press({key});
        h.run();
        EXPECT_TRUE(h.scriptEnded);
        EXPECT_EQ(h.row(11, 1, 4), "Type");
        EXPECT_EQ(h.row(25, 11, 20), std::string(10, ' '));  // notice not shown again
    }
}

struct PromptCase {
    const char* typed;
    const char* file;  // empty: refused
    int length;
};

class ListPrompt : public ::testing::TestWithParam<PromptCase> {};

// A refused number gives the range on row 14 and the prompt again below it. An accepted one opens
// the list, and as no such file exists yet, it is created with one blank record of the chosen
// length.
TEST_P(ListPrompt, ParsesNumber) {
    EditorHarness h;
    h.type(std::string(GetParam().typed) + "\r");
    h.run();
    std::string file = GetParam().file;
    if (file.empty()) {
        EXPECT_EQ(h.row(14), padded("Please enter a number from 2 to 30.", 80));
        EXPECT_EQ(h.row(15, 1, 10), "Type numbe");
        EXPECT_TRUE(fs::is_empty(h.dir.path() / "drive_a"));
        return;
    }
    EXPECT_EQ(h.ed.st.file.listFileName, file);
    EXPECT_EQ(h.ed.st.wordLength, GetParam().length);
    EXPECT_EQ(readFile(file), std::string(GetParam().length, ' '));
    EXPECT_EQ(h.row(7, 57, 79), padded("File name: " + file, 23));
}

// At most two characters count, so "123" means 12. Reading stops at the first character that is no
// digit: "5x" is 5, while "x5" and " 5" give no number. The file name keeps the digits as typed,
// so "05" opens 05LETTER.LST with words of 5. "00" and "0x" are refused as out of range and do not
// quit as "0" does.
INSTANTIATE_TEST_SUITE_P(Table, ListPrompt,
                         ::testing::Values(PromptCase{"5", "5LETTER.LST", 5}, PromptCase{"05", "05LETTER.LST", 5},
                                           PromptCase{"123", "12LETTER.LST", 12}, PromptCase{"5x", "5LETTER.LST", 5},
                                           PromptCase{"30", "30LETTER.LST", 30}, PromptCase{"2", "2LETTER.LST", 2},
                                           PromptCase{"31", "", 0}, PromptCase{"1", "", 0},
                                           PromptCase{"00", "", 0}, PromptCase{"x5", "", 0},
                                           PromptCase{"0x", "", 0}, PromptCase{" 5", "", 0}));

// An empty line neither quits nor counts as a wrong number, so the 0 after it is still read as the
// answer and ends the editor.
TEST(ListPrompt, ZeroLeavesAndEmptyRepeatsOnSameRow) {
    EditorHarness h;
    h.type("\r0\r");
    h.run();
    EXPECT_FALSE(h.scriptEnded);
    EXPECT_EQ(h.result.exitStatus, 0);
    EXPECT_EQ(h.io.screen.attribute(1, 1), 0x07);

    EditorHarness e;
    e.type("\r");
    e.run();
    // The prompt is printed again right after the "? ".
    EXPECT_EQ(e.row(13, 1, 12), "? Type numbe");
}

// A one-byte file gets a whole blank record added, not just filled up: "X" becomes X and five
// blanks, 6 bytes. A file of two bytes stays as it is even when that is less than one word. Its
// count would be 2 / 6 = 0 and is raised to 1, so that there is a row to edit.
TEST(ListFilePreparation, OnlyShortOrMissingFilesAreExtended) {
    EditorHarness h;
    writeFile("5LETTER.LST", "X");
    writeFile("6LETTER.LST", "AB");
    h.open(5);
    h.run();
    EXPECT_EQ(readFile("5LETTER.LST"), "X     ");
    EditorHarness g;
    writeFile("6LETTER.LST", "AB");
    g.open(6);
    g.run();
    EXPECT_EQ(readFile("6LETTER.LST"), "AB");
    EXPECT_EQ(g.ed.st.wordCount, 1);  // raised from 0
    EXPECT_EQ(g.row(23, 57, 72), "Total words= 1  ");
}

// Opening must not demand write access when nothing has to be added to the file. The 8 bytes
// already make two words of four letters.
TEST(ListFilePreparation, ReadOnlyListOpensForEditing) {
    EditorHarness h;
    writeFile("4LETTER.LST", "WORDLIST");
    ::chmod("4LETTER.LST", 0444);
    h.open(4);
    h.run();
    EXPECT_EQ(h.word(1), "WORD");
    EXPECT_EQ(h.word(2), "LIST");
    EXPECT_EQ(readFile("4LETTER.LST"), "WORDLIST");
}

// The list does not exist and the directory allows no new files, so preparing it fails. The editor
// must end by itself with status 1 and a report that names the file and the reason, and not return
// to the prompt.
TEST(ListFilePreparation, UncreatableFileIsAnErrorReport) {
    const std::optional<other_user::Fields> seen = other_user::whereModeBitsBind([] {
        EditorHarness h;
        ::chmod(h.dir.path().c_str(), 0555);
        h.open(5);
        h.run();
        return other_user::Fields{std::to_string(h.scriptEnded), std::to_string(h.result.exitStatus),
                                  h.result.errorReport};
    });
    if (!seen) GTEST_SKIP() << "running with rights that ignore mode bits";
    // The count is checked first because the next line indexes the fields. The boolean was turned
    // into text by to_string, so false arrives as "0".
    ASSERT_EQ(seen->size(), 3u) << other_user::pack(*seen);
    const std::string &scriptEnded = (*seen)[0], &exitStatus = (*seen)[1], &errorReport = (*seen)[2];
    EXPECT_EQ(scriptEnded, "0");
    EXPECT_EQ(exitStatus, "1");
    EXPECT_NE(errorReport.find("5LETTER.LST"), std::string::npos);
    EXPECT_NE(errorReport.find("denied"), std::string::npos);
}

struct LoadCase {
    const char* name;
    std::function<void()> prepare;
    std::string message;  // standard output bytes
    int wordCount;        // -1: the editor returns to the prompt
};

// The word count is whole records only: 23 bytes give 4 words of 5 and leave 3 bytes over. Of
// 70,000 bytes just 65,535 are taken, 13107 words. The fifo has no writer, so an open that waited
// for one would hang the test. A two-digit name fills the 12 bytes of the message's name field,
// which is why its message has no NUL.
TEST(LoadWordList, OutcomesAndMessages) {
    const std::vector<LoadCase> cases = {
        {"blank word", [] { writeFile("5LETTER.LST", "     "); }, std::string("5LETTER.LST\0 loaded\n\r", 21), 1},
        {"23 bytes", [] { writeFile("5LETTER.LST", std::string(23, 'A')); }, std::string("5LETTER.LST\0 loaded\n\r", 21),
         4},
        {"70,000 bytes", [] { writeFile("5LETTER.LST", std::string(70000, 'B')); },
         std::string("5LETTER.LST\0 loaded\n\r", 21), 13107},
        {"two-digit name", [] { writeFile("12LETTER.LST", std::string(24, 'C')); }, "12LETTER.LST loaded\n\r", 2},
        {"directory", [] { fs::create_directory("5LETTER.LST"); },
         std::string("5LETTER.LST\0 disk access problem\n\r", 34), -1},
        {"fifo", [] { ::mkfifo("5LETTER.LST", 0644); }, std::string("5LETTER.LST\0 disk access problem\n\r", 34), -1},
        {"dangling link made a file", [] { fs::create_symlink("missing-target", "5LETTER.LST"); },
         std::string("5LETTER.LST\0 loaded\n\r", 21), 1},
        {"symlink loop", [] { fs::create_symlink("5LETTER.LST", "5LETTER.LST"); },
         std::string("5LETTER.LST\0 not found\n\r", 24), -1},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorHarness h;
        c.prepare();
        // The length to open is read from the expected message: one that starts with "12" needs
        // the list of 12-letter words, the others use 5.
        bool twelve = std::string(c.message).rfind("12", 0) == 0;
        h.open(twelve ? 12 : 5);
        h.run();
        EXPECT_EQ(h.out.data, c.message);
        if (c.wordCount < 0) {
            // The reason stays on the screen after the typed number, and the
            // prompt follows below it.
            EXPECT_EQ(h.row(13, 4, 14), "5LETTER.LST");
            EXPECT_EQ(h.row(14, 1, 4), "Type");
        } else {
            EXPECT_EQ(h.ed.st.wordCount, c.wordCount);
            EXPECT_EQ(h.row(1, 57, 61), std::string(5, ' '));
            EXPECT_EQ(h.row(4, 57, 64), "  GRIDFI");
        }
    }
}

// The file exists but may not be read, so the message must be the access problem and not "not
// found".
TEST(LoadWordList, UnreadableFileIsAccessProblem) {
    const std::optional<other_user::Fields> seen = other_user::whereModeBitsBind([] {
        EditorHarness h;
        writeFile("5LETTER.LST", "HELLO");
        ::chmod("5LETTER.LST", 0);
        h.open(5);
        h.run();
        return other_user::Fields{h.out.data};
    });
    if (!seen) GTEST_SKIP() << "running with rights that ignore mode bits";
    ASSERT_EQ(seen->size(), 1u) << other_user::pack(*seen);
    EXPECT_EQ(seen->front(), std::string("5LETTER.LST\0 disk access problem\n\r", 34));
}

// Loading does not clear the store: FOX covers CAT, while DOGEMU from the first load stays behind
// it. With a word count of 1 those bytes are no part of the list, so code that reads the store has
// to stop at the count and not at the first blank or zero.
TEST(LoadWordList, SecondLoadReusesBlockAndOldBytesStayPastEnd) {
    EditorHarness h;
    writeFile("3LETTER.LST", "CATDOGEMU");
    writeFile("3LETTER.LST.small", "");
    h.open(3);
    h.press({keys::kEsc, 'n'});
    h.run();
    writeFile("3LETTER.LST", "FOX");
    EditorHarness* same = &h;
    same->keys.addText("3\r");
    // The editor is started a second time on the same state, so the block from the first load is
    // still there. ScriptEnd is thrown when the keys run out and is the expected end here.
    try {
        runWordkeep(h.ed);
    } catch (const console::ScriptEnd&) {
    }
    EXPECT_EQ(h.ed.st.wordCount, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.ed.st.store.block.data()), 9), "FOXDOGEMU");
}

}  // namespace
}  // namespace editor::testing
