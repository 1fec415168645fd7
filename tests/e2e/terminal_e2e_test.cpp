// The terminal backend end to end: a key-echo program in tmux under each
// terminal type, keys typed with tmux key names, the codes it logs, and the
// terminal as it is left behind.
#include <signal.h>

#include "sanitized_build.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"
#include "needed_tool.h"

namespace {

using namespace std::chrono_literals;

// Holds a bare path, not shell text, so a command line built from it passes it through shellQuote
// first.
const std::string kKeyEcho = std::string(GRIDFILL_BIN_DIR) + "/terminal_key_echo";

using testing_support::kSanitized;

bool haveTerminfo(const std::string& term) { return e2e::runCommand({"infocmp", term}).status == 0; }
// infocmp -1 prints one capability per line, and smcup is the string that switches a terminal to
// its alternate screen. An entry without it leaves the program's picture on the main screen after
// it exits.
bool hasAlternateScreen(const std::string& term) {
    return e2e::runCommand({"infocmp", "-1", term}).output.find("smcup=") != std::string::npos;
}

// getline drops the newline, and a last line without one still counts. Empty text gives an empty
// vector, which is how the log reads before anything is in it.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Runs the key-echo program in a session owned by the caller and follows it through its log. The
// first log line carries the process id and the lines after it are keys. start() has to come
// first, because it sets the log path that the other methods read. The session is held by
// reference and must outlive this object.
class KeyEcho {
public:
    explicit KeyEcho(e2e::TmuxSession& tmux) : tmux_(tmux) {}

    bool start(const std::string& term, int width = 80, int height = 25, const std::string& redirections = "",
               std::map<std::string, std::string> env = {}) {
        // The log goes to a file of its own in the session's state directory, so a test can
        // redirect standard output and still read the keys.
        log_ = tmux_.stateDir() / "keys.log";
        // The term argument replaces a TERM entry the caller may have put in env. The redirections
        // are added to the command unquoted, since they must act as shell syntax.
        env["TERM"] = term;
        return tmux_.start(e2e::shellQuote(kKeyEcho) + " " + e2e::shellQuote(log_.string()) + redirections, "/tmp",
                           env, width, height);
    }
    bool waitReady() {
        // Both signs are needed: the log line gives pid() something to parse, and the text shows
        // that the first picture is on the screen. In a window below 80 x 25 the notice hides that
        // text, so the small-window test waits for the notice instead.
        return tmux_.waitUntil([&] { return logLines().size() >= 1; }) && tmux_.waitFor("KEY ECHO READY");
    }
    // The key lines logged so far ("key 3B00 3B00").
    std::vector<std::string> keys() const {
        std::vector<std::string> all = logLines();
        // Drops the line with the process id, so that index 0 is the first key. The log may still
        // be empty here, and erasing from an empty vector would be undefined.
        if (!all.empty()) all.erase(all.begin());
        return all;
    }
    // Returns once at least count keys are logged, so surplus keys do not make it fail. A test
    // that must rule them out compares the whole list afterwards.
    bool waitForKeys(size_t count, std::chrono::milliseconds timeout = 5000ms) const {
        return tmux_.waitUntil([&] { return keys().size() >= count; }, timeout);
    }
    int pid() const {
        std::vector<std::string> all = logLines();
        // Skips the six characters before the number, and atoi stops at the first character that
        // is not a digit. With an empty log the result is -1, which must not reach kill(), where
        // it addresses every process the caller may signal.
        return all.empty() ? -1 : std::atoi(all[0].c_str() + 6);
    }

private:
    std::vector<std::string> logLines() const { return lines(e2e::readWholeFile(log_)); }

    e2e::TmuxSession& tmux_;
    std::filesystem::path log_;
};

// Builds a line as the log has it: both codes as at least four upper-case hex digits. Enter, 13,
// gives "key 000D 000D", and F1 gives "key 3B00 3B00".
std::string keyLine(unsigned code, unsigned numLockCode) {
    char text[32];
    std::snprintf(text, sizeof text, "key %04X %04X", code, numLockCode);
    return text;
}
std::string keyLine(unsigned code) { return keyLine(code, code); }

// The two codes differ in the table for the shifted cursor and editing keys, where Shift and Num
// Lock cancel out as on a PC keypad. S-Up gives the digit 8 without Num Lock and the arrow,
// 0x4800, with it.
struct TypedKey {
    const char* tmuxName;
    unsigned code;
    unsigned numLockCode;
};

// Every key the programs act on, by its tmux name, with its DOS code and
// what it gives with Num Lock on.
const TypedKey kKeys[] = {
    {"F1", 0x3B00, 0x3B00},   {"F3", 0x3D00, 0x3D00},      {"F4", 0x3E00, 0x3E00},
    {"F9", 0x4300, 0x4300},   {"S-F10", 0x5D00, 0x5D00},   {"Home", 0x4700, 0x4700},
    {"End", 0x4F00, 0x4F00},  {"C-Home", 0x7700, 0x7700},  {"C-End", 0x7500, 0x7500},
    {"PPage", 0x4900, 0x4900}, {"NPage", 0x5100, 0x5100},  {"Up", 0x4800, 0x4800},
    {"Down", 0x5000, 0x5000}, {"Left", 0x4B00, 0x4B00},    {"Right", 0x4D00, 0x4D00},
    {"DC", 0x5300, 0x5300},   {"IC", 0x5200, 0x5200},      {"BTab", 0x0F00, 0x0F00},
    {"BSpace", 8, 8},         {"Enter", 13, 13},           {"Tab", 9, 9},
    {"Escape", 27, 27},       {"S-Up", '8', 0x4800},       {"S-Down", '2', 0x5000},
    {"S-Left", '4', 0x4B00},  {"S-Right", '6', 0x4D00},    {"S-Home", '7', 0x4700},
    {"S-End", '1', 0x4F00},   {"S-IC", '0', 0x5200},       {"S-DC", '.', 0x5300},
    {"S-PPage", '9', 0x4900}, {"S-NPage", '3', 0x5100},    {"M-u", 0x1600, 0x1600},
    {"M-e", 0x1200, 0x1200},  {"M-BSpace", 0x0E00, 0x0E00}, {"C-Up", 0x8D00, 0x8D00},
    {"C-Down", 0x9100, 0x9100}, {"C-Left", 0x7300, 0x7300}, {"C-Right", 0x7400, 0x7400},
};

// The parameter is the TERM value the program runs under, so each test in this suite repeats for
// every terminal type listed at the instantiation.
class TerminalE2eTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        GRIDFILL_NEED_TOOL("tmux");
        // Skipping in SetUp keeps the test body from running, so a machine without this terminfo
        // entry reports a skip and not a failure.
        if (!haveTerminfo(GetParam())) GTEST_SKIP() << "no terminfo entry for " << GetParam();
    }
    // Must stay declared before echo, which keeps a reference to it: members are built in this
    // order and destroyed in reverse.
    e2e::TmuxSession tmux;
    KeyEcho echo{tmux};
};

TEST_P(TerminalE2eTest, EveryKeyArrivesAsItsDosCode) {
    ASSERT_TRUE(echo.start(GetParam()));
    ASSERT_TRUE(echo.waitReady()) << tmux.screenText();
    std::vector<std::string> expected;
    // The keys go out in table order without waiting for each to be logged. The log keeps that
    // order, so position i in it can be matched with entry i.
    for (const TypedKey& key : kKeys) {
        tmux.sendKeys({key.tmuxName});
        expected.push_back(keyLine(key.code, key.numLockCode));
    }
    // One character sent as two UTF-8 bytes must arrive as a single key, 0x82, its code in DOS
    // code page 437.
    tmux.sendText("\xc3\xa9");  // e acute
    expected.push_back(keyLine(0x82));
    tmux.sendText("a");
    expected.push_back(keyLine('a'));
    ASSERT_TRUE(echo.waitForKeys(expected.size())) << testing::PrintToString(echo.keys());
    std::vector<std::string> got = echo.keys();
    // The wait above is also content with too many keys, so the exact count is checked here. It
    // also keeps expected[i] in range in the loop below.
    ASSERT_EQ(got.size(), expected.size()) << testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) {
        // The two entries after the table came from sendText and have no tmux name, so the index
        // is tested before kKeys is read.
        EXPECT_EQ(got[i], expected[i]) << "after tmux key " << (i < std::size(kKeys) ? kKeys[i].tmuxName : "text");
    }
}

TEST_P(TerminalE2eTest, DrawsTheScreenAndLeavesTheTerminalAsFound) {
    ASSERT_TRUE(echo.start(GetParam()));
    ASSERT_TRUE(echo.waitReady()) << tmux.screenText();
    std::vector<std::string> rows = tmux.capture();
    EXPECT_EQ(rows[0].substr(0, 14), "KEY ECHO READY");
    EXPECT_EQ(rows[1].substr(0, 22), "stdout is the terminal");
    // The bottom-right cell is drawn and nothing scrolled.
    EXPECT_EQ(rows[24].substr(rows[24].size() - 1), "#") << rows[24];
    tmux.sendKeys({"F1"});
    ASSERT_TRUE(tmux.waitFor("key 3B00 3B00"));

    // Ctrl-Q ends the program normally, which makes an exit status of 0 the expected result.
    tmux.sendKeys({"C-q"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    // Without this check, two failed readings would both be empty and the comparison below would
    // pass on nothing.
    EXPECT_FALSE(tmux.sttyBefore().empty());
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    EXPECT_TRUE(tmux.cursorVisible());
    EXPECT_FALSE(tmux.alternateScreen());
    // The Linux console has no alternate screen, so the picture stays there.
    if (hasAlternateScreen(GetParam())) {
        // Leaving the alternate screen brings back what was there before, so the program's text
        // must be gone.
        EXPECT_EQ(tmux.screenText().find("KEY ECHO READY"), std::string::npos) << tmux.screenText();
    }
}

TEST_P(TerminalE2eTest, ALoneEscArrivesAndAltWithALetterGivesItsAltCode) {
    ASSERT_TRUE(echo.start(GetParam()));
    ASSERT_TRUE(echo.waitReady());
    tmux.sendKeys({"Escape"});
    // The lone ESC has to be logged before more is typed. If the next bytes came too soon, they
    // could be read together with it as an Alt key.
    ASSERT_TRUE(echo.waitForKeys(1));
    // ESC and x in one write, as a terminal sends Alt-x: the PC's Alt-X.
    tmux.sendKeys({"M-x"});
    tmux.tmux({"send-keys", "-t", "main", "Escape", "x"});
    // Alt with a character that has no Alt code on a PC: no key at all.
    tmux.sendKeys({"M-1"});
    std::this_thread::sleep_for(100ms);
    // The k is a marker. Keys are logged in order, so once the fourth line is there, anything M-1
    // had produced would stand before it and break the comparison.
    tmux.sendText("k");
    ASSERT_TRUE(echo.waitForKeys(4));
    // Alt-X is 0x2D00: the scan code of X in the high byte and no character in the low one. It is
    // expected twice, once for each way of sending it.
    EXPECT_EQ(echo.keys(), (std::vector<std::string>{keyLine(27), keyLine(0x2D00), keyLine(0x2D00), keyLine('k')}));
}

TEST_P(TerminalE2eTest, ATooSmallWindowShowsTheNoticeAndRecoversOnResize) {
    ASSERT_TRUE(echo.start(GetParam(), 70, 20));
    // The notice is awaited instead of waitReady(), whose ready text must not be visible at this
    // size.
    ASSERT_TRUE(tmux.waitFor("Please make the terminal at least 80 x 25 (it is 70 x 20).")) << tmux.screenText();
    EXPECT_EQ(tmux.screenText().find("KEY ECHO READY"), std::string::npos);
    // Keys still arrive meanwhile, and nothing drawn meanwhile is lost.
    tmux.sendText("a");
    // Seeing the key in the log before the resize proves that it was handled while the notice was
    // up. The screen check after the resize then shows that its line was drawn as well.
    ASSERT_TRUE(echo.waitForKeys(1));
    tmux.resize(80, 25);
    ASSERT_TRUE(tmux.waitFor("KEY ECHO READY")) << tmux.screenText();
    EXPECT_TRUE(tmux.waitFor("key 0061 0061")) << tmux.screenText();
    EXPECT_EQ(tmux.screenText().find("Please make"), std::string::npos);
    // Here the height is enough and the width alone is too small. The 100 x 30 window after it
    // shows that a size above the minimum is accepted, not just exactly 80 x 25.
    tmux.resize(75, 25);
    EXPECT_TRUE(tmux.waitFor("(it is 75 x 25)")) << tmux.screenText();
    tmux.resize(100, 30);
    EXPECT_TRUE(tmux.waitFor("KEY ECHO READY")) << tmux.screenText();
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalE2eTest,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color", "linux"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // Test names may hold only letters, digits and underscores, so
                             // "tmux-256color" becomes "tmux_256color". The cast matters because
                             // isalnum is undefined for a negative char.
                             std::string name = param.param;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// --- Signals, under one terminal type ---

class TerminalSignalE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        GRIDFILL_NEED_TOOL("tmux");
    }
    void startReady(std::map<std::string, std::string> env = {}) {
        ASSERT_TRUE(echo.start("tmux-256color", 80, 25, "", std::move(env)));
        ASSERT_TRUE(echo.waitReady()) << tmux.screenText();
        // The tests pass this id to kill(), where 0 would mean the caller's own process group and
        // -1 every process it may signal.
        ASSERT_GT(echo.pid(), 0);
    }
    // Meant for after waitForExit(). While the program is merely stopped, a test compares
    // sttyNow() instead.
    void expectRestored() {
        EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
        EXPECT_TRUE(tmux.cursorVisible());
        EXPECT_FALSE(tmux.alternateScreen());
    }
    e2e::TmuxSession tmux;
    KeyEcho echo{tmux};
};

TEST_F(TerminalSignalE2eTest, TerminationSignalsRestoreAndExitWith128PlusTheSignal) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        SCOPED_TRACE(strsignal(signal));
        // Each signal ends its program, so every pass needs a fresh session, and the fixture's own
        // pair stays unused.
        e2e::TmuxSession session;
        KeyEcho program(session);
        ASSERT_TRUE(program.start("tmux-256color"));
        ASSERT_TRUE(program.waitReady());
        ASSERT_EQ(kill(program.pid(), signal), 0);
        std::optional<int> status = session.waitForExit();
        ASSERT_TRUE(status.has_value());
        // The shell's convention for death by signal: SIGHUP, 1, gives 129 and SIGTERM, 15, gives
        // 143.
        EXPECT_EQ(*status, 128 + signal);
        EXPECT_EQ(session.sttyAfter(), session.sttyBefore());
        EXPECT_TRUE(session.cursorVisible());
        EXPECT_FALSE(session.alternateScreen());
    }
}

TEST_F(TerminalSignalE2eTest, StopRestoresTheTerminalAndContinueRedraws) {
    startReady();
    // SIGTSTP can be caught, unlike SIGSTOP, so the program has a chance to put the terminal back
    // before it stops. kill() returns before that has happened, hence the polling on the next
    // line.
    ASSERT_EQ(kill(echo.pid(), SIGTSTP), 0);
    ASSERT_TRUE(tmux.waitUntil([&] { return !tmux.alternateScreen(); })) << "left full screen to stop";
    EXPECT_EQ(tmux.sttyNow(), tmux.sttyBefore()) << "the shell's modes while stopped";
    EXPECT_TRUE(tmux.cursorVisible());
    ASSERT_EQ(kill(echo.pid(), SIGCONT), 0);
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.alternateScreen(); })) << "full screen again";
    EXPECT_TRUE(tmux.waitFor("KEY ECHO READY")) << tmux.screenText();
    // Differing modes show that the program set its own again after SIGCONT; redrawing alone would
    // leave the keys line-buffered and echoed.
    EXPECT_NE(tmux.sttyNow(), tmux.sttyBefore()) << "raw mode again";
    tmux.sendKeys({"F9"});
    ASSERT_TRUE(echo.waitForKeys(1));
    EXPECT_EQ(echo.keys()[0], keyLine(0x4300));
    tmux.sendKeys({"C-q"});
    ASSERT_EQ(tmux.waitForExit(), std::optional<int>(0));
    expectRestored();
}

TEST_F(TerminalSignalE2eTest, CtrlZSuspendsToAJobControlShellAndFgResumes) {
    if (e2e::runCommand({"bash", "--version"}).status != 0) GTEST_SKIP() << "bash is not installed";
    // An interactive bash brings the job control that Ctrl-Z and fg need. The two options keep
    // start-up files from replacing the prompt the test waits for.
    ASSERT_TRUE(tmux.start("bash --norc --noprofile -i", "/tmp", {{"TERM", "tmux-256color"}, {"PS1", "PROMPT$ "}}));
    ASSERT_TRUE(tmux.waitFor("PROMPT$"));
    // KeyEcho::start() is not used, since the program must be a job typed into bash. The log path
    // is therefore put together by hand.
    const std::string log = (tmux.stateDir() / "keys.log").string();
    tmux.sendText(e2e::shellQuote(kKeyEcho) + " " + e2e::shellQuote(log));
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("KEY ECHO READY")) << tmux.screenText();
    tmux.sendKeys({"C-z"});
    ASSERT_TRUE(tmux.waitFor("Stopped")) << tmux.screenText();
    EXPECT_FALSE(tmux.alternateScreen());
    EXPECT_TRUE(tmux.cursorVisible());
    tmux.sendText("fg");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("KEY ECHO READY")) << tmux.screenText();
    EXPECT_TRUE(tmux.alternateScreen());
    tmux.sendKeys({"F4"});
    EXPECT_TRUE(tmux.waitFor("key 3E00 3E00")) << tmux.screenText();
    tmux.sendKeys({"C-q"});
    // The pane's own process is bash, which lives on, so leaving full screen is the sign that the
    // program has finished, not waitForExit().
    EXPECT_TRUE(tmux.waitUntil([&] { return !tmux.alternateScreen(); }));
    EXPECT_EQ(lines(e2e::readWholeFile(log)).back(), keyLine(17)) << "Ctrl-Z itself is no key";
    // The three lines are the one with the process id, F4 and Ctrl-Q. A logged Ctrl-Z would make a
    // fourth.
    EXPECT_EQ(lines(e2e::readWholeFile(log)).size(), 3u);
}

TEST_F(TerminalSignalE2eTest, WithoutJobControlCtrlZIsDropped) {
    startReady();
    tmux.sendKeys({"C-z"});
    // The k proves that the program still reads keys after Ctrl-Z, and being the sole key in the
    // log it proves that Ctrl-Z was not passed on.
    tmux.sendText("k");
    ASSERT_TRUE(echo.waitForKeys(1));
    EXPECT_EQ(echo.keys(), std::vector<std::string>{keyLine('k')});
    EXPECT_TRUE(tmux.alternateScreen());
}

TEST_F(TerminalSignalE2eTest, ACrashRestoresTheTerminal) {
    startReady();
    // Ctrl-X makes the key-echo program crash with a segmentation fault.
    tmux.sendKeys({"C-x"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value());
    // A sanitizer may catch the fault itself and exit with a status of its own, so only a plain
    // build is held to 128 + SIGSEGV, which is 139. A sanitized one must still end with a status
    // other than 0.
    if (!kSanitized) {
        EXPECT_EQ(*status, 128 + SIGSEGV);
    }
    EXPECT_NE(*status, 0);
    expectRestored();
}

TEST_F(TerminalSignalE2eTest, TheFatalHandlerCanBeTurnedOff) {
    // handle_segv=0 keeps AddressSanitizer from taking the signal, so the exact status can be
    // expected in a sanitized build too.
    startReady({{"GRIDFILL_NO_FATAL_HANDLER", "1"}, {"ASAN_OPTIONS", "handle_segv=0"}});
    tmux.sendKeys({"C-x"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 128 + SIGSEGV);
    // Nobody left full screen: the crash is as the debugger would see it.
    EXPECT_TRUE(tmux.alternateScreen());
}

TEST_F(TerminalSignalE2eTest, RedirectedStandardOutputStillDrawsOnTheTerminal) {
    const std::string out = (tmux.stateDir() / "stdout.txt").string();
    // With both standard input and output away from the terminal, the program has to reach it some
    // other way, for the picture as well as for the keys.
    ASSERT_TRUE(echo.start("tmux-256color", 80, 25, " > " + e2e::shellQuote(out) + " < /dev/null"));
    ASSERT_TRUE(echo.waitReady()) << tmux.screenText();
    EXPECT_TRUE(tmux.waitFor("stdout is redirected")) << tmux.screenText();
    tmux.sendKeys({"S-F10"});
    ASSERT_TRUE(echo.waitForKeys(1));
    EXPECT_EQ(echo.keys()[0], keyLine(0x5D00));
    tmux.sendKeys({"C-q"});
    ASSERT_EQ(tmux.waitForExit(), std::optional<int>(0));
    expectRestored();
    EXPECT_EQ(e2e::readWholeFile(out), "") << "no screen bytes in the redirected output";
}

// --- NO_COLOR and ESCDELAY ---

// The SGR sequences of a `capture-pane -e` text that set a colour
// (foreground, background, 256 or direct colours). 39 and 49, the
// terminal's own colours, are what tmux writes after a reset anyway.
std::vector<std::string> colourParameters(const std::string& captured) {
    std::vector<std::string> found;
    // Looks at each ESC [ in turn. The search goes on one character past the last hit, so a
    // sequence that is passed over does not hide the next.
    for (size_t at = captured.find("\x1b["); at != std::string::npos; at = captured.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        while (end < captured.size() && (std::isdigit(static_cast<unsigned char>(captured[end])) || captured[end] == ';' ||
                                          captured[end] == ':')) {
            ++end;
        }
        // Only a final m makes it an SGR sequence. Others, and one cut off by the end of the text,
        // are passed over.
        if (end >= captured.size() || captured[end] != 'm') continue;
        std::string parameters = captured.substr(at + 2, end - at - 2);
        std::istringstream codes(parameters);
        std::string code;
        while (std::getline(codes, code, ';')) {
            // For the colon form, as in "38:5:12", atoi stops at the colon and yields 38, which is
            // enough to tell a colour.
            const int value = std::atoi(code.c_str());
            // 30 to 48 covers the plain colours and the 38 and 48 introducers, and 90 to 107 the
            // bright ones. "1;34" is recorded whole because of the 34, while "0;39;49" adds
            // nothing.
            if (value != 39 && value != 49 && ((value >= 30 && value <= 48) || (value >= 90 && value <= 107))) {
                found.push_back(parameters);
                // One colour code is enough, so a sequence is recorded once however many it has.
                break;
            }
        }
    }
    return found;
}

class NoColourE2eTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        GRIDFILL_NEED_TOOL("tmux");
        if (!haveTerminfo(GetParam())) GTEST_SKIP() << "no terminfo entry for " << GetParam();
    }
};

TEST_P(NoColourE2eTest, TheEditorDrawsNoColourCodesButKeepsBold) {
    // An empty NO_COLOR counts as not set, so the second pass must still show colours.
    for (const char* noColour : {"1", ""}) {
        SCOPED_TRACE(std::string("NO_COLOR=") + noColour);
        e2e::EditorWorkspace work;
        std::map<std::string, std::string> env = work.env(GetParam());
        env["NO_COLOR"] = noColour;
        e2e::TmuxSession tmux;
        ASSERT_TRUE(tmux.start(e2e::shellQuote(e2e::kWordkeep), work.dir.string(), env));
        ASSERT_TRUE(tmux.waitFor("Type number of the word list")) << tmux.screenText();
        const std::string title = tmux.captureWithAttributes();
        tmux.sendText("5");
        tmux.sendKeys({"Enter"});
        ASSERT_TRUE(tmux.waitFor("File name: 5LETTER.LST")) << tmux.screenText();
        tmux.sendText("house");
        ASSERT_TRUE(tmux.waitFor("Total words= 2")) << tmux.screenText();
        tmux.sendKeys({"F1"});
        ASSERT_TRUE(tmux.waitFor("ALT")) << tmux.screenText();
        const std::string help = tmux.captureWithAttributes();
        tmux.sendKeys({"Escape"});
        ASSERT_TRUE(tmux.waitFor("Total words= 2")) << tmux.screenText();
        const std::string editing = tmux.captureWithAttributes();
        // Tests the first character: '1' in the first pass, the terminating zero for the empty
        // value.
        if (*noColour) {
            EXPECT_EQ(colourParameters(title), std::vector<std::string>{}) << title;
            EXPECT_EQ(colourParameters(editing), std::vector<std::string>{}) << editing;
            EXPECT_EQ(colourParameters(help), std::vector<std::string>{}) << help;
            // The banner's light blue is bright: bold.
            EXPECT_NE(title.find("\x1b[1m"), std::string::npos) << title;
        } else {
            // Also the counter-check for colourParameters(): it does find colours on these
            // screens, so the empty results of the other pass mean something.
            EXPECT_NE(colourParameters(title), std::vector<std::string>{});
            EXPECT_NE(colourParameters(editing), std::vector<std::string>{});
        }
        // The same words either way.
        EXPECT_EQ(tmux.row(1).substr(0, 5), "HOUSE");
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, NoColourE2eTest, ::testing::Values("tmux-256color", "xterm-256color", "linux"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// An arrow key whose ESC comes 60 ms before the rest (a slow link).
TEST_F(TerminalSignalE2eTest, ALongerEscDelayJoinsASplitArrowKey) {
    struct Case {
        const char* escapeDelay;  // nullptr: unset
        std::vector<std::string> keys;
    };
    // ESC [ A is the Up arrow. A delay of 200 ms outlasts the 60 ms gap and gives one key, 0x4800.
    // With ESCDELAY unset the wait is over sooner, and the three bytes arrive as three keys.
    for (const Case& c : {Case{"200", {keyLine(0x4800)}}, Case{nullptr, {keyLine(27), keyLine('['), keyLine('A')}}}) {
        SCOPED_TRACE(c.escapeDelay ? c.escapeDelay : "unset");
        e2e::TmuxSession session;
        KeyEcho keys{session};
        std::map<std::string, std::string> env;
        if (c.escapeDelay) env["ESCDELAY"] = c.escapeDelay;
        ASSERT_TRUE(keys.start("tmux-256color", 80, 25, "", env));
        ASSERT_TRUE(keys.waitReady()) << session.screenText();
        session.sendKeys({"Escape"}, 60ms);
        session.sendText("[A");
        ASSERT_TRUE(keys.waitForKeys(c.keys.size()));
        // waitForKeys() returns at the minimum count, so this pause lets a surplus key reach the
        // log before the exact comparison.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(keys.keys(), c.keys);
    }
}

// --- Drawing bytes ---

// The bytes the editor sends per step of a key script, counted on a pty by
// tools/pty_byte_count; one count per step, the start-up first.
std::vector<long> drawingBytes(const std::string& term, const std::filesystem::path& dir) {
    const std::filesystem::path script = dir / "keys.script";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the command below opens it. The same holds for the script.
    std::ofstream(dir / "5LETTER.LST") << "HOUSEMOUSE";
    // Each line is a step's label, a tab and its keys. The doubled backslashes leave \r and \e as
    // written in the file, for the counting tool to turn into bytes.
    std::ofstream(script) << "open\t5\\r\n"
                             "right\t\\e[C\nright\t\\e[C\nleft\t\\e[D\n"
                             "letter\tx\nletter\ty\nletter\tz\n";
    // The cd lets the script be given by its bare name and has the editor start in the directory
    // with the word list.
    e2e::CommandResult result = e2e::runCommand(
        {"sh", "-c",
         "cd " + e2e::shellQuote(dir.string()) + " && " + e2e::shellQuote(std::string(GRIDFILL_BIN_DIR) + "/pty_byte_count") +
             " --term " + term + " keys.script -- " + e2e::shellQuote(e2e::kWordkeep)});
    std::vector<long> counts;
    // atol reads the number at the start of the line and ignores what follows it. A line without
    // one gives 0.
    for (const std::string& line : lines(result.output)) counts.push_back(std::atol(line.c_str()));
    return counts;
}

TEST(DrawingBytes, ALetterIsCheapAMoveIsShortAndAClearCostsTheSameWithoutBackgroundErase) {
    if (!haveTerminfo("xterm-256color") || !haveTerminfo("tmux-256color")) GTEST_SKIP() << "terminfo entries missing";
    // Kept by terminal type because the last checks compare the two, after the loop has judged
    // each one alone.
    std::map<std::string, std::vector<long>> counts;
    for (const char* term : {"xterm-256color", "tmux-256color"}) {
        e2e::EditorWorkspace work;
        counts[term] = drawingBytes(term, work.dir);
        const std::vector<long>& c = counts[term];
        // start, open, right, right, left, x, y, z, total
        ASSERT_EQ(c.size(), 9u) << term;
        for (size_t move : {2u, 3u, 4u}) {
            // The lower bound catches a move that drew nothing, or a count that could not be read
            // and came out as 0.
            EXPECT_GE(c[move], 1) << term << " move " << move;
            EXPECT_LE(c[move], 6) << term << " move " << move;
        }
        // vi -u NONE sends some 13 to 22 bytes for a letter typed over a word.
        for (size_t letter : {5u, 6u, 7u}) EXPECT_LE(c[letter], 13) << term << " letter " << letter;
    }
    // The title screen from a clear, and the editing screen over it.
    EXPECT_LE(counts["tmux-256color"][0], counts["xterm-256color"][0]);
    // Index 1 is the step that opens the list, and index 0 above is the start-up.
    EXPECT_LE(counts["tmux-256color"][1], counts["xterm-256color"][1]);
}

}  // namespace
