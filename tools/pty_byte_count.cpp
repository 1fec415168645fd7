// Counts the bytes a full-screen program writes to its terminal for each
// step of a fixed key script: the program runs on a pseudo-terminal of
// 80x25 (or --size), each step's keys are typed, and the output is counted
// until it has been quiet for a while.
//
//   pty_byte_count [--term TERM] [--size COLSxROWS] [--quiet MS] [--show]
//                  SCRIPT -- COMMAND [ARGUMENT]...
//
// SCRIPT holds one step a line: a label, a tab, the keys. In the keys, \e is
// ESC, \r ENTER, \t Tab, \\ a backslash, \xNN any byte. Blank lines and lines
// starting with # are skipped. The first row of the table is the start-up,
// before any key. --show prints each step's bytes too, escaped.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Step {
    std::string label;
    std::string keys;
};

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        if (next == 'e') out += '\x1b';
        else if (next == 'r') out += '\r';
        else if (next == 't') out += '\t';
        else if (next == 'x' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else out += next;
    }
    return out;
}

std::string escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char ch : bytes) {
        if (ch == 0x1b) out += "\\e";
        else if (ch == '\r') out += "\\r";
        else if (ch == '\n') out += "\\n";
        else if (ch < 32 || ch == 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", ch);
            out += hex;
        } else out += static_cast<char>(ch);
    }
    return out;
}

// Reads what the program writes until nothing came for quietMs.
std::string drain(int master, int quietMs) {
    std::string got;
    for (;;) {
        pollfd fd{master, POLLIN, 0};
        int ready = poll(&fd, 1, quietMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return got;
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return got;
        got.append(buffer, static_cast<size_t>(n));
    }
}

int usage() {
    std::fprintf(stderr,
                 "Usage: pty_byte_count [--term TERM] [--size COLSxROWS] [--quiet MS] [--show] SCRIPT -- COMMAND "
                 "[ARGUMENT]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string term = "xterm-256color";
    int columns = 80;
    int rows = 25;
    int quietMs = 300;
    bool show = false;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        std::string arg = argv[i];
        if (arg == "--term" && i + 1 < argc) term = argv[++i];
        else if (arg == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &columns, &rows);
        else if (arg == "--quiet" && i + 1 < argc) quietMs = std::atoi(argv[++i]);
        else if (arg == "--show") show = true;
        else if (arg.size() > 1 && arg[0] == '-') return usage();
        else break;
    }
    if (i >= argc || std::strcmp(argv[i], "--") == 0) return usage();
    const char* scriptName = argv[i++];
    if (i >= argc || std::strcmp(argv[i], "--") != 0 || i + 1 >= argc) return usage();
    char** command = argv + i + 1;

    std::vector<Step> steps;
    std::ifstream script(scriptName);
    if (!script) {
        std::fprintf(stderr, "pty_byte_count: %s: %s\n", scriptName, std::strerror(errno));
        return 1;
    }
    for (std::string line; std::getline(script, line);) {
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        steps.push_back({line.substr(0, tab), unescape(line.substr(tab + 1))});
    }

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
        std::perror("pty_byte_count: forkpty");
        return 1;
    }
    if (pid == 0) {
        setenv("TERM", term.c_str(), 1);
        execvp(command[0], command);
        std::perror("pty_byte_count: exec");
        _exit(127);
    }
    long total = 0;
    auto report = [&](const std::string& label, const std::string& bytes) {
        total += static_cast<long>(bytes.size());
        std::printf("%6zu  %s\n", bytes.size(), label.c_str());
        if (show) std::printf("        %s\n", escaped(bytes).c_str());
    };
    report("(start)", drain(master, quietMs * 3));
    for (const Step& step : steps) {
        if (write(master, step.keys.data(), step.keys.size()) < 0) break;
        report(step.label, drain(master, quietMs));
    }
    std::printf("%6ld  total\n", total);
    kill(pid, SIGTERM);
    drain(master, 100);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return 0;
}
