#pragma once
// A program running in its own tmux server, for end-to-end tests: start it
// in an 80x25 pane, type tmux key names at it, read the pane back as UTF-8
// rows, and see how it left the terminal.
//
//   e2e::TmuxSession tmux;
//   ASSERT_TRUE(tmux.start(GRIDFILL_BIN_DIR "/wordkeep", dir, {{"TERM", "screen"}}));
//   ASSERT_TRUE(tmux.waitFor("Word length"));
//   tmux.sendText("5");
//   tmux.sendKeys({"Enter", "S-F10", "C-Home", "S-DC"});
//   auto rows = tmux.capture();            // 25 strings of 80 characters
//   auto status = tmux.waitForExit();      // the program's exit status
//   EXPECT_EQ(tmux.sttyBefore(), tmux.sttyAfter());
//
// Every session has its own server socket (tmux -L, no configuration file),
// so tests may run side by side and never touch the user's tmux. The status
// line is off, so all rows of the pane are the program's. The program runs
// under /bin/sh, which records `stty -a` just before it starts and just
// after it ends, and the pane stays open after the program ends, so the
// terminal can be examined as the program left it (screen, cursor,
// alternate screen) and its exit status read.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace e2e {

using namespace std::chrono_literals;

struct CommandResult {
    int status = -1;  // exit status, or -1 when it could not be run
    std::string output;
};

// Runs argv (searched on PATH) without a shell and returns its standard
// output; standard error is passed through so failures show in test logs.
inline CommandResult runCommand(const std::vector<std::string>& argv) {
    CommandResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0) result.output.append(buffer, static_cast<size_t>(got));
        }
    }
    close(pipeFds[0]);
    if (spawned != 0) return result;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Quotes a word for /bin/sh.
inline std::string shellQuote(const std::string& word) {
    std::string quoted = "'";
    for (char ch : word) {
        if (ch == '\'') quoted += "'\\''";
        else quoted += ch;
    }
    return quoted + "'";
}

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Number of characters (code points) in UTF-8 text.
inline size_t utf8Length(const std::string& text) {
    size_t count = 0;
    for (unsigned char ch : text) {
        if ((ch & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Removes a test's directory. A program whose tmux server was just killed
// may still be ending (and writing its emergency save), so try for a while.
inline void removeTreeWhenQuiet(const std::filesystem::path& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(path, error);
        if (!std::filesystem::exists(path, error)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class TmuxSession {
public:
    TmuxSession() {
        static std::atomic<int> counter{0};
        std::random_device random;
        socket_ = "gridfill-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                  std::to_string(random() % 100000);
        std::error_code error;
        stateDir_ = std::filesystem::temp_directory_path(error) / socket_;
        std::filesystem::create_directories(stateDir_, error);
    }
    ~TmuxSession() {
        kill();
        std::error_code error;
        std::filesystem::remove_all(stateDir_, error);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Starts `command` (a shell command line; quote arguments with
    // shellQuote) in workingDir with the variables of env added; TERM, when
    // given, is the pane's terminal type (tmux-256color otherwise). LC_ALL
    // is C.UTF-8 unless env names LC_ALL or LANG.
    bool start(const std::string& command, const std::string& workingDir,
               const std::map<std::string, std::string>& env = {}, int width = 80, int height = 25) {
        width_ = width;
        height_ = height;
        std::string script;
        if (!env.count("LC_ALL") && !env.count("LANG")) script += "export LC_ALL=C.UTF-8; ";
        for (const auto& [name, value] : env) script += "export " + name + "=" + shellQuote(value) + "; ";
        const std::string dir = stateDir_.string();
        script += "stty -a > " + shellQuote(dir + "/stty.before") + " 2>&1; ";
        script += command + "; ";
        script += "status=$?; ";
        script += "stty -a > " + shellQuote(dir + "/stty.after") + " 2>&1; ";
        script += "echo $status > " + shellQuote(dir + "/status") + "; ";
        // The pane stays alive, so the terminal can be examined as the
        // program left it (cursor, alternate screen, modes).
        script += "exec sleep 86400";
        CommandResult result = tmux({"start-server", ";",                          //
                                     "set", "-g", "exit-empty", "off", ";",          //
                                     "set", "-g", "status", "off", ";",              //
                                     "set", "-sg", "escape-time", "10", ";",         //
                                     "set", "-g", "default-terminal", "tmux-256color", ";",
                                     "set", "-g", "remain-on-exit", "on", ";",       //
                                     "set", "-g", "history-limit", "0", ";",         //
                                     "new-session", "-d", "-s", "main", "-x", std::to_string(width), "-y",
                                     std::to_string(height), "-c", workingDir, "/bin/sh", "-c", script});
        started_ = result.status == 0;
        return started_;
    }

    // Types tmux key names (F1, S-F10, C-Home, S-DC, BTab, Enter, Escape,
    // BSpace ...), each one sent on its own so an Escape is not joined to
    // the key after it.
    void sendKeys(std::initializer_list<std::string> keys) { sendKeys(std::vector<std::string>(keys)); }
    void sendKeys(const std::vector<std::string>& keys, std::chrono::milliseconds gap = 60ms) {
        for (const std::string& key : keys) {
            tmux({"send-keys", "-t", "main", key});
            std::this_thread::sleep_for(gap);
        }
    }
    // Types text literally (UTF-8).
    void sendText(const std::string& text) { tmux({"send-keys", "-t", "main", "-l", text}); }

    // The pane's rows as UTF-8, each padded with blanks to the pane width.
    std::vector<std::string> capture() const {
        CommandResult result = tmux({"capture-pane", "-p", "-N", "-t", "main"});
        std::vector<std::string> rows;
        std::istringstream lines(result.output);
        std::string line;
        while (static_cast<int>(rows.size()) < height_ && std::getline(lines, line)) rows.push_back(line);
        while (static_cast<int>(rows.size()) < height_) rows.emplace_back();
        for (std::string& row : rows) {
            size_t length = utf8Length(row);
            if (length < static_cast<size_t>(width_)) row.append(static_cast<size_t>(width_) - length, ' ');
        }
        return rows;
    }
    // Row r (1-based) of the pane.
    std::string row(int r) const {
        std::vector<std::string> rows = capture();
        return r >= 1 && r <= static_cast<int>(rows.size()) ? rows[r - 1] : std::string();
    }
    // The whole pane as one text, rows joined by line feeds.
    std::string screenText() const {
        std::string text;
        for (const std::string& r : capture()) text += r + "\n";
        return text;
    }
    // The pane with its colour and attribute escape sequences.
    std::string captureWithAttributes() const {
        return tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"}).output;
    }

    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 5000ms) const {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (condition()) return true;
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(20ms);
        }
    }
    // Waits until text appears anywhere in the pane.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout = 5000ms) const {
        return waitUntil([&] { return screenText().find(text) != std::string::npos; }, timeout);
    }
    // Waits until the program has ended; gives its exit status (128 + n
    // when signal n ended it), or nothing on timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = 5000ms) const {
        std::optional<int> status;
        waitUntil(
            [&] {
                std::string text = readWholeFile(stateDir_ / "status");
                if (text.empty()) return false;
                status = std::atoi(text.c_str());
                return true;
            },
            timeout);
        return status;
    }
    bool exited() const { return std::filesystem::exists(stateDir_ / "status"); }

    // `stty -a` of the pane's terminal just before the program started and
    // just after it ended.
    std::string sttyBefore() const { return readWholeFile(stateDir_ / "stty.before"); }
    std::string sttyAfter() const { return readWholeFile(stateDir_ / "stty.after"); }
    // `stty -a` of the pane's terminal now, read from outside (the program
    // may be running or stopped).
    std::string sttyNow() const { return runCommand({"stty", "-a", "-F", format("#{pane_tty}")}).output; }

    // A tmux format of the pane, such as #{cursor_x}, #{alternate_on}.
    std::string format(const std::string& formatText) const {
        std::string out = tmux({"display-message", "-p", "-t", "main", formatText}).output;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }
    bool alternateScreen() const { return format("#{alternate_on}") == "1"; }
    bool cursorVisible() const { return format("#{cursor_flag}") == "1"; }
    // The cursor as 1-based (row, column).
    std::pair<int, int> cursor() const {
        return {std::atoi(format("#{cursor_y}").c_str()) + 1, std::atoi(format("#{cursor_x}").c_str()) + 1};
    }
    // The process id of the shell that runs the program.
    int shellPid() const { return std::atoi(format("#{pane_pid}").c_str()); }

    void resize(int width, int height) {
        width_ = width;
        height_ = height;
        tmux({"resize-window", "-t", "main", "-x", std::to_string(width), "-y", std::to_string(height)});
    }

    void kill() {
        if (!started_) return;
        tmux({"kill-server"});
        started_ = false;
    }

    // Runs a tmux command on this session's server.
    CommandResult tmux(std::vector<std::string> args) const {
        std::vector<std::string> argv = {"tmux", "-u", "-L", socket_, "-f", "/dev/null"};
        argv.insert(argv.end(), args.begin(), args.end());
        return runCommand(argv);
    }

    const std::filesystem::path& stateDir() const { return stateDir_; }

private:
    std::string socket_;
    std::filesystem::path stateDir_;
    int width_ = 80;
    int height_ = 25;
    bool started_ = false;
};

}  // namespace e2e
