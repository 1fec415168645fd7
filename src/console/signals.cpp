#include "console/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace console {
namespace {

constexpr int kTerminationSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "signal handlers need lock-free atomics");

// Written by the handlers, read at the safe points.
std::atomic<int> gTermination{0};  // the first termination signal, or 0
std::atomic<bool> gStop{false};
std::atomic<bool> gContinued{false};
std::atomic<bool> gResized{false};
std::atomic<int> gHolds{0};
std::atomic<bool> gAttached{false};
int gWakePipe[2] = {-1, -1};
bool gInstalled = false;

// The fatal handler's view of the terminal, set while it is open.
struct FatalRestore {
    std::atomic<bool> armed{false};
    int fd = -1;
    termios modes{};
    bool haveFullScreen = false;
    termios fullScreen{};
    char bytes[256] = {};
    size_t size = 0;
};
FatalRestore gFatal;
std::atomic<void (*)(int)> gFatalHook{nullptr};
struct sigaction gPreviousFatal[sizeof kFatalSignals / sizeof kFatalSignals[0]];

std::function<void(int)> gTerminationHook;
TerminalSignalHooks gTerminal;

void wake() {
    if (gWakePipe[1] < 0) return;
    const char byte = 1;
    // A full pipe already wakes the reader; nothing to do then.
    ssize_t ignored = write(gWakePipe[1], &byte, 1);
    (void)ignored;
}

void onTermination(int signal) {
    int saved = errno;
    if (!gAttached.load() && gHolds.load() == 0) _exit(128 + signal);
    int none = 0;
    gTermination.compare_exchange_strong(none, signal);
    wake();
    errno = saved;
}

void onStop(int) {
    int saved = errno;
    // With no full screen to leave, stop at once as the default would.
    if (!gAttached.load()) {
        raise(SIGSTOP);
        errno = saved;
        return;
    }
    gStop = true;
    wake();
    errno = saved;
}

void onContinue(int) {
    int saved = errno;
    gContinued = true;
    wake();
    errno = saved;
}

void onResize(int) {
    int saved = errno;
    gResized = true;
    wake();
    errno = saved;
}

// Whether the terminal still has the modes of full screen: no job in front
// has set it up for itself. Plain comparisons only, for the fatal handler.
bool stillFullScreen() {
    if (!gFatal.haveFullScreen) return false;
    termios now{};
    if (tcgetattr(gFatal.fd, &now) != 0) return false;
    const termios& own = gFatal.fullScreen;
    if (now.c_iflag != own.c_iflag || now.c_oflag != own.c_oflag || now.c_cflag != own.c_cflag ||
        now.c_lflag != own.c_lflag) {
        return false;
    }
    for (size_t i = 0; i < sizeof now.c_cc; ++i) {
        if (now.c_cc[i] != own.c_cc[i]) return false;
    }
    return true;
}

bool isHardwareFault(int signal, const siginfo_t* info) {
    return signal != SIGABRT && info != nullptr && info->si_code > 0;
}

void onFatal(int signal, siginfo_t* info, void*) {
    // Nothing here may stop the process before the hook has kept the words:
    // sent a fatal signal while stopped and then continued, it is in the
    // background, where touching the terminal raises SIGTTOU. The terminal
    // then belongs to the job in front and is left to it.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTTOU, &ignore, nullptr);
    if (gFatal.armed.load()) {
        const pid_t front = tcgetpgrp(gFatal.fd);
        if (front <= 0 || front == getpgrp() || stillFullScreen()) {
            tcsetattr(gFatal.fd, TCSANOW, &gFatal.modes);
            ssize_t ignored = write(gFatal.fd, gFatal.bytes, gFatal.size);
            (void)ignored;
        }
    }
    if (void (*hook)(int) = gFatalHook.load()) hook(signal);
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        if (kFatalSignals[i] == signal) sigaction(signal, &gPreviousFatal[i], nullptr);
    }
    // A fault from the instruction itself happens again on return, now under
    // the previous disposition, so a core dump (or a sanitizer) sees the real
    // place; a signal sent by someone is sent again.
    if (!isHardwareFault(signal, info)) raise(signal);
}

void setHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void installFatalHandlers() {
    const char* off = std::getenv("GRIDFILL_NO_FATAL_HANDLER");
    if (off != nullptr && std::strcmp(off, "1") == 0) return;
    // A stack overflow leaves no stack to run the handler on.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
        struct sigaction action {};
        action.sa_sigaction = onFatal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigaction(kFatalSignals[i], &action, &gPreviousFatal[i]);
    }
}

void defaultTermination(int signal) {
    if (gTerminal.restore) gTerminal.restore();
    std::exit(128 + signal);
}

// A termination that nothing holds back, to be acted on now.
bool terminationDue() { return gTermination.load() != 0 && gHolds.load() == 0; }

// Ending: nothing on the way out may stop the process again. A stopped job
// sent TERM or HUP and then CONT (a logout) is in the background, where
// touching the terminal raises SIGTTOU; stopped there it would be killed
// before its words were kept.
void terminate(int signal) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    sigaction(SIGTTOU, &ignore, &previous);
    if (gTerminationHook) gTerminationHook(signal);
    else defaultTermination(signal);
    sigaction(SIGTTOU, &previous, nullptr);
}

void suspend() {
    if (gTerminal.restore) gTerminal.restore();
    // Our own stop: the shell takes the terminal back in the state it knows.
    raise(SIGSTOP);
    gContinued = false;
    // Ended while stopped: full screen is not entered again (from the
    // background that would stop us on SIGTTOU); the termination comes next.
    if (terminationDue()) return;
    if (gTerminal.resume) gTerminal.resume();
}

}  // namespace

void installSignalHandlers() {
    if (gInstalled) return;
    gInstalled = true;
    if (pipe(gWakePipe) == 0) {
        for (int fd : gWakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    for (int signal : kTerminationSignals) setHandler(signal, onTermination);
    setHandler(SIGTSTP, onStop);
    setHandler(SIGCONT, onContinue);
    setHandler(SIGWINCH, onResize);
    setHandler(SIGPIPE, SIG_IGN);
    setHandler(SIGXFSZ, SIG_IGN);
    installFatalHandlers();
}

void setTerminationHook(std::function<void(int)> hook) { gTerminationHook = std::move(hook); }

void setFatalHook(void (*hook)(int)) { gFatalHook = hook; }

SignalHold::SignalHold() { ++gHolds; }

SignalHold::~SignalHold() {
    if (--gHolds == 0 && gTermination.load() != 0) actOnSignals();
}

void attachTerminal(TerminalSignalHooks hooks) {
    gTerminal = std::move(hooks);
    gAttached = true;
}

void detachTerminal() {
    gAttached = false;
    gTerminal = TerminalSignalHooks{};
}

int signalWakeFd() { return gWakePipe[0]; }

bool signalsPending() {
    return gTermination.load() != 0 || gStop.load() || gContinued.load() || gResized.load();
}

void actOnSignals() {
    if (gWakePipe[0] >= 0) {
        char drain[64];
        while (read(gWakePipe[0], drain, sizeof drain) > 0) {
        }
    }
    // A termination first: whatever else arrived (a CONT after a stop by
    // someone else, a resize) would draw on a terminal that may no longer
    // be ours, and may stop the process before the words are kept.
    if (terminationDue()) terminate(gTermination.exchange(0));
    if (gResized.exchange(false) && gTerminal.resized) gTerminal.resized();
    if (gContinued.exchange(false) && gTerminal.resume) gTerminal.resume();
    if (gStop.exchange(false)) suspend();
    if (terminationDue()) terminate(gTermination.exchange(0));
}

void requestStop() {
    // A process group without job control (an orphaned one, such as the
    // session leader's) would have its stop dropped by the kernel; so here.
    if (getpgrp() == getsid(0)) return;
    if (!gInstalled) {
        suspend();
        return;
    }
    // The whole job, as the terminal's own suspend character does; our
    // handler then stops us at the next safe point.
    kill(0, SIGTSTP);
}

void setFatalRestore(int fd, const termios& modes, const char* bytes, size_t size, const termios* fullScreen) {
    gFatal.armed = false;
    gFatal.fd = fd;
    gFatal.modes = modes;
    gFatal.haveFullScreen = fullScreen != nullptr;
    if (fullScreen) gFatal.fullScreen = *fullScreen;
    gFatal.size = size < sizeof gFatal.bytes ? size : sizeof gFatal.bytes;
    std::memcpy(gFatal.bytes, bytes, gFatal.size);
    gFatal.armed = true;
}

void clearFatalRestore() { gFatal.armed = false; }

}  // namespace console
