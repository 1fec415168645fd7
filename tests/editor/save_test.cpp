// Saving: what reaches the file, the cut to the limit, the drive-A loop and
// the ESC question.
#include <sys/stat.h>

#include <fcntl.h>

#include <functional>
#include <memory>
#include <set>

#include "editor_harness.h"
#include "scoped_tmpfs.h"
#include "wordlist/list_lock.h"
#include "wordlist/safe_save.h"
#include "wordlist/side_copy_fixture.h"

namespace editor::testing {
namespace {

// Builds `count` words of `length` letters by writing each index in base 26, A for 0, with the
// lowest digit in the last place. For length 5, index 27 gives 'B' at p = 4, then n = 1 gives 'B'
// at p = 3, so the word is AAABB. The words stay distinct while count is at most 26^length; beyond
// that the high digits are dropped and words repeat.
std::string distinctWords(int count, int length) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        std::string w(length, 'A');
        for (int p = length - 1, n = i; p >= 0 && n > 0; --p, n /= 26) w[p] = static_cast<char>('A' + n % 26);
        all += w;
    }
    return all;
}

// Two Downs and a Right leave the cursor on row 3, column 2, and the save must not move it. The
// captured output still holds just the load message, so a save that works reports on row 1 of the
// screen and not on standard output.
TEST(Save, F4WritesTheListAndKeepsTheCursor) {
    std::string list = distinctWords(12, 5);
    Session s(5, list);
    s.press({keys::kDown, keys::kDown, keys::kRight, keys::kF4});
    s.run();
    EXPECT_EQ(readFile("5LETTER.LST"), list);
    EXPECT_EQ(s.row(1, 32, 67), std::string("5LETTER.LST saved.                  "));
    EXPECT_EQ(s.ed.st.cursorRow, 3);
    EXPECT_EQ(s.ed.st.cursorColumn, 2);
    // The length is passed because the text has a NUL inside, where a plain literal would end. The
    // name takes 12 bytes ("5LETTER.LST" and its NUL), " loaded" 7 and the line end 2, which makes
    // 21.
    EXPECT_EQ(s.out.data, std::string("5LETTER.LST\0 loaded\n\r", 21));
}

// F3 saves and goes back to the list selection, so each case checks both the file and the prompt
// on row 11. Typing writes over the row in place: "EM" over DOG leaves EMG, a whole word that is
// kept.
TEST(Save, RowOutcomesUnderF3) {
    struct Case {
        const char* name;
        std::string list;
        std::vector<uint16_t> keys;
        const char* typed;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"incomplete row deleted", "CATDOGEMU", {keys::kDown}, "CA", "CATEMU"},
        {"blank appended word dropped", "CATDOG", {keys::kCtrlEnd}, "", "CATDOG"},
        {"duplicate last word blanked, then dropped on the second pass", "DOGCATCAT", {keys::kEnd}, "", "DOGCAT"},
        {"typed word reaches the file", "CATDOG", {keys::kDown}, "EM", "CATEMG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(3, c.list);
        s.keys.add(c.keys);
        s.type(c.typed);
        // "CA" over DOG gives CAG, which would count as a word. The Del takes the leftover G away,
        // so the row is incomplete when F3 looks at it.
        if (std::string(c.typed) == "CA") s.press({keys::kDel});
        s.press({keys::kF3});
        s.run();
        EXPECT_EQ(readFile("3LETTER.LST"), c.file);
        EXPECT_EQ(s.row(11, 1, 4), "Type");  // back at the list selection
    }
}

// The loaded counts are the whole words that fit in 65,535 bytes, the kept counts those that fit
// in 65,500. For length 8 that is 8191 (65,528 bytes) cut to 8187 (65,496 bytes). A cut falls
// between words, so the file size is a multiple of the length.
TEST(Save, CutToTheLimit) {
    struct Case {
        int length;
        int loadedWords;
        int keptWords;
    };
    for (Case c : {Case{5, 13107, 13100}, Case{8, 8191, 8187}, Case{9, 7281, 7277}}) {
        SCOPED_TRACE(c.length);
        std::string list = distinctWords(c.loadedWords, c.length);
        Session s(c.length, list);
        // The first F4 only says that the save cuts; the second cuts.
        s.press({keys::kF4, keys::kF4});
        s.run();
        std::string file = readFile(std::to_string(c.length) + "LETTER.LST");
        EXPECT_EQ(file.size(), static_cast<size_t>(c.keptWords) * c.length);
        // The file must be the front part of what was loaded: the cut drops words from the end and
        // changes none before it.
        EXPECT_EQ(file, list.substr(0, file.size()));
        EXPECT_EQ(s.ed.st.wordCount, c.keptWords);
        EXPECT_FALSE(liesPastLastWord(s.ed.st, s.ed.st.cursorRow));
    }
}

// Ctrl-End and Up put the cursor near word 13107, among the words the second F4 cuts away. The
// save then has to move page and cursor back, or later keys would edit a row past the last word.
TEST(Save, CutUnderF4BringsACursorPastTheEndBack) {
    std::string list = distinctWords(13107, 5);
    Session s(5, list);
    s.press({keys::kCtrlEnd, keys::kUp, keys::kF4, keys::kF4});
    s.run();
    EXPECT_EQ(s.ed.st.wordCount, 13100);
    // topOffset counts bytes, so dividing by the word length gives the zero-based number of the
    // word on the top row. Below 13100 it is still a word of the list.
    EXPECT_LT(s.ed.st.topOffset / 5, 13100);
    EXPECT_FALSE(liesPastLastWord(s.ed.st, s.ed.st.cursorRow));
    EXPECT_EQ(s.row(1, 32, 67), std::string("5LETTER.LST saved.                  "));
}

// The list turns read-only after it was opened, so the first F4 fails, rings once and asks for a
// disk in drive A. ENTER saves there and the save target stays on drive A: the second F4 brings no
// second bell and no second "disk access problem" line.
TEST(Save, ReadOnlyListGoesToDriveAAndStaysThere) {
    Session s(7, "ABCDEFGHIJKLMN");
    ::chmod("7LETTER.LST", 0444);
    s.press({keys::kF4});
    s.type("\r");
    s.press({keys::kDown, keys::kF4});
    s.run();
    EXPECT_EQ(s.out.data, std::string("7LETTER.LST\0 loaded\n\r", 21) + std::string("7LETTER.LST\0 disk access problem\n\r", 34));
    EXPECT_EQ(readFile("7LETTER.LST"), "ABCDEFGHIJKLMN");
    EXPECT_EQ(readFile((s.dir.path() / "drive_a" / "7LETTER.LST").string()), "ABCDEFGHIJKLMN");
    EXPECT_EQ(s.display.bells, 1);
    EXPECT_EQ(s.ed.st.file.saveTarget, "A:\\7LETTER.LST");
    EXPECT_EQ(s.row(1, 32, 67), std::string("7LETTER.LST saved.                  "));
    // The prompt stood in columns 20 to 55 of this row. The blanks show that it was wiped once the
    // save went through.
    EXPECT_EQ(s.row(13, 20, 56), std::string(37, ' '));
    EXPECT_EQ(s.word(1), "ABCDEFG");  // the page was drawn again after the failed attempt
}

// The bell rings twice, once for the read-only file and once for the missing drive A, and the
// script ends with the prompt still open.
TEST(Save, DriveAMissingAsksAgainUntilItIsThere) {
    Session s(3, "CAT");
    ::chmod("3LETTER.LST", 0444);
    fs::remove_all(s.dir.path() / "drive_a");
    s.press({keys::kF4});
    s.type("\r");  // drive A still missing: asked again
    s.run();
    EXPECT_EQ(s.display.bells, 2);
    EXPECT_EQ(s.row(13, 20, 55), "Place disk in drive A, press ENTER\x11\xD9");
    EXPECT_EQ(s.row(1, 32, 56), "Disk write error!        ");
    std::string out = s.out.data;
    // The message shows 12 bytes of the name. "A:\3LETTER.LST" has 14, so its last two letters are
    // missing here, while "5LETTER.LST" with its NUL fills the 12 exactly.
    EXPECT_NE(out.find(std::string("A:\\3LETTER.L not found\n\r")), std::string::npos);
}

// The list of 15,000 bytes and the filler of 40,000 leave about 10,500 of the 65,536 bytes, too
// few for a second copy of the list. The save must fail before it touches the old file, so the old
// 15,000 bytes are expected back unchanged.
TEST(Save, FullDiskKeepsTheOriginalFileWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    TempDirectory mountPoint;
    ScopedTmpfs smallDisk(mountPoint.path(), "size=64k");
    if (!smallDisk.mounted()) GTEST_SKIP() << "no tmpfs";
    std::string list = distinctWords(1000, 30);  // 30,000 bytes
    {
        Session s(30, "");
        // File names in the editor are relative, so the working directory has to be the small disk
        // before the list is written and before its number is typed at the prompt.
        fs::current_path(mountPoint.path());
        writeFile("30LETTER.LST", list.substr(0, 15000));
        writeFile("filler", std::string(40000, 'x'));
        s.type("30\r");
        s.press({keys::kCtrlEnd, '0', keys::kF4});  // the save needs more room than is left
        s.run();
        EXPECT_EQ(readFile("30LETTER.LST"), list.substr(0, 15000));
        EXPECT_EQ(s.display.bells, 1);
        EXPECT_EQ(s.row(1, 32, 56), "Disk write error!        ");
        // A file system is busy while it is the working directory of a process. Step out of it
        // before smallDisk is destroyed at the end of the test.
        fs::current_path(s.dir.path());
    }
}

// The script ends after the answer, so the last screen tells the outcome: back at the list
// selection, or still at the question. When saved, the file is CATEMU without the blank row that
// typing EMU had appended.
TEST(SaveQuestion, Answers) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        bool saved;
        bool listSelection;
    };
    for (const Case& c : std::vector<Case>{
             {"n", {'n'}, false, true},
             {"N", {'N'}, false, true},
             {"Y", {'Y'}, true, true},
             {"y", {'y'}, true, true},
             {"ENTER", {keys::kEnter}, true, true},
             {"x asks again", {'x'}, false, false},
             {"ESC asks again", {keys::kEsc}, false, false},
             {"x then y", {'x', 'y'}, true, true},
         }) {
        SCOPED_TRACE(c.name);
        Session s(3, "CATDOG");
        s.press({keys::kDown}).type("EMU");  // row 2 typed over; row 3 appended
        s.press({keys::kUp, keys::kEsc});
        s.keys.add(c.keys);
        s.run();
        // The comparison is itself the value under test, so unsaved cases need just a file other
        // than CATEMU. The file is printed on failure because the two booleans would not show it.
        EXPECT_EQ(readFile("3LETTER.LST") == "CATEMU", c.saved) << readFile("3LETTER.LST");
        EXPECT_EQ(s.row(11, 1, 4) == "Type", c.listSelection);
        if (!c.listSelection) {
            EXPECT_EQ(s.row(1, 32, 56), "Save changes (Yes / No)? ");
            EXPECT_EQ(s.io.screen.attribute(1, 32), 0x0A);
            EXPECT_EQ(s.io.console.attribute(), 0x02);
        }
    }
}

// F1 at the question opens the help and 'q' is the last key given. The question must then be back
// on row 1 over the redrawn page, not answered by the key that closed the help.
TEST(SaveQuestion, HelpThenTheQuestionWaitsAgain) {
    Session s(3, "CATDOG");
    s.press({keys::kDown, '6', keys::kEsc, keys::kF1, 'q'});
    s.run();
    EXPECT_EQ(s.row(1, 32, 56), "Save changes (Yes / No)? ");
    EXPECT_EQ(s.cursorRow(), 2);
    EXPECT_EQ(s.cursorColumn(), 3);
    EXPECT_EQ(s.word(1), "CAT");
}

// A save of a linked list killed while rewriting it in place: the next open
// finishes it from the side copy and says so.
TEST(Save, AnInterruptedSaveIsFinishedWhenTheListIsOpened) {
    EditorHarness h;
    writeFile("5LETTER.LST", "AAAAABBBBBZZLUXZZLUX");  // torn: new bytes, then the old tail
    // The second name is what makes this a linked list. A repair that renamed a new file over the
    // list would leave "linked" with the torn bytes, so the new content is read through that name
    // as well.
    fs::create_hard_link("5LETTER.LST", "linked");
    writeFile(wordlist::sideCopyPath("5LETTER.LST"),
              side_copy_fixture::leftByAKilledSave("5LETTER.LST", "ZZLUXZZLUXZZLUXZZLUX", "AAAAABBBBB"));
    h.open(5);
    h.run();
    EXPECT_EQ(h.store(), "AAAAABBBBB");
    EXPECT_EQ(h.message(), padded(kSaveFinished, 39));
    EXPECT_EQ(readFile("linked"), "AAAAABBBBB");
    EXPECT_FALSE(fs::exists(wordlist::sideCopyPath("5LETTER.LST")));
}

// The '.' on row 2 takes BBBBB out, so the file must shrink from 10 bytes to 5. Reading AAAAA
// through both names shows that they still share one file and that no old tail is left.
TEST(Save, LinkedListSavedInPlaceLeavesNoSideCopy) {
    Session s(5, "AAAAABBBBB");
    fs::create_hard_link("5LETTER.LST", "linked");
    s.press({keys::kDown, '.', keys::kF4});
    s.run();
    EXPECT_EQ(readFile("linked"), "AAAAA");
    EXPECT_EQ(readFile("5LETTER.LST"), "AAAAA");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
    EXPECT_EQ(names.count(".5LETTER.LST.gridfill-pending"), 0u);
}

// --- The list changed under the editor ---

// Runs `change` when the editor waits for its `nth` key (1 and 2: the "3"
// and ENTER of the list prompt; 3: the first key in the list).
void atKey(EditorHarness& h, int nth, std::function<void()> change) {
    // The hook outlives this call, and a lambda cannot change an int it captured by value, so the
    // count lives behind a shared pointer. `change` runs once, when the count passes `nth`;
    // whatever it captured by reference must live until the run ends. The numbering assumes a
    // one-digit list number, since a second digit is one more wait.
    auto waits = std::make_shared<int>(0);
    h.io.keyboard.setBeforeWait([waits, nth, change] {
        if (++*waits == nth) change();
    });
}

// The rename puts a different file under the name in one step, while the editor may still know the
// old one. That is another kind of change than writing into the same file.
void replaceByRename(const std::string& name, const std::string& bytes) {
    writeFile(name + ".new", bytes);
    fs::rename(name + ".new", name);
}

TEST(ChangedOnDisk, TheFirstSaveSaysSoAndTheSecondSaves) {
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* theirs;  // the file as the other program left it
    };
    const std::vector<Case> cases = {
        {"replaced by another file", [] { replaceByRename("3LETTER.LST", "EMUFOXGNU"); }, "EMUFOXGNU"},
        {"written in place, longer", [] { std::ofstream("3LETTER.LST", std::ios::app) << "GNU"; }, "CATDOGGNU"},
        {"written in place, same size", [] {
             // Opening for both input and output does not truncate, so EMU replaces the first
             // three bytes and the file keeps its size of 6. A comparison of sizes alone would
             // miss this change.
             std::fstream f("3LETTER.LST", std::ios::in | std::ios::out | std::ios::binary);
             f << "EMU";
         }, "EMUDOG"},
        {"only its time changed", [] {
             // UTIME_OMIT leaves the access time alone and the modification time becomes 1,000,000
             // seconds. The bytes stay the same, so the time is all the editor can notice.
             const timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
             ::utimensat(AT_FDCWD, "3LETTER.LST", times, 0);
         }, "CATDOG"},
        {"removed", [] { fs::remove("3LETTER.LST"); }, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(3, "CATDOG");
        atKey(s, 3, c.change);  // after the first key of the edit
        s.press({keys::kDown, keys::kF4});
        s.run();
        EXPECT_EQ(s.message(), padded("Changed on disk! F4 again saves.", 39));
        // The first F4 wrote nothing: the other program's file is as it left it.
        EXPECT_EQ(fs::exists("3LETTER.LST") ? readFile("3LETTER.LST") : "(none)", c.theirs);
        struct stat info {};
        // In the time-only case the bytes are CATDOG whether or not F4 wrote. The old modification
        // time is what proves that the file was not written again.
        if (c.theirs == std::string("CATDOG") && ::stat("3LETTER.LST", &info) == 0) {
            EXPECT_EQ(info.st_mtim.tv_sec, 1000000);
        }

        // The same change in a new session, this time with a second F4. It replaces the other
        // program's bytes with the editor's list, and creates the file again where it was removed.
        Session again(3, "CATDOG");
        atKey(again, 3, c.change);
        again.press({keys::kDown, keys::kF4, keys::kF4});
        again.run();
        EXPECT_EQ(again.message(), padded("3LETTER.LST saved.", 39));
        EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
    }
}

// The first F4 changes the file on disk itself. The editor has to remember the file as its own
// save left it, or the second F4 would report that save as a change by someone else and write
// nothing.
TEST(ChangedOnDisk, UnchangedListsAndOwnSavesSaveAtOnce) {
    Session s(3, "CATDOG");
    s.press({keys::kF4, keys::kDown, 'E', 'M', 'U', keys::kUp, keys::kF4});
    s.run();
    EXPECT_EQ(s.message(), padded("3LETTER.LST saved.", 39));
    EXPECT_EQ(readFile("3LETTER.LST"), "CATEMU");
}

// F3 would normally save and leave the list. After a change on disk the first F3 does neither, so
// the words in memory are not lost; the second saves over EMUFOX and leaves.
TEST(ChangedOnDisk, F3StaysInTheListUntilPressedAgain) {
    Session s(3, "CATDOG");
    atKey(s, 3, [] { replaceByRename("3LETTER.LST", "EMUFOX"); });
    s.press({keys::kF3});
    s.run();
    EXPECT_EQ(s.message(), padded("Changed on disk! F3 again saves.", 39));
    EXPECT_EQ(readFile("3LETTER.LST"), "EMUFOX");
    EXPECT_EQ(s.word(1), "CAT");  // still editing

    Session again(3, "CATDOG");
    atKey(again, 3, [] { replaceByRename("3LETTER.LST", "EMUFOX"); });
    again.press({keys::kF3, keys::kF3});
    again.run();
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
    EXPECT_EQ(again.row(11, 1, 4), "Type");
}

// The first 'y' is held back by the change and the question stays open with a new text in the same
// color. The next 'y' saves CATDOG over the other program's EMUFOX and returns to the list
// selection.
TEST(ChangedOnDisk, TheQuestionsYesAsksForASecondYes) {
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second);
        Session s(3, "CATDOG");
        atKey(s, 3, [] { replaceByRename("3LETTER.LST", "EMUFOX"); });
        s.press({keys::kEsc, 'y'});
        if (second) s.press({'y'});
        s.run();
        if (second) {
            EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
            EXPECT_EQ(s.row(11, 1, 4), "Type");
        } else {
            EXPECT_EQ(s.row(1, 32, 62), "Changed on disk! Y again saves.");
            EXPECT_EQ(s.io.screen.attribute(1, 32), 0x0A);
            EXPECT_EQ(readFile("3LETTER.LST"), "EMUFOX");
        }
    }
}

// A link put in the list's place while it was open leads to another file;
// the save writes the list's own name and leaves that file alone.
TEST(ChangedOnDisk, ASymlinkThatReplacedTheListIsNotWrittenThrough) {
    Session s(3, "CATDOG");
    writeFile("precious.txt", "not a list");
    atKey(s, 3, [] {
        fs::remove("3LETTER.LST");
        fs::create_symlink("precious.txt", "3LETTER.LST");
    });
    s.press({keys::kF4, keys::kF4});
    s.run();
    EXPECT_EQ(readFile("precious.txt"), "not a list");
    EXPECT_FALSE(fs::is_symlink("3LETTER.LST"));
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
}

// A list that was a link when opened is saved through it, as before.
TEST(ChangedOnDisk, AListOpenedThroughALinkIsSavedThroughIt) {
    EditorHarness h;
    fs::create_directory("real");
    writeFile("real/3LETTER.LST", "CATDOG");
    // The link must stand before the list is opened, since the editor treats a link found then
    // differently from one put there later. Its relative target is looked up from the directory of
    // the link.
    fs::create_symlink("real/3LETTER.LST", "3LETTER.LST");
    h.open(3);
    h.press({keys::kDown, 'E', 'M', 'U', keys::kUp, keys::kF4});
    h.run();
    EXPECT_EQ(h.message(), padded("3LETTER.LST saved.", 39)) << "the first F4 saves: nothing changed on disk";
    EXPECT_TRUE(fs::is_symlink("3LETTER.LST"));
    EXPECT_EQ(readFile("real/3LETTER.LST"), "CATEMU");
}

TEST(EditorListLock, HeldWhileTheListIsOpenAndReleasedWhenClosed) {
    Session s(3, "CATDOG");
    wordlist::ListLock::Result whileOpen{};
    wordlist::ListLock::Result afterClose{};
    // The second lock is tried while the editor waits for its first key in the list, and is gone
    // when the hook returns. It is refused although both are in one process, so the lock belongs
    // to the ListLock object and not to the process.
    atKey(s, 3, [&] {
        wordlist::ListLock other;
        whileOpen = other.take("3LETTER.LST");
    });
    s.press({keys::kEsc, 'n'});
    s.run();
    wordlist::ListLock other;
    afterClose = other.take("3LETTER.LST");
    EXPECT_EQ(whileOpen, wordlist::ListLock::Result::held);
    EXPECT_EQ(afterClose, wordlist::ListLock::Result::taken);
}

TEST(EditorListLock, AListHeldElsewhereOpensWithANotice) {
    EditorHarness h;
    writeFile("3LETTER.LST", "CATDOG");
    // This lock lives until the end of the test, so it is still held when run() opens the list.
    // The list is loaded all the same; the notice is the one difference.
    wordlist::ListLock other;
    ASSERT_EQ(other.take("3LETTER.LST"), wordlist::ListLock::Result::taken);
    h.open(3);
    h.run();
    EXPECT_EQ(h.message(), padded(kListInUse, 39));
    EXPECT_EQ(h.store(), "CATDOG");
}

TEST(Save, RemovesTemporaryFilesOfAKilledSave) {
    Session s(3, "CATDOG");
    // The leftover holds other bytes than the list, so the last check would show if it had been
    // put in the list's place instead of removed.
    writeFile(".gridfill-save-k1LL3d", "CATDOGEMU");
    s.press({keys::kF4});
    s.run();
    EXPECT_FALSE(fs::exists(".gridfill-save-k1LL3d"));
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
}

// The failed create's message ends its line on row 25 and scrolls the
// screen; once the drive-A prompt is answered the edit screen is back as it
// stood.
TEST(Save, AFailedSaveOnRow25LeavesTheEditScreenAsItStood) {
    std::string list;
    // The last two letters count in base 26: word 27 is AAAAAABB. Forty words fill all 25 rows, so
    // End can put the cursor on row 25, where a line end scrolls the screen.
    for (int i = 0; i < 40; ++i) list += std::string(6, 'A') + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26);
    Session s(8, list);
    s.out = console::CapturedOutput(true);  // the messages reach the screen, as on a terminal
    ::chmod("8LETTER.LST", 0444);
    console::TextScreen before;
    atKey(s, 4, [&] { before = s.io.screen; });  // at the F4, after End
    s.press({keys::kEnd, keys::kF4});
    s.type("\r");
    s.run();
    EXPECT_EQ(s.display.bells, 1);
    EXPECT_EQ(readFile((s.dir.path() / "drive_a" / "8LETTER.LST").string()), list);
    for (int row = 1; row <= 25; ++row) {
        SCOPED_TRACE(row);
        // Columns 32 to 70 of row 1 hold the message field, which the save has changed, so the row
        // is compared on both sides of it. The other rows must match in full.
        if (row == 1) {
            EXPECT_EQ(s.row(1, 1, 31), before.rowText(1, 1, 31));
            EXPECT_EQ(s.row(1, 71, 80), before.rowText(1, 71, 80));
        } else {
            EXPECT_EQ(s.row(row), before.rowText(row, 1, 80));
        }
    }
    EXPECT_EQ(s.ed.st.cursorRow, 25);
}

}  // namespace
}  // namespace editor::testing
