// What a user of a terminal editor expects when things go wrong: no words
// lost to a kill or a closed terminal, no damaged list, no hang on a strange
// file, and the terminal always given back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"
#include "e2e/without_terminal.h"
#include "needed_tool.h"
#include "scoped_tmpfs.h"

namespace {

using e2e::TmuxSession;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using e2e::kWordkeep;
using Workspace = e2e::EditorWorkspace;

void killEditor(TmuxSession& tmux, const char* signal) {
    std::string pid = tmux.format("#{pane_pid}");
    std::system(("pkill -" + std::string(signal) + " -P " + pid + " -x wordkeep").c_str());
}

class KilledWhileEditing : public ::testing::TestWithParam<std::pair<const char*, int>> {};

TEST_P(KilledWhileEditing, WordsKeptListUntouchedTerminalRestored) {
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOG");
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep + " 2>err.txt", ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 2"));
    tmux.sendKeys({"C-End", "e", "m", "u", "f", "o", "x"});  // EMU stored, FOX on the cursor row
    ASSERT_TRUE(tmux.waitFor("Total words= 5"));
    tmux.sendKeys({"Up"});
    ASSERT_TRUE(tmux.waitFor("Word # = 4 "));
    killEditor(tmux, GetParam().first);
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 128 + GetParam().second);
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOG");
    EXPECT_EQ(ws.read("3LETTER.LST.save"), "CATDOGEMUFOX");
    // (after a crash the shell adds its own line)
    EXPECT_EQ(ws.read("err.txt").rfind("wordkeep: the open list's words were saved to 3LETTER.LST.save\n", 0), 0u)
        << ws.read("err.txt");
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledWhileEditing,
                         ::testing::Values(std::pair{"TERM", SIGTERM}, std::pair{"HUP", SIGHUP},
                                           std::pair{"INT", SIGINT}, std::pair{"QUIT", SIGQUIT},
                                           std::pair{"SEGV", SIGSEGV}),
                         [](const ::testing::TestParamInfo<std::pair<const char*, int>>& param) {
                             return std::string(param.param.first);
                         });

TEST(Reliability, ClosingTheTerminalKeepsTheWords) {
    Workspace ws;
    ws.write("4LETTER.LST", "WORD");
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"4", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 1"));
    tmux.sendKeys({"l", "i", "s", "t"});
    ASSERT_TRUE(tmux.waitFor("Total words= 2"));
    tmux.tmux({"kill-server"});
    bool saved = false;
    for (int i = 0; i < 100 && !saved; ++i) {
        std::this_thread::sleep_for(30ms);
        saved = fs::exists(ws.dir / "4LETTER.LST.save");
    }
    std::this_thread::sleep_for(100ms);
    // What F4 would write: the typed word, and no blank record after it.
    EXPECT_EQ(ws.read("4LETTER.LST.save"), "LIST");
    EXPECT_EQ(ws.read("4LETTER.LST"), "WORD");
}

// 300 sorted five-letter words ending ZWNVR ZZLUX.
std::string sortedList() {
    std::string all;
    for (int i = 0; i < 298; ++i) {
        std::string w = "AAAAA";
        w[1] = static_cast<char>('A' + i / 26 % 26);
        w[2] = static_cast<char>('A' + i % 26);
        w[4] = static_cast<char>('A' + i % 7);
        all += w;
    }
    return all + "ZWNVRZZLUX";
}

struct EndedCase {
    const char* name;
    std::string list;  // "" for a list that does not exist yet
    std::vector<std::string> keys;
    const char* total;  // the status panel once the keys are done
    std::string saved;  // what NAME.save must hold
};

// Opens 5LETTER.LST, runs the keys, then either kills the editor or presses
// F4; gives NAME.save or the list file.
std::string endOfRun(const EndedCase& c, bool kill) {
    Workspace ws;
    if (!c.list.empty()) ws.write("5LETTER.LST", c.list);
    TmuxSession tmux;
    EXPECT_TRUE(tmux.start(kWordkeep + " 2>err.txt", ws.dir.string(), ws.env()));
    EXPECT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"5", "Enter"});
    EXPECT_TRUE(tmux.waitFor("Total words="));
    tmux.sendKeys(c.keys);
    EXPECT_TRUE(tmux.waitFor(c.total)) << tmux.screenText();
    if (kill) {
        killEditor(tmux, "TERM");
        EXPECT_TRUE(tmux.waitForExit());
        EXPECT_EQ(ws.read("5LETTER.LST"), c.list.empty() ? std::string(5, ' ') : c.list);
        EXPECT_EQ(ws.read("err.txt"), "wordkeep: the open list's words were saved to 5LETTER.LST.save\n");
        return ws.read("5LETTER.LST.save");
    }
    tmux.sendKeys({"F4"});
    EXPECT_TRUE(tmux.waitFor("5LETTER.LST saved.")) << tmux.screenText();
    std::string list = ws.read("5LETTER.LST");
    tmux.sendKeys({"Escape", "n", "0", "Enter"});
    EXPECT_TRUE(tmux.waitForExit());
    return list;
}

// A kill keeps exactly the words F4 would have saved: no blank record past
// the last word, no deleted word brought back, no word twice.
TEST(Reliability, AKillSavesWhatF4WouldWrite) {
    const std::string sorted = sortedList();
    const std::vector<EndedCase> cases = {
        {"a blank row at the end", sorted, {"C-End"}, "Total words= 301 ", sorted},
        {"two words deleted at the end", sorted, {"C-End", "Up", "S-DC", "S-DC", "C-End"}, "Total words= 299 ",
         sorted.substr(0, sorted.size() - 10)},
        {"a word inserted", sorted, {"NPage", "S-IC"}, "Total words= 301 ", sorted},
        {"a middle word deleted", "AAAAABBBBBCCCCC", {"Down", "Down", "S-DC", "C-End"}, "Total words= 3 ",
         "AAAAABBBBB"},
        {"a new list typed into", "", {"h", "e", "l", "l", "o", "w", "o", "r", "l", "d"}, "Total words= 3 ",
         "HELLOWORLD"},
    };
    for (const EndedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string saved = endOfRun(c, true);
        EXPECT_EQ(saved.size(), c.saved.size());
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(endOfRun(c, false), saved);
    }
}

// --- Changes made under the editor ---

// Opens 3LETTER.LST in a new editor and waits for the edit screen.
void openList(TmuxSession& tmux, const Workspace& ws, const std::string& command = kWordkeep) {
    ASSERT_TRUE(tmux.start(command, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words=")) << tmux.screenText();
}

// Two editors on one list: the second is told the list is open elsewhere;
// the first, saving after the second, is told the list changed and saves
// only when F4 is pressed again.
TEST(Reliability, TwoEditorsOnOneListNeitherLosesWordsSilently) {
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOG");
    TmuxSession first;
    openList(first, ws);
    TmuxSession second;
    openList(second, ws);
    EXPECT_TRUE(second.waitFor("Another program has this list open.")) << second.screenText();
    second.sendKeys({"C-End", "e", "m", "u", "Up", "F4"});
    ASSERT_TRUE(second.waitFor("3LETTER.LST saved.")) << second.screenText();
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOGEMU");

    first.sendKeys({"C-End", "f", "o", "x", "Up", "F4"});
    ASSERT_TRUE(first.waitFor("Changed on disk! F4 again saves.")) << first.screenText();
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOGEMU");
    first.sendKeys({"F4"});
    ASSERT_TRUE(first.waitFor("3LETTER.LST saved.")) << first.screenText();
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOGFOX");
}

// gridfill-lists import while the editor has the list open is refused; the
// editor's save then goes through as usual.
TEST(Reliability, AnImportWhileTheEditorHasTheListIsRefused) {
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOG");
    ws.write("words.txt", "emu\ngnu\n");
    TmuxSession tmux;
    openList(tmux, ws);
    const e2e::Outcome imported = e2e::runWithoutTerminal(
        std::string(GRIDFILL_BIN_DIR) + "/gridfill-lists", {"import", "--dir", ws.dir.string(), (ws.dir / "words.txt").string()});
    EXPECT_EQ(imported.status, 1) << imported.err;
    EXPECT_NE(imported.err.find("3LETTER.LST"), std::string::npos) << imported.err;
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOG");
    tmux.sendKeys({"C-End", "f", "o", "x", "Up", "F4"});
    ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved.")) << tmux.screenText();
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOGFOX");
}

// The list replaced by a symlink to another file while it is open: F4 says
// so; F4 again writes the list under its own name and the other file keeps
// its bytes.
TEST(Reliability, ASymlinkPutInTheListsPlaceIsNotWrittenThrough) {
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOG");
    ws.write("precious.txt", "someone else's file");
    TmuxSession tmux;
    openList(tmux, ws);
    fs::remove(ws.dir / "3LETTER.LST");
    fs::create_symlink("precious.txt", ws.dir / "3LETTER.LST");
    tmux.sendKeys({"F4"});
    ASSERT_TRUE(tmux.waitFor("Changed on disk! F4 again saves.")) << tmux.screenText();
    tmux.sendKeys({"F4"});
    ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved.")) << tmux.screenText();
    EXPECT_EQ(ws.read("precious.txt"), "someone else's file");
    EXPECT_FALSE(fs::is_symlink(ws.dir / "3LETTER.LST"));
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOG");
}

// A save that cannot give the new file the list's mode says so.
TEST(Reliability, ASaveThatCannotKeepTheModeSaysSo) {
    GRIDFILL_NEED_TOOL("strace");
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOG");
    ::chmod((ws.dir / "3LETTER.LST").c_str(), 0644);
    TmuxSession tmux;
    openList(tmux, ws, "strace -f -o /dev/null -e trace=fchmod -e inject=fchmod:error=EPERM " + kWordkeep);
    tmux.sendKeys({"F4"});
    ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved, but mode 0600!")) << tmux.screenText();
    struct stat info {};
    ASSERT_EQ(::stat((ws.dir / "3LETTER.LST").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOG");
}

// A kill during the rewrite of a linked list: the next open finishes the
// save, says so, and both names hold the new list.
TEST(Reliability, ALinkedListKilledMidSaveIsFinishedAtTheNextOpen) {
    GRIDFILL_NEED_TOOL("strace");
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOGEMUFOX");
    fs::create_hard_link(ws.dir / "3LETTER.LST", ws.dir / "LINK.LST");
    {
        TmuxSession tmux;
        // The first ftruncate of the save is the in-place one, after the side copy.
        openList(tmux, ws, "strace -f -o /dev/null -e trace=ftruncate -e inject=ftruncate:signal=SIGKILL " + kWordkeep);
        tmux.sendKeys({"S-DC", "S-DC", "F4"});
        ASSERT_TRUE(tmux.waitForExit());
    }
    TmuxSession tmux;
    openList(tmux, ws);
    EXPECT_TRUE(tmux.waitFor("An interrupted save was completed.")) << tmux.screenText();
    EXPECT_TRUE(tmux.waitFor("Total words= 2 "));
    EXPECT_EQ(ws.read("3LETTER.LST"), "EMUFOX");
    EXPECT_EQ(ws.read("LINK.LST"), "EMUFOX");
}

// A failed save with the cursor on row 25: once the drive-A prompt is
// answered the edit screen stands as it did, status panel and title box
// in their rows.
TEST(Reliability, AFailedSaveOnRow25LeavesTheScreenAsItStood) {
    Workspace ws;
    std::string list;
    for (int i = 0; i < 40; ++i) list += std::string(1, static_cast<char>('A' + i / 26)) + static_cast<char>('A' + i % 26) + "X";
    ws.write("3LETTER.LST", list);
    ::chmod((ws.dir / "3LETTER.LST").c_str(), 0444);
    TmuxSession tmux;
    openList(tmux, ws);
    tmux.sendKeys({"End"});
    ASSERT_TRUE(tmux.waitFor("Word # = 25 "));
    const std::vector<std::string> before = tmux.capture();
    tmux.sendKeys({"F4"});
    ASSERT_TRUE(tmux.waitFor("Place disk in drive A")) << tmux.screenText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved.")) << tmux.screenText();
    const std::vector<std::string> after = tmux.capture();
    ASSERT_EQ(after.size(), before.size());
    for (size_t row = 1; row < after.size(); ++row) EXPECT_EQ(after[row], before[row]) << "row " << row + 1;
    EXPECT_EQ(ws.read("drive_a/3LETTER.LST"), list);
}

// A save killed at its last steps leaves the list file whole: old or new.
TEST(Reliability, KilledDuringASaveTheListIsWhole) {
    GRIDFILL_NEED_TOOL("strace");
    for (const char* call : {"fsync", "rename"}) {
        SCOPED_TRACE(call);
        Workspace ws;
        ws.write("3LETTER.LST", "CATDOG");
        TmuxSession tmux;
        std::string command = "strace -f -o /dev/null -e trace=" + std::string(call) + " -e inject=" + call +
                              ":signal=SIGKILL " + kWordkeep;
        ASSERT_TRUE(tmux.start(command, ws.dir.string(), ws.env()));
        ASSERT_TRUE(tmux.waitFor("Type number"));
        tmux.sendKeys({"3", "Enter"});
        ASSERT_TRUE(tmux.waitFor("Total words= 2"));
        tmux.sendKeys({"C-End", "e", "m", "u", "F4"});
        std::optional<int> status = tmux.waitForExit();
        ASSERT_TRUE(status);
        std::string list = ws.read("3LETTER.LST");
        EXPECT_TRUE(list == "CATDOG" || list == "CATDOGEMU") << list;
    }
}

// A kill that arrives while the list file is being written waits for it.
TEST(Reliability, TerminationWaitsForTheSave) {
    GRIDFILL_NEED_TOOL("strace");
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOG");
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start("strace -f -o /dev/null -e trace=fsync -e inject=fsync:delay_enter=700000 " + kWordkeep,
                           ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 2"));
    tmux.sendKeys({"C-End", "e", "m", "u", "Up", "F4"});
    std::this_thread::sleep_for(300ms);  // inside the delayed fsync
    std::string pid = tmux.format("#{pane_pid}");
    std::system(("pkill -TERM -P \"$(pgrep -P " + pid + " -x strace)\" -x wordkeep").c_str());
    std::optional<int> status = tmux.waitForExit(10000ms);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 128 + SIGTERM);
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOGEMU");
    // The words were kept twice over: saved, then written beside the list.
    EXPECT_EQ(ws.read("3LETTER.LST.save"), "CATDOGEMU");
}

TEST(Reliability, FullDiskFailsTheSaveAndKeepsTheList) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    Workspace ws;
    fs::create_directories(ws.dir / "small");
    ScopedTmpfs smallDisk(ws.dir / "small", "size=64k");
    if (!smallDisk.mounted()) GTEST_SKIP() << "no tmpfs";
    std::string list;
    for (int i = 0; i < 500; ++i) list += std::string(28, 'A') + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26);
    ws.write("small/30LETTER.LST", list.substr(0, 15000));
    ws.write("small/filler", std::string(40000, 'x'));
    {
        TmuxSession tmux;
        ASSERT_TRUE(tmux.start(kWordkeep, (ws.dir / "small").string(), ws.env()));
        // A nearly full disk is warned about first.
        ASSERT_TRUE(tmux.waitFor("This may cause a disk-full error")) << tmux.screenText();
        tmux.sendKeys({"n"});
        ASSERT_TRUE(tmux.waitFor("Type number"));
        tmux.sendKeys({"3", "0", "Enter"});
        ASSERT_TRUE(tmux.waitFor("Total words= 500")) << tmux.screenText();
        tmux.sendKeys({"C-End", "F4"});  // the new blank word is dropped; 15,000 bytes do not fit
        EXPECT_TRUE(tmux.waitFor("Disk write error!")) << tmux.screenText();
        EXPECT_TRUE(tmux.waitFor("Place disk in drive A, press ENTER"));
        EXPECT_EQ(ws.read("small/30LETTER.LST"), list.substr(0, 15000));
        tmux.sendKeys({"Enter"});  // drive A has room
        EXPECT_TRUE(tmux.waitFor("30LETTER.LST saved."));
        EXPECT_EQ(ws.read("drive_a/30LETTER.LST"), list.substr(0, 15000));
    }
}

struct HostileFile {
    const char* name;
    std::function<void(const Workspace&)> make;
    bool opens;  // the edit screen comes; otherwise back at the prompt
};

TEST(Reliability, HostileListFilesOpenOrAreRefusedWithoutHanging) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    const std::vector<HostileFile> files = {
        {"empty", [](const Workspace& w) { w.write("5LETTER.LST", ""); }, true},
        {"one byte", [](const Workspace& w) { w.write("5LETTER.LST", "Q"); }, true},
        {"partial record", [](const Workspace& w) { w.write("5LETTER.LST", "ABCDEFG"); }, true},
        {"70,000 bytes", [](const Workspace& w) { w.write("5LETTER.LST", std::string(70000, 'Z')); }, true},
        {"10 MB", [](const Workspace& w) { w.write("5LETTER.LST", std::string(10 * 1024 * 1024, 'Y')); }, true},
        {"every byte", [&](const Workspace& w) { w.write("5LETTER.LST", everyByte); }, true},
        {"directory", [](const Workspace& w) { fs::create_directory(w.dir / "5LETTER.LST"); }, false},
        {"fifo", [](const Workspace& w) { ::mkfifo((w.dir / "5LETTER.LST").c_str(), 0644); }, false},
        {"no read permission", [](const Workspace& w) {
             w.write("5LETTER.LST", "ABCDE");
             ::chmod((w.dir / "5LETTER.LST").c_str(), 0);
         }, ::geteuid() == 0},
        {"dangling symlink", [](const Workspace& w) { fs::create_symlink(w.dir / "nowhere", w.dir / "5LETTER.LST"); }, true},
        {"symlink loop", [](const Workspace& w) { fs::create_symlink(w.dir / "5LETTER.LST", w.dir / "5LETTER.LST"); }, false},
    };
    for (const HostileFile& file : files) {
        SCOPED_TRACE(file.name);
        Workspace ws;
        file.make(ws);
        TmuxSession tmux;
        ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
        ASSERT_TRUE(tmux.waitFor("Type number"));
        tmux.sendKeys({"5", "Enter"});
        if (file.opens) {
            EXPECT_TRUE(tmux.waitFor("Total words=")) << tmux.screenText();
            tmux.sendKeys({"S-F10", "C-End", "Escape", "n"});
        } else {
            EXPECT_TRUE(tmux.waitUntil([&] {
                std::vector<std::string> rows = tmux.capture();
                return rows.size() > 14 && rows[13].rfind("Type number", 0) == 0;
            })) << tmux.screenText();
        }
        ASSERT_TRUE(tmux.waitFor("Type number"));
        tmux.sendKeys({"0", "Enter"});
        std::optional<int> status = tmux.waitForExit();
        ASSERT_TRUE(status) << tmux.screenText();
        EXPECT_EQ(*status, 0);
    }
}

}  // namespace
