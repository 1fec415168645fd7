#include "console/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cp437/cp437.h"
#include "console/signals.h"
#include "console/terminal_terminfo.h"
#include "platform/fd_io.h"

// Last, so its macros (erase, move, refresh, timeout ...) reach nothing above.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace console {
namespace {

using Clock = std::chrono::steady_clock;
constexpr short kNoticePair = 1;

bool sameDevice(int a, int b) {
    struct stat first {};
    struct stat second {};
    return fstat(a, &first) == 0 && fstat(b, &second) == 0 && first.st_rdev == second.st_rdev &&
           S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode);
}

int reopenTty(int fd, int flags) {
    const char* name = ttyname(fd);
    if (name == nullptr) return -1;
    return ::open(name, flags | O_NOCTTY | O_CLOEXEC);
}

// CP437 glyphs need a UTF-8 locale for curses to write them.
void useUtf8Locale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "C.utf8");
}

bool windowSize(int fd, int& rows, int& columns) {
    winsize size{};
    if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

}  // namespace

std::chrono::milliseconds escapeDelayFrom(const char* text) {
    // Read as curses reads ESCDELAY: a whole number in C notation (so 0x20
    // and 040 are 32), not negative; anything else leaves the default.
    constexpr std::chrono::milliseconds kDefault(25);
    if (text == nullptr || *text == '\0') return kDefault;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 0);
    if (errno != 0 || end == text || *end != '\0' || value < 0 || value > INT_MAX) return kDefault;
    return std::chrono::milliseconds(value);
}

bool noColourWanted(const char* text) { return text != nullptr && *text != '\0'; }

struct Terminal::State {
    SCREEN* screen = nullptr;
    FILE* out = nullptr;
    FILE* in = nullptr;
    termios foundModes{};
    termios foundInputModes{};
    bool separateInput = false;
    std::string leaveBytes;
    std::string cursorNormal;
    // 16: bright colours of their own; 8: bold for bright foregrounds; 0: none.
    int colours = 0;

    // Draws the frames; curses only sets the terminal up, shows the notice
    // and leaves.
    std::unique_ptr<TerminalFrame> frame;
    TextScreen last;  // the last screen presented, redrawn after a resize
    CursorView lastCursor;
    bool haveLast = false;
    int rows = 0;
    int columns = 0;
    bool noticeShown = false;

    void setUpColours() {
        // NO_COLOR: the monochrome look, on the terminal's own colours.
        if (noColourWanted(std::getenv("NO_COLOR"))) return;
        if (!has_colors() || start_color() == ERR) return;
        if (COLORS >= 16 && COLOR_PAIRS >= 256) colours = 16;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64) colours = 8;
        else return;
        // The frame sets the colours itself; what curses draws (the size
        // notice, its clears) is in the terminal's own colours, so a clear
        // is one clear-screen on any terminal.
        use_default_colors();
        // The size notice in PC grey, as the screens' own text.
        init_pair(kNoticePair, COLOR_WHITE, -1);
    }

    bool tooSmall() const { return rows < kRows || columns < kColumns; }

    // The modes of full screen, as set at opening and at every resume.
    termios ownModes{};
    void noteOwnModes(int fd) { tcgetattr(fd, &ownModes); }
    bool modesStillOurs(int fd) const {
        termios now{};
        if (tcgetattr(fd, &now) != 0) return false;
        return now.c_iflag == ownModes.c_iflag && now.c_oflag == ownModes.c_oflag &&
               now.c_cflag == ownModes.c_cflag && now.c_lflag == ownModes.c_lflag &&
               std::memcmp(now.c_cc, ownModes.c_cc, sizeof now.c_cc) == 0;
    }

    // Bytes of the frame writer's own, straight to the terminal; curses has
    // flushed whatever it wrote before.
    void send(int fd, const std::string& bytes) const { platform::writeAll(fd, bytes.data(), bytes.size()); }

    // Before curses draws: attributes off and the cursor home, where curses
    // believes them to be; afterwards the frame starts from a clear.
    void beforeCurses(int fd) {
        if (frame) send(fd, frame->handOver());
    }

    void drawNotice(int fd) {
        beforeCurses(fd);
        std::string notice = "Please make the terminal at least " + std::to_string(kColumns) + " x " +
                             std::to_string(kRows) + " (it is " + std::to_string(columns) + " x " +
                             std::to_string(rows) + ").";
        wattrset(stdscr, colours > 0 ? COLOR_PAIR(kNoticePair) : A_NORMAL);
        werase(stdscr);
        mvwaddnstr(stdscr, 0, 0, notice.c_str(), static_cast<int>(notice.size()));
        curs_set(0);
        clearok(curscr, TRUE);
        wmove(stdscr, 0, 0);
        wrefresh(stdscr);
        if (frame) frame->forget();
        noticeShown = true;
    }
};

Terminal::Terminal() : state_(std::make_unique<State>()) {}

std::unique_ptr<Terminal> Terminal::open(const char* programName, std::string& error) {
    // The screen goes where standard output goes when that is a terminal,
    // else to standard input's terminal, else to the controlling terminal.
    std::vector<int> owned;
    int outFd = -1;
    if (isatty(STDOUT_FILENO)) outFd = STDOUT_FILENO;
    else if (isatty(STDIN_FILENO)) outFd = reopenTty(STDIN_FILENO, O_WRONLY);
    if (outFd < 0) outFd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (outFd < 0) {
        error = std::string(programName) + ": needs a terminal to run in (no terminal is attached)";
        return nullptr;
    }
    if (outFd != STDOUT_FILENO) owned.push_back(outFd);
    int inFd = -1;
    if (isatty(STDIN_FILENO) && sameDevice(STDIN_FILENO, outFd)) inFd = STDIN_FILENO;
    else inFd = reopenTty(outFd, O_RDONLY);
    if (inFd < 0) inFd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (inFd >= 0 && inFd != STDIN_FILENO) owned.push_back(inFd);
    if (inFd < 0) {
        for (int fd : owned) ::close(fd);
        error = std::string(programName) + ": cannot read keys from the terminal: " + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<Terminal> terminal = openOn(inFd, outFd, std::getenv("TERM"), programName, error);
    if (!terminal) {
        for (int fd : owned) ::close(fd);
        return nullptr;
    }
    terminal->ownedFds_ = owned;
    return terminal;
}

std::unique_ptr<Terminal> Terminal::openOn(int inFd, int outFd, const char* termType, const char* programName,
                                           std::string& error) {
    std::string reason;
    if (!terminfo::describes(termType, reason)) {
        error = std::string(programName) + ": cannot use the terminal: " + reason;
        return nullptr;
    }
    std::unique_ptr<Terminal> terminal(new Terminal());
    State& state = *terminal->state_;
    if (tcgetattr(outFd, &state.foundModes) != 0 || tcgetattr(inFd, &state.foundInputModes) != 0) {
        error = std::string(programName) + ": cannot use the terminal: " + std::strerror(errno);
        return nullptr;
    }
    state.separateInput = !sameDevice(inFd, outFd);
    useUtf8Locale();
    int outCopy = dup(outFd);
    int inCopy = dup(inFd);
    state.out = outCopy >= 0 ? fdopen(outCopy, "w") : nullptr;
    state.in = inCopy >= 0 ? fdopen(inCopy, "r") : nullptr;
    if (state.out != nullptr && state.in != nullptr) state.screen = newterm(termType, state.out, state.in);
    if (state.screen == nullptr) {
        if (state.out) std::fclose(state.out);
        else if (outCopy >= 0) ::close(outCopy);
        if (state.in) std::fclose(state.in);
        else if (inCopy >= 0) ::close(inCopy);
        state.out = state.in = nullptr;
        error = std::string(programName) + ": cannot use the terminal of type \"" + termType + "\"";
        return nullptr;
    }
    terminal->inFd_ = inFd;
    terminal->outFd_ = outFd;
    // Raw mode turns the suspend character into a plain byte; it still
    // suspends, where the terminal had it doing so.
    const cc_t suspend = state.foundInputModes.c_cc[VSUSP];
    if ((state.foundInputModes.c_lflag & ISIG) && suspend != _POSIX_VDISABLE && suspend < 32) {
        terminal->suspendKey_ = suspend;
    }
    set_term(state.screen);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Sends keypad-transmit, so the keys send what terminfo says they do;
    // the bytes themselves are decoded here, never by curses.
    keypad(stdscr, TRUE);
    // Curses would cut a refresh short while keys wait to be read.
    typeahead(-1);
    scrollok(stdscr, FALSE);
    idlok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    // The frames go to the terminal as they are made: output processing
    // would look at every byte of them on the way, and what the found modes
    // may ask of it (carriage returns made line feeds, lower case made
    // upper) would change them. Curses keeps it as the program's mode, for
    // every resume.
    termios modes{};
    if (tcgetattr(outFd, &modes) == 0) {
        modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(outFd, TCSADRAIN, &modes);
        def_prog_mode();
    }
    state.setUpColours();
    state.frame = std::make_unique<TerminalFrame>(terminfo::currentFrameCapabilities(state.colours));

    std::vector<KeySequence> table = builtinSequences();
    for (const KeySequence& entry : terminfo::currentKeySequences()) table.push_back(entry);
    terminal->decoder_ = KeyDecoder(table);
    terminal->escapeDelay_ = escapeDelayFrom(std::getenv("ESCDELAY"));

    state.leaveBytes = terminfo::currentLeaveBytes();
    state.cursorNormal = terminfo::currentCursorNormal();
    state.noteOwnModes(outFd);
    setFatalRestore(outFd, state.foundModes, state.leaveBytes.data(), state.leaveBytes.size(), &state.ownModes);
    Terminal* self = terminal.get();
    attachTerminal({[self] { self->restore(); }, [self] { self->resume(); }, [self] { self->handleResize(); }});

    if (!windowSize(outFd, state.rows, state.columns)) {
        state.rows = LINES;
        state.columns = COLS;
    }
    terminal->fullScreen_ = true;
    werase(stdscr);
    wrefresh(stdscr);
    return terminal;
}

Terminal::~Terminal() {
    restore();
    detachTerminal();
    clearFatalRestore();
    if (state_->screen != nullptr) {
        delscreen(state_->screen);
        std::fclose(state_->out);
        std::fclose(state_->in);
    }
    for (int fd : ownedFds_) ::close(fd);
}

std::vector<KeySequence> Terminal::keyTable(const char* termType) {
    std::vector<KeySequence> table = builtinSequences();
    for (const KeySequence& entry : terminfo::keySequences(termType)) table.push_back(entry);
    return table;
}

void Terminal::present(const TextScreen& screen, const CursorView& cursor) {
    State& state = *state_;
    state.last = screen;
    state.lastCursor = cursor;
    state.haveLast = true;
    if (signalsPending()) actOnSignals();
    if (!fullScreen_) return;
    int rows = 0;
    int columns = 0;
    if (windowSize(outFd_, rows, columns) && (rows != state.rows || columns != state.columns)) {
        handleResize();
        return;
    }
    if (state.tooSmall()) {
        if (!state.noticeShown) state.drawNotice(outFd_);
        return;
    }
    CursorView placed = cursor;
    placed.row = cursor.row < 1 ? 1 : cursor.row > kRows ? kRows : cursor.row;
    placed.column = cursor.column < 1 ? 1 : cursor.column > kColumns ? kColumns : cursor.column;
    state.send(outFd_, state.frame->update(screen, placed));
}

void Terminal::handleResize() {
    State& state = *state_;
    int rows = 0;
    int columns = 0;
    if (windowSize(outFd_, rows, columns)) {
        state.rows = rows;
        state.columns = columns;
    }
    if (fullScreen_) redrawAll();
}

bool Terminal::underNotice() const { return dropKeysUnderNotice_ && fullScreen_ && state_->tooSmall(); }

void Terminal::redrawAll() {
    State& state = *state_;
    state.beforeCurses(outFd_);
    if (state.rows != LINES || state.columns != COLS) resizeterm(state.rows, state.columns);
    werase(stdscr);
    clearok(curscr, TRUE);
    if (state.noticeShown && !state.tooSmall() && dropKeysUnderNotice_) {
        // What was typed under the notice and not read yet goes too.
        readAvailable();
        decoder_.clear();
        keys_.clear();
    }
    state.noticeShown = false;
    if (state.tooSmall()) {
        state.drawNotice(outFd_);
        return;
    }
    // Curses clears (and, after a stop, enters full screen again); the
    // frame then draws everything.
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
    state.frame->forget();
    if (state.haveLast) present(state.last, state.lastCursor);
}

void Terminal::bell() {
    beep();
    std::fflush(state_->out);
}

bool Terminal::readAvailable() {
    bool any = false;
    std::vector<RawKey> decoded;
    for (;;) {
        pollfd input{inFd_, POLLIN, 0};
        const int ready = platform::retryInterrupted([&] { return poll(&input, 1, 0); });
        if (ready <= 0) break;
        if (input.revents & POLLNVAL) {
            closed_ = true;
            break;
        }
        char buffer[256];
        ssize_t got = ::read(inFd_, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) {
            // End of input, or the terminal hung up (EIO).
            closed_ = true;
            break;
        }
        any = true;
        lastByte_ = Clock::now();
        decoder_.feed(std::string_view(buffer, static_cast<size_t>(got)), decoded);
    }
    keys_.insert(keys_.end(), decoded.begin(), decoded.end());
    return any;
}

void Terminal::decodeTimeouts() {
    if (!decoder_.hasPending() || Clock::now() - lastByte_ < escapeDelay_) return;
    std::vector<RawKey> decoded;
    decoder_.expire(decoded);
    keys_.insert(keys_.end(), decoded.begin(), decoded.end());
}

PollResult Terminal::next(RawKey& key, bool wait) {
    for (;;) {
        if (!keys_.empty()) {
            key = keys_.front();
            keys_.pop_front();
            if (suspendKey_ != 0 && key.code == suspendKey_) {
                requestStop();
                continue;
            }
            if (underNotice()) continue;
            return PollResult::key;
        }
        if (signalsPending()) {
            actOnSignals();
            continue;
        }
        if (closed_) return PollResult::closed;
        readAvailable();
        if (closed_) {
            std::vector<RawKey> decoded;
            decoder_.expire(decoded);
            keys_.insert(keys_.end(), decoded.begin(), decoded.end());
            continue;
        }
        decodeTimeouts();
        if (!keys_.empty()) continue;
        if (!wait) return PollResult::none;

        int timeout = -1;
        if (decoder_.hasPending()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(escapeDelay_ - (Clock::now() - lastByte_));
            timeout = left.count() < 1 ? 1 : static_cast<int>(left.count());
        }
        pollfd watched[2] = {{inFd_, POLLIN, 0}, {signalWakeFd(), POLLIN, 0}};
        int count = watched[1].fd >= 0 ? 2 : 1;
        if (poll(watched, static_cast<nfds_t>(count), timeout) < 0 && errno != EINTR) {
            closed_ = true;
        }
    }
}

void Terminal::discardPending() {
    decoder_.clear();
    keys_.clear();
    tcflush(inFd_, TCIFLUSH);
    // Whatever arrived between the flush and now goes too.
    readAvailable();
    decoder_.clear();
    keys_.clear();
}

void Terminal::restore() {
    if (!fullScreen_) return;
    fullScreen_ = false;
    State& state = *state_;
    clearFatalRestore();
    // Ending in the background (stopped by someone else, then ended): once
    // the job in front has set the terminal up for itself (a shell's line
    // editor), its modes and screen are that job's to keep.
    const pid_t front = tcgetpgrp(outFd_);
    if (front > 0 && front != getpgrp() && !state.modesStillOurs(outFd_)) return;
    // Curses leaves from the state it believes in: attributes off, the
    // cursor home and shown.
    state.beforeCurses(outFd_);
    state.send(outFd_, state.cursorNormal);
    if (state.frame) state.frame->forget();
    curs_set(1);
    endwin();
    std::fflush(state.out);
    // Curses keeps its own idea of the modes it found; put back exactly ours.
    tcsetattr(outFd_, TCSADRAIN, &state.foundModes);
    if (state.separateInput) tcsetattr(inFd_, TCSADRAIN, &state.foundInputModes);
}

void Terminal::resume() {
    State& state = *state_;
    if (state.screen == nullptr) return;
    // After a stop of our own the terminal was restored; after one by
    // someone else it was not, but the shell may have changed the modes.
    reset_prog_mode();
    keypad(stdscr, TRUE);
    state.noteOwnModes(outFd_);
    fullScreen_ = true;
    setFatalRestore(outFd_, state.foundModes, state.leaveBytes.data(), state.leaveBytes.size(), &state.ownModes);
    handleResize();
}

TerminalStandardOutput::TerminalStandardOutput(const Terminal* terminal) {
    isTerminal_ = isatty(STDOUT_FILENO) && (terminal == nullptr || sameDevice(STDOUT_FILENO, terminal->outputFd()));
}

void TerminalStandardOutput::write(const char* bytes, size_t size) { platform::writeAll(STDOUT_FILENO, bytes, size); }

}  // namespace console
