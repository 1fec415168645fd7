#pragma once
// The system calls of a command, as strace reports them, for tests that then
// break the command at each one of them (strace's fault injection) and look
// at what is left on disk. The command's redirections are the caller's: the
// strings given here are run by the shell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace traced_calls {

struct Call {
    std::string name;
    int nth;           // which call of that name, counted from the program's start
    std::string line;  // strace's line for it, from the name on
};

// A sanitizer finds no leaks under a tracer and would fail every run.
inline const char* kUnderTracer = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq ";

// Every call `command` makes, in order; the trace is kept in `log`.
inline std::vector<Call> callsOf(const std::string& command, const std::string& log) {
    EXPECT_EQ(std::system((kUnderTracer + ("-o " + log + " ") + command).c_str()), 0);
    std::ifstream in(log);
    std::map<std::string, int> seen;
    std::vector<Call> calls;
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of("0123456789 ");
        if (start == std::string::npos) continue;
        const size_t paren = line.find('(', start);
        // Signals (---), exits (+++) and resumed calls (<...) are no new call.
        if (paren == std::string::npos || line[start] == '-' || line[start] == '+' || line[start] == '<') continue;
        std::string name = line.substr(start, paren - start);
        const int nth = ++seen[name];
        calls.push_back({std::move(name), nth, line.substr(start)});
    }
    return calls;
}

// std::system's status for `command` with `call` made to do `how`
// ("signal=SIGKILL", "error=EIO", ...).
inline int runBrokenAt(const std::string& command, const Call& call, const std::string& how) {
    return std::system((kUnderTracer + ("-o /dev/null -e inject=" + call.name + ":" + how +
                                        ":when=" + std::to_string(call.nth) + " ") +
                        command)
                           .c_str());
}

}  // namespace traced_calls
