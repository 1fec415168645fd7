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
#include "needed_tool.h"

namespace {

using e2e::TmuxSession;
using e2e::kWordkeep;
using Workspace = e2e::EditorWorkspace;
namespace fs = std::filesystem;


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

// One injected run: the trace line of the call that failed, or "" when the
// error hit no call.
std::string injectedCall(const std::string& trace, const std::string& error) {
    const size_t injected = trace.find(error + " (");
    if (injected == std::string::npos) return "";
    const size_t lineStart = trace.rfind('\n', injected) + 1;
    return trace.substr(lineStart, trace.find('\n', injected) - lineStart);
}

TEST(SaveCheck, AStatThatFailsForAnotherReasonIsNoChange) {
    GRIDFILL_NEED_TOOL("strace");
    for (const char* error : {"EACCES", "EIO", "ENOMEM", "EOVERFLOW", "ENAMETOOLONG", "EPERM"}) {
        SCOPED_TRACE(error);
        // How many stats the key reads take before F4 varies with timing on a
        // busy machine, so a run whose error hit another stat than the check's
        // is counted again and run again, a few times at most.
        bool checkHit = false;
        std::string lastHit;
        for (int attempt = 0; attempt < 5 && !checkHit; ++attempt) {
            const int call = checkCallNumber();
            ASSERT_GT(call, 0);
            Workspace ws;
            ws.write("3LETTER.LST", "CATDOG");
            TmuxSession tmux;
            openAndSave(tmux, ws,
                        "strace -o trace.txt -e trace=newfstatat,read -e inject=newfstatat:error=" +
                            std::string(error) + ":when=" + std::to_string(call) + " " + kWordkeep);
            const bool saved = tmux.waitFor("3LETTER.LST saved.");
            const std::string screen = tmux.screenText();
            tmux.kill();
            lastHit = injectedCall(ws.read("trace.txt"), error);
            if (lastHit.rfind("newfstatat(AT_FDCWD, \"3LETTER.LST\"", 0) != 0) continue;
            checkHit = true;
            EXPECT_NE(lastHit.find("(INJECTED)"), std::string::npos) << lastHit;
            ASSERT_TRUE(saved) << screen;
            EXPECT_EQ(screen.find("Changed on disk!"), std::string::npos);
            EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOGEMU");
        }
        EXPECT_TRUE(checkHit) << "the error never hit the check's stat; last hit: " << lastHit;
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
