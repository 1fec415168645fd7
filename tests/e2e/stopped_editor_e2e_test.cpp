// A suspended editor ended from outside, as a logout ends a stopped job:
// SIGTERM or SIGHUP, then SIGCONT, and a SIGKILL soon after. The words must
// be kept before anything can stop the editor again.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;
using e2e::kWordkeep;
using Workspace = e2e::EditorWorkspace;
using namespace std::chrono_literals;

// The process state letter (R, S, T, Z ...) and, once it has ended, its
// wait status, from /proc; a zombie keeps both until it is reaped (the
// pane's shell has become `sleep`, which never reaps it).
struct ProcessState {
    char state = '?';
    int waitStatus = -1;
};

ProcessState processState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ProcessState result;
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return result;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // Fields from the third (state) on; the wait status is the 52nd.
    for (int n = 3; fields >> field; ++n) {
        if (n == 3) result.state = field[0];
        if (n == 52) result.waitStatus = std::atoi(field.c_str());
    }
    return result;
}

pid_t editorPid(const TmuxSession& tmux) {
    const e2e::CommandResult found = e2e::runCommand({"pgrep", "-P", std::to_string(tmux.shellPid()), "-x", "wordkeep"});
    return static_cast<pid_t>(std::atoi(found.output.c_str()));
}

struct StoppedCase {
    const char* name;
    bool suspendKey;  // Ctrl-Z typed; else SIGSTOP sent by someone else
    int signal;
};

TEST(StoppedEditor, EndedAndContinuedWritesTheSaveAndExits) {
    const StoppedCase cases[] = {
        {"suspended with Ctrl-Z, TERM", true, SIGTERM},
        {"suspended with Ctrl-Z, HUP", true, SIGHUP},
        {"stopped by SIGSTOP, TERM", false, SIGTERM},
        {"stopped by SIGSTOP, HUP", false, SIGHUP},
        // A crash signal: the words are kept, and the signal still ends it.
        {"suspended with Ctrl-Z, SEGV", true, SIGSEGV},
        {"stopped by SIGSTOP, SEGV", false, SIGSEGV},
    };
    for (const StoppedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        ws.write("3LETTER.LST", "CATDOG");
        TmuxSession tmux;
        // set -m: job control, so the editor is a job of its own that the
        // shell takes the terminal back from when it stops.
        ASSERT_TRUE(tmux.start("set -m; " + kWordkeep + " 2>err.txt", ws.dir.string(), ws.env()));
        ASSERT_TRUE(tmux.waitFor("Type number"));
        tmux.sendKeys({"3", "Enter"});
        ASSERT_TRUE(tmux.waitFor("Total words= 2"));
        tmux.sendKeys({"C-End", "e", "m", "u", "f", "o", "x"});  // EMU stored, FOX on the cursor row
        ASSERT_TRUE(tmux.waitFor("Total words= 5"));
        const pid_t pid = editorPid(tmux);
        ASSERT_GT(pid, 0);
        if (c.suspendKey) tmux.sendKeys({"C-z"});
        else ::kill(pid, SIGSTOP);
        ASSERT_TRUE(tmux.waitUntil([&] { return processState(pid).state == 'T'; })) << tmux.screenText();
        // The shell has the terminal again.
        ASSERT_TRUE(tmux.waitUntil([&] { return tmux.exited(); }));

        ::kill(pid, c.signal);
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(tmux.waitUntil([&] { return processState(pid).state == 'Z'; }))
            << "state " << processState(pid).state;
        const ProcessState ended = processState(pid);
        if (c.signal == SIGSEGV) {
            EXPECT_TRUE(WIFSIGNALED(ended.waitStatus)) << ended.waitStatus;
            EXPECT_EQ(WTERMSIG(ended.waitStatus), SIGSEGV);
        } else {
            EXPECT_TRUE(WIFEXITED(ended.waitStatus)) << ended.waitStatus;
            EXPECT_EQ(WEXITSTATUS(ended.waitStatus), 128 + c.signal);
        }
        EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOG");
        EXPECT_EQ(ws.read("3LETTER.LST.save"), "CATDOGEMUFOX");
        EXPECT_EQ(ws.read("err.txt"), "wordkeep: the open list's words were saved to 3LETTER.LST.save\n");
        // Nothing in front changed the terminal (this shell has no line
        // editor), so it is as the editor found it.
        EXPECT_EQ(tmux.sttyNow(), tmux.sttyBefore());
        EXPECT_FALSE(tmux.alternateScreen());
    }
}

}  // namespace
