#pragma once
// The real terminal backend: shows the TextScreen in a terminal through
// ncursesw and reads its keys. Curses itself stays inside terminal*.cpp; this
// header names none of it, so the rest of the program never sees its macros.
//
// Keys are read as bytes from the tty and decoded by KeyDecoder (built-in
// sequences plus the terminfo strings of TERM), not by curses. Drawing goes
// through curses, which sends only what changed. The screen sits at the top
// left; a terminal smaller than 80x25 shows a notice until it is resized,
// and the keys typed meanwhile are dropped.
#include <sys/types.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display.h"
#include "console/key_decoder.h"
#include "console/key_source.h"
#include "console/text_screen.h"

namespace console {

class Terminal : public Display, public KeySource {
public:
    // Opens the controlling terminal: standard output when it is a terminal,
    // else standard input's, else /dev/tty. On failure (no terminal, unknown
    // TERM) gives nullptr and a one-line reason naming the program.
    static std::unique_ptr<Terminal> open(const char* programName, std::string& error);
    // Opens the terminal on the given tty descriptors (kept open by the
    // caller) with terminal type termType; for tests on a pseudo-terminal.
    static std::unique_ptr<Terminal> openOn(int inFd, int outFd, const char* termType, const char* programName,
                                            std::string& error);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void present(const TextScreen& screen, const CursorView& cursor) override;
    void bell() override;

    PollResult next(RawKey& key, bool wait) override;
    void discardPending() override;

    // Leaves the terminal as it was found: modes, cursor, alternate screen.
    // Safe to call more than once.
    void restore();
    // Re-enters full screen and redraws everything from the last screen.
    void resume();
    bool inFullScreen() const { return fullScreen_; }
    // Whether keys typed while only the size notice is shown are dropped
    // (the default: acting on them would answer questions nobody saw) or
    // handed on, for a tool that shows the keys themselves.
    void setDropKeysUnderNotice(bool drop) { dropKeysUnderNotice_ = drop; }

    // The device the screen is drawn on.
    int outputFd() const { return outFd_; }
    // The sequences the key decoder was built with, for tests and tools.
    static std::vector<KeySequence> keyTable(const char* termType);

    struct State;  // the curses side, defined in terminal.cpp

private:
    Terminal();
    bool readAvailable();
    bool underNotice() const;
    void handleResize();
    void redrawAll();
    void decodeTimeouts();

    std::unique_ptr<State> state_;
    int inFd_ = -1;
    int outFd_ = -1;
    std::vector<int> ownedFds_;
    bool fullScreen_ = false;
    bool closed_ = false;
    bool dropKeysUnderNotice_ = true;
    // The key that suspends the program (Ctrl-Z), or 0.
    uint16_t suspendKey_ = 0;
    KeyDecoder decoder_;
    std::deque<RawKey> keys_;
    std::chrono::steady_clock::time_point lastByte_{};
    // How long the input must stay quiet before a lone ESC counts as a key.
    std::chrono::milliseconds escapeDelay_{25};
};

// The lone-ESC delay that an ESCDELAY value asks for (milliseconds, read as
// curses reads it); 25 ms when it is unset or not a valid number.
std::chrono::milliseconds escapeDelayFrom(const char* text);
// Whether a NO_COLOR value asks for no colour: set and not empty.
bool noColourWanted(const char* text);

// DOS handle 1 on this system's standard output. It counts as the terminal
// only when it is the very tty the screen is drawn on.
class TerminalStandardOutput : public StandardOutput {
public:
    explicit TerminalStandardOutput(const Terminal* terminal = nullptr);
    bool isTerminal() const override { return isTerminal_; }
    void write(const char* bytes, size_t size) override;

private:
    bool isTerminal_ = false;
};

}  // namespace console
