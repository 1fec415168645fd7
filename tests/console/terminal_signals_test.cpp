// Signal handling, each case in a child process so the test runner keeps its
// own dispositions. The child reports what happened through a pipe.
#include "console/signals.h"

#include "sanitized_build.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace console {
namespace {

using testing_support::kSanitized;

// Write end of the report pipe. runChild sets it in the child after the fork, so the parent's copy
// stays -1. It is a global because the hooks below capture nothing that could carry the
// descriptor.
int gReport = -1;

// Uses write() directly: it may run inside a signal handler, and the child leaves through _exit(),
// which would not flush a stdio buffer.
void report(const char* text) {
    ssize_t ignored = write(gReport, text, std::strlen(text));
    (void)ignored;
}

// Holds the raw status from waitpid(). exitCode() means something only when exited() is true, and
// signal() only when signalled() is true, so a test that can see both endings has to ask first.
struct ChildResult {
    std::string reported;
    int status = 0;
    bool exited() const { return WIFEXITED(status); }
    int exitCode() const { return WEXITSTATUS(status); }
    bool signalled() const { return WIFSIGNALED(status); }
    int signal() const { return WTERMSIG(status); }
};

std::string readAll(int fd) {
    std::string text;
    char buffer[256];
    ssize_t got;
    // A read broken off by a signal is retried. The loop ends at end of file, which comes once no
    // process holds the write end, or on another error.
    while ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// Runs body in a child that ends with _exit(0) when body returns.
// whileRunning, if given, is run in the parent with the child's pid.
ChildResult runChild(const std::function<void()>& body,
                     const std::function<void(pid_t)>& whileRunning = nullptr) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        gReport = fds[1];
        body();
        // _exit() skips the atexit handlers and stdio buffers copied from the parent, so the test
        // runner's output is not written twice and its cleanup does not run in the child.
        _exit(0);
    }
    // The parent has to give up its own write end before reading; with it open, readAll() would
    // never see end of file and would hang after the child had ended.
    close(fds[1]);
    ChildResult result;
    if (whileRunning) whileRunning(pid);
    // Read to end of file first and reap afterwards: a child with more to say than the pipe holds
    // would block in write() and never end if the parent waited for it first.
    result.reported = readAll(fds[0]);
    close(fds[0]);
    waitpid(pid, &result.status, 0);
    return result;
}

// Each hook leaves one letter: R when the terminal is restored, C when full screen is resumed, W
// when the window size changed. The order of letters in a report is thus the order of the calls.
TerminalSignalHooks reportingHooks() {
    return {[] { report("R"); }, [] { report("C"); }, [] { report("W"); }};
}

TEST(Signals, TerminationByDefaultRestoresTheTerminalAndExitsWith128PlusTheSignal) {
    for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        ChildResult result = runChild([signal] {
            installSignalHandlers();
            attachTerminal(reportingHooks());
            // The handler only takes note of the signal, so "noted;" comes before R, and the rest
            // happens in actOnSignals(), which does not return here. SIGTERM, 15, gives exit
            // status 143.
            raise(signal);
            report("noted;");
            actOnSignals();
            report("still running");
        });
        EXPECT_EQ(result.reported, "noted;R") << strsignal(signal);
        ASSERT_TRUE(result.exited()) << strsignal(signal);
        EXPECT_EQ(result.exitCode(), 128 + signal);
    }
}

TEST(Signals, TheProgramsTerminationHookIsCalledAtTheSafePoint) {
    ChildResult result = runChild([] {
        installSignalHandlers();
        attachTerminal(reportingHooks());
        setTerminationHook([](int signal) {
            report(signal == SIGTERM ? "hook TERM" : "hook other");
            _exit(7);
        });
        raise(SIGTERM);
        report("noted;");
        actOnSignals();
    });
    EXPECT_EQ(result.reported, "noted;hook TERM");
    ASSERT_TRUE(result.exited());
    EXPECT_EQ(result.exitCode(), 7);
}

TEST(Signals, TheWakePipeBecomesReadableWhenASignalArrives) {
    ChildResult result = runChild([] {
        installSignalHandlers();
        attachTerminal(reportingHooks());
        pollfd fd{signalWakeFd(), POLLIN, 0};
        report(poll(&fd, 1, 0) == 0 ? "quiet;" : "busy;");
        report(signalsPending() ? "pending;" : "none;");
        raise(SIGWINCH);
        report(poll(&fd, 1, 1000) == 1 ? "woken;" : "asleep;");
        report(signalsPending() ? "pending;" : "none;");
        actOnSignals();
        // The semicolons move to the front from here because actOnSignals() has just written W.
        // Afterwards the pending mark must be gone and the pipe empty, or the next poll() would
        // wake for a signal already dealt with.
        report(signalsPending() ? ";pending" : ";none");
        report(poll(&fd, 1, 0) == 0 ? ";drained" : ";full");
    });
    EXPECT_EQ(result.reported, "quiet;none;woken;pending;W;none;drained");
}

TEST(Signals, AHoldDefersTerminationUntilItEnds) {
    ChildResult result = runChild([] {
        installSignalHandlers();
        attachTerminal(reportingHooks());
        setTerminationHook([](int) {
            report("hook");
            _exit(9);
        });
        {
            SignalHold outer;
            {
                // Holds nest: when inner ends, outer still holds the SIGTERM back, so the next
                // actOnSignals() also returns. The end of outer acts on the signal itself, without
                // another actOnSignals(), and "after" is never written.
                SignalHold inner;
                raise(SIGTERM);
                actOnSignals();
                report("inner;");
            }
            actOnSignals();
            report("outer;");
        }
        report("after");
    });
    EXPECT_EQ(result.reported, "inner;outer;hook");
    EXPECT_EQ(result.exitCode(), 9);
}

TEST(Signals, WithoutATerminalTerminationEndsAtOnceUnlessHeld) {
    ChildResult direct = runChild([] {
        installSignalHandlers();
        raise(SIGTERM);
        report("survived");
    });
    EXPECT_EQ(direct.reported, "");
    EXPECT_EQ(direct.exitCode(), 128 + SIGTERM);

    ChildResult held = runChild([] {
        installSignalHandlers();
        {
            // The hold turns the immediate end into a noted one; its destructor at the closing
            // brace ends the child with 128 + 1 = 129 for SIGHUP, before "survived".
            SignalHold hold;
            raise(SIGHUP);
            report("held;");
        }
        report("survived");
    });
    EXPECT_EQ(held.reported, "held;");
    EXPECT_EQ(held.exitCode(), 128 + SIGHUP);
}

TEST(Signals, StopRestoresStopsAndResumesOnContinue) {
    ChildResult result = runChild(
        [] {
            installSignalHandlers();
            attachTerminal(reportingHooks());
            raise(SIGTSTP);
            report("noted;");
            actOnSignals();
            report(";back");
        },
        [](pid_t pid) {
            int status = 0;
            // WUNTRACED makes waitpid() return for a stopped child without reaping it, so
            // runChild() can still collect the exit status. SIGCONT must follow the stop: sent
            // earlier, it would be spent and the child would stay stopped.
            ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
            EXPECT_TRUE(WIFSTOPPED(status));
            kill(pid, SIGCONT);
        });
    // Restored before the stop, resumed once after it (not again for the
    // SIGCONT that ended the stop).
    EXPECT_EQ(result.reported, "noted;RC;back");
    EXPECT_EQ(result.exitCode(), 0);
}

// Ended while stopped, as a logout ends a suspended job (TERM or HUP, then
// CONT): the termination comes before full screen is entered again, since
// from the background that would stop the process on SIGTTOU; and nothing
// on the way out may stop it.
TEST(Signals, EndedWhileStoppedTerminatesBeforeResuming) {
    struct Case {
        const char* name;
        int stop;  // SIGTSTP: our own stop (restore first); SIGSTOP: someone else's
        int end;
        const char* reported;
    };
    // SIGTSTP is noted and acted on in actOnSignals(), so "noted;R" precedes the stop. SIGSTOP
    // cannot be caught and stops inside raise(), so "noted;" comes only after the continue and no
    // R is sent. No row has a C: full screen is not entered again.
    const Case cases[] = {
        {"own stop, TERM", SIGTSTP, SIGTERM, "noted;Rhook 15 ttou ignored"},
        {"own stop, HUP", SIGTSTP, SIGHUP, "noted;Rhook 1 ttou ignored"},
        {"stopped by someone else, TERM", SIGSTOP, SIGTERM, "noted;hook 15 ttou ignored"},
        {"stopped by someone else, HUP", SIGSTOP, SIGHUP, "noted;hook 1 ttou ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildResult result = runChild(
            [&c] {
                installSignalHandlers();
                attachTerminal(reportingHooks());
                setTerminationHook([](int signal) {
                    struct sigaction now {};
                    sigaction(SIGTTOU, nullptr, &now);
                    report(("hook " + std::to_string(signal)).c_str());
                    report(now.sa_handler == SIG_IGN ? " ttou ignored" : " ttou stops");
                    _exit(5);
                });
                raise(c.stop);
                report("noted;");
                actOnSignals();
                report(";still running");
            },
            [&c](pid_t pid) {
                int status = 0;
                ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
                ASSERT_TRUE(WIFSTOPPED(status));
                // Sent while the child is stopped, so it stays pending until SIGCONT lets the
                // child run; both signals are then there together when it wakes.
                kill(pid, c.end);
                kill(pid, SIGCONT);
            });
        EXPECT_EQ(result.reported, c.reported);
        ASSERT_TRUE(result.exited());
        EXPECT_EQ(result.exitCode(), 5);
    }
}

TEST(Signals, AFatalSignalWhileStoppedCallsItsHookWithoutStoppingAgain) {
    ChildResult result = runChild(
        [] {
            installSignalHandlers();
            setFatalHook([](int) {
                struct sigaction now {};
                sigaction(SIGTTOU, nullptr, &now);
                report(now.sa_handler == SIG_IGN ? "hook, ttou ignored" : "hook, ttou stops");
            });
            raise(SIGSTOP);
            report(";survived");
        },
        [](pid_t pid) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
            kill(pid, SIGSEGV);
            kill(pid, SIGCONT);
        });
    EXPECT_EQ(result.reported, "hook, ttou ignored");
    if (result.signalled()) {
        EXPECT_EQ(result.signal(), SIGSEGV);
    } else {
        EXPECT_TRUE(kSanitized);
    }
}

TEST(Signals, AHeldTerminationWhileStoppedResumesFirst) {
    // Within a save the termination waits; the screen comes back meanwhile.
    ChildResult result = runChild(
        [] {
            installSignalHandlers();
            attachTerminal(reportingHooks());
            setTerminationHook([](int) {
                report(";hook");
                _exit(6);
            });
            // Destroyed when the body ends, after ";held" has been reported. The trace is R, the
            // stop, C on continuing, ";held", then ";hook" and exit 6 as the hold ends.
            SignalHold hold;
            raise(SIGTSTP);
            actOnSignals();
            report(";held");
        },
        [](pid_t pid) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
            kill(pid, SIGTERM);
            kill(pid, SIGCONT);
        });
    EXPECT_EQ(result.reported, "RC;held;hook");
    EXPECT_EQ(result.exitCode(), 6);
}

TEST(Signals, ContinueAfterAStopBySomeoneElseResumes) {
    ChildResult result = runChild([] {
        installSignalHandlers();
        attachTerminal(reportingHooks());
        // The process was never stopped, but a handler for SIGCONT runs all the same. There is a C
        // without an R before it, as after a stop that gave the program no chance to restore
        // first.
        raise(SIGCONT);
        actOnSignals();
    });
    EXPECT_EQ(result.reported, "C");
}

TEST(Signals, BrokenPipesAndFileSizeLimitsAreErrorsNotDeaths) {
    ChildResult result = runChild([] {
        installSignalHandlers();
        int fds[2];
        if (pipe(fds) != 0) return;
        close(fds[0]);
        char byte = 'x';
        // Writing to a pipe without a reader raises SIGPIPE, whose default action ends the
        // process; write() fails with EPIPE only if the signal is ignored or handled.
        ssize_t written = write(fds[1], &byte, 1);
        report(written < 0 && errno == EPIPE ? "EPIPE;" : "other;");
        raise(SIGXFSZ);
        report("alive");
    });
    EXPECT_EQ(result.reported, "EPIPE;alive");
    EXPECT_EQ(result.exitCode(), 0);
}

// The fatal handler on a pseudo-terminal: modes put back, bytes written,
// the program's hook called, and the signal still ends the process.
class FatalSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(slave_, &found_), 0);
    }
    void TearDown() override {
        close(master_);
        close(slave_);
    }
    std::string terminalOutput() {
        std::string text;
        pollfd fd{master_, POLLIN, 0};
        // The parent keeps the slave open, so the master sees no hangup when the child dies; 100
        // ms without output is what ends the loop.
        while (poll(&fd, 1, 100) == 1) {
            char buffer[256];
            ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
        return text;
    }
    ChildResult crashWith(int signal, bool realFault) {
        int slave = slave_;
        termios found = found_;
        return runChild([=] {
            installSignalHandlers();
            termios raw = found;
            cfmakeraw(&raw);
            // Raw mode first, so that finding the old modes afterwards shows that they were really
            // put back.
            tcsetattr(slave, TCSANOW, &raw);
            static const char kLeave[] = "\x1b[?1049l\x1b[?25h";
            setFatalRestore(slave, found, kLeave, sizeof kLeave - 1);
            setFatalHook([](int caught) { report(caught == SIGSEGV ? "hook SEGV" : "hook"); });
            if (realFault) {
                // A page nobody may touch: a true fault, which no sanitizer check
                // turns into a report of its own first.
                void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                *static_cast<volatile int*>(page) = 1;
            }
            raise(signal);
            report(";survived");
        });
    }
    int master_ = -1;
    int slave_ = -1;
    termios found_{};
};

TEST_F(FatalSignalTest, ASentFatalSignalRestoresTheTerminalAndStillKills) {
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        ChildResult result = crashWith(signal, false);
        if (result.signalled()) {
            EXPECT_EQ(result.signal(), signal);
        } else {
            // A sanitizer that takes this signal reports and exits instead.
            EXPECT_TRUE(kSanitized) << strsignal(signal);
            EXPECT_NE(result.exitCode(), 0);
        }
        // Only the first four characters are compared, since SIGSEGV reports "hook SEGV" and the
        // others plain "hook".
        EXPECT_EQ(result.reported.substr(0, 4), "hook") << strsignal(signal);
        EXPECT_EQ(result.reported.find("survived"), std::string::npos);
        EXPECT_NE(terminalOutput().find("\x1b[?1049l\x1b[?25h"), std::string::npos) << strsignal(signal);
        termios after{};
        tcgetattr(slave_, &after);
        EXPECT_EQ(after.c_lflag, found_.c_lflag) << strsignal(signal);
        EXPECT_EQ(after.c_iflag, found_.c_iflag) << strsignal(signal);
    }
}

TEST_F(FatalSignalTest, ARealFaultRestoresTheTerminalAndEndsTheProcess) {
    ChildResult result = crashWith(SIGSEGV, true);
    EXPECT_EQ(result.reported, "hook SEGV");
    EXPECT_NE(terminalOutput().find("\x1b[?1049l"), std::string::npos);
    // Under a sanitizer its own report ends the process instead.
    if (result.signalled()) {
        EXPECT_EQ(result.signal(), SIGSEGV);
    } else {
        EXPECT_TRUE(kSanitized);
        EXPECT_NE(result.exitCode(), 0);
    }
}

TEST_F(FatalSignalTest, TheEnvironmentCanTurnTheFatalHandlerOff) {
    // Set before the fork so that the child inherits it, and removed before the first ASSERT,
    // which could leave the test early with it still set.
    setenv("GRIDFILL_NO_FATAL_HANDLER", "1", 1);
    ChildResult result = crashWith(SIGABRT, false);
    unsetenv("GRIDFILL_NO_FATAL_HANDLER");
    ASSERT_TRUE(result.signalled());
    EXPECT_EQ(result.signal(), SIGABRT);
    EXPECT_EQ(result.reported, "");
    EXPECT_EQ(terminalOutput(), "");
}

}  // namespace
}  // namespace console
