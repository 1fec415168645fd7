// The save's check that the list on disk is still the one read: a stat that
// fails for a reason other than the list being gone tells nothing, so the
// save goes on; a list that is gone (or now a link that loops) has changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;
using e2e::kWordkeep;
using Workspace = e2e::EditorWorkspace;
namespace fs = std::filesystem;

bool haveStrace() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// Opens 3LETTER.LST under `command`, types a word and presses F4.
void openAndSave(TmuxSession& tmux, const Workspace& ws, const std::string& command) {
    ASSERT_TRUE(tmux.start(command, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 2"));
    tmux.sendKeys({"C-End", "e", "m", "u", "Up", "F4"});
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
}

// Which stat call (counted from 1 among all of the editor's newfstatat
// calls) is the check: the first stat of the list by name after F4 is read.
// Found in a run without injection, so the count follows the program as it
// is, whatever else it stats.
int checkCallNumber() {
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOG");
    TmuxSession tmux;
    openAndSave(tmux, ws, "strace -o trace.txt -e trace=newfstatat,read " + kWordkeep);
    EXPECT_TRUE(tmux.waitFor("3LETTER.LST saved.")) << tmux.screenText();
    tmux.kill();
    int count = 0;
    bool f4Read = false;
    for (const std::string& line : lines(ws.read("trace.txt"))) {
        if (line.rfind("read(", 0) == 0 && line.find("\"\\33OS\"") != std::string::npos) f4Read = true;
        if (line.rfind("newfstatat(", 0) != 0) continue;
        ++count;
        if (f4Read && line.find("\"3LETTER.LST\"") != std::string::npos && line.find("}, 0)") != std::string::npos) {
            return count;
        }
    }
    return 0;
}

TEST(SaveCheck, AStatThatFailsForAnotherReasonIsNoChange) {
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
    const int call = checkCallNumber();
    ASSERT_GT(call, 0);
    for (const char* error : {"EACCES", "EIO", "ENOMEM", "EOVERFLOW", "ENAMETOOLONG", "EPERM"}) {
        SCOPED_TRACE(error);
        Workspace ws;
        ws.write("3LETTER.LST", "CATDOG");
        TmuxSession tmux;
        openAndSave(tmux, ws,
                    "strace -o trace.txt -e trace=newfstatat,read -e inject=newfstatat:error=" + std::string(error) +
                        ":when=" + std::to_string(call) + " " + kWordkeep);
        ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved.")) << tmux.screenText();
        EXPECT_EQ(tmux.screenText().find("Changed on disk!"), std::string::npos);
        EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOGEMU");
        // The check's stat is the one that failed.
        const std::string trace = ws.read("trace.txt");
        const size_t injected = trace.find(std::string(error) + " (") ;
        ASSERT_NE(injected, std::string::npos) << trace;
        const size_t lineStart = trace.rfind('\n', injected) + 1;
        EXPECT_EQ(trace.compare(lineStart, 25, "newfstatat(AT_FDCWD, \"3LE"), 0) << trace.substr(lineStart, 120);
        EXPECT_NE(trace.find("(INJECTED)", injected), std::string::npos);
    }
}

TEST(SaveCheck, AListGoneOrALoopInItsPlaceHasChanged) {
    struct Case {
        const char* name;
        void (*change)(const fs::path& dir);
    };
    const Case cases[] = {
        {"removed", [](const fs::path& dir) { fs::remove(dir / "3LETTER.LST"); }},
        {"a link that loops", [](const fs::path& dir) {
             fs::remove(dir / "3LETTER.LST");
             fs::create_symlink("3LETTER.LST", dir / "3LETTER.LST");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.write("3LETTER.LST", "CATDOG");
        TmuxSession tmux;
        ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
        ASSERT_TRUE(tmux.waitFor("Type number"));
        tmux.sendKeys({"3", "Enter"});
        ASSERT_TRUE(tmux.waitFor("Total words= 2"));
        c.change(ws.dir);
        tmux.sendKeys({"F4"});
        ASSERT_TRUE(tmux.waitFor("Changed on disk! F4 again saves.")) << tmux.screenText();
        tmux.sendKeys({"F4"});
        ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved.")) << tmux.screenText();
        EXPECT_FALSE(fs::is_symlink(ws.dir / "3LETTER.LST"));
        EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOG");
    }
}

}  // namespace
