#pragma once
// Signals for full-screen programs. Handlers only note what arrived and wake
// the key wait through a pipe; the Terminal acts on them at its safe points
// (waiting for a key, showing the screen), where anything may be called.
// Fatal signals are the exception: their handler restores the terminal with
// async-signal-safe calls only, then lets the signal take its course.
//
//   console::installSignalHandlers();
//   auto terminal = console::Terminal::open("wordkeep", error);
//
// SIGHUP, SIGTERM, SIGINT, SIGQUIT: the termination hook (by default: restore
// the terminal and exit with 128 + signal). SIGTSTP: restore, stop, and on
// continuing re-enter full screen. SIGCONT: re-enter and redraw. SIGWINCH: a
// resize. SIGPIPE and SIGXFSZ: ignored, so failed writes report errors.
// GRIDFILL_NO_FATAL_HANDLER=1 leaves fatal signals alone (for debuggers).
#include <termios.h>

#include <cstddef>
#include <functional>

namespace console {

void installSignalHandlers();

// The program's reaction to SIGHUP, SIGTERM, SIGINT and SIGQUIT, called at a
// safe point; an empty hook brings the default back.
void setTerminationHook(std::function<void(int signal)> hook);
// Called from the fatal-signal handler after the terminal is restored, so it
// may make only async-signal-safe calls; nullptr for none.
void setFatalHook(void (*hook)(int signal));

// Holds SIGHUP, SIGTERM, SIGINT and SIGQUIT back during a critical section
// (a save, say); one that arrives meanwhile is acted on when the last hold
// ends. Nests.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;
};

// --- For the Terminal ---

// What the terminal does when the signals are acted on.
struct TerminalSignalHooks {
    std::function<void()> restore;  // leave full screen as the terminal was found
    std::function<void()> resume;   // re-enter full screen and redraw everything
    std::function<void()> resized;  // the window changed size
};
// While attached, the terminal's safe points act on the signals; otherwise a
// termination signal that is not held ends the program at once.
void attachTerminal(TerminalSignalHooks hooks);
void detachTerminal();
// Readable when a signal has arrived; watched by the key wait (-1 before
// installSignalHandlers).
int signalWakeFd();
// Whether anything is waiting to be acted on.
bool signalsPending();
// The safe point: acts on whatever has arrived.
void actOnSignals();
// The suspend key typed in raw mode, where the terminal raises no signal:
// stops the job as the terminal would (not when there is no job control).
void requestStop();

// What the fatal-signal handler writes to leave full screen: the tty modes as
// found (restored on fd) and bytes that leave the alternate screen and show
// the cursor. The bytes are copied; at most 256 are kept. From the
// background the terminal is restored only while it still has the modes of
// full screen (`fullScreen`; none given: never), so a job in front that has
// set it up for itself keeps it.
void setFatalRestore(int fd, const termios& modes, const char* bytes, size_t size,
                     const termios* fullScreen = nullptr);
void clearFatalRestore();

}  // namespace console
