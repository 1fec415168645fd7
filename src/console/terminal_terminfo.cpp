/*
 * Reads what the program needs to know of a terminal from terminfo: output strings, flags and key
 * sequences. The functions whose names begin with "current" read the entry cur_term points to, so
 * one must be loaded before they are called. Those that take a termType go through withEntry,
 * which loads that entry, runs the reader and puts the former entry back. Strings are handed on as
 * copies, so they outlive the entry they came from.
 */
#include "console/terminal_terminfo.h"

#include <unistd.h>

// Must come before curses.h, which declares its wide-character functions only when this is set.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace console::terminfo {
namespace {

// Drops the $<n> delays: the bytes are written straight to the tty.
std::string withoutPadding(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end && *end != '>') ++end;
            // The loop's own ++p steps past the '>', so "ab$<5>c" gives "abc". A "$<" that is
            // never closed is copied as ordinary text.
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out.push_back(*p);
    }
    return out;
}

std::string stringCapability(const char* name) {
    char* value = tigetstr(name);
    // tigetstr answers null for a capability the entry lacks and -1 for a name that is no string
    // capability; both become an empty string.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return withoutPadding(value);
}

// Loads termType as the current terminfo entry for the duration of `use`,
// then puts back whatever was current.
template <typename Use>
bool withEntry(const char* termType, std::string& reason, Use use) {
    TERMINAL* previous = cur_term;
    int status = 0;
    int fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : -1;
    // Passing a status pointer makes setupterm return an error instead of printing a message and
    // ending the program.
    if (setupterm(termType, fd, &status) != OK) {
        if (cur_term != previous) set_curterm(previous);
        reason = status == -1 ? "the terminfo database cannot be found"
                              : "the terminal type \"" + std::string(termType) + "\" is not known";
        return false;
    }
    TERMINAL* loaded = cur_term;
    use();
    // The former entry becomes current before the loaded one is freed, so cur_term never points to
    // freed memory.
    set_curterm(previous);
    del_curterm(loaded);
    return true;
}

}  // namespace

bool describes(const char* termType, std::string& reason) {
    if (termType == nullptr || *termType == '\0') {
        reason = "TERM is not set";
        return false;
    }
    bool placesCursor = false;
    if (!withEntry(termType, reason, [&] { placesCursor = !stringCapability("cup").empty(); })) return false;
    if (!placesCursor) reason = "the terminal type \"" + std::string(termType) + "\" cannot place the cursor";
    return placesCursor;
}

std::vector<KeySequence> currentKeySequences() {
    std::vector<KeySequence> table;
    for (const TerminfoKey& entry : terminfoCapabilities()) {
        std::string bytes = stringCapability(entry.capability);
        if (!bytes.empty()) table.push_back({bytes, entry.key});
    }
    return table;
}

// An entry that cannot be loaded gives an empty table, and the reason is dropped.
std::vector<KeySequence> keySequences(const char* termType) {
    std::vector<KeySequence> table;
    std::string reason;
    withEntry(termType, reason, [&] { table = currentKeySequences(); });
    return table;
}

namespace {

// tiparm returns storage it uses again, so the text is copied at once. Rows and columns count from
// 0: a cup of \E[%i%p1%d;%p2%dH with 4 and 9 gives \E[5;10H.
std::string formatCapability(const std::string& capability, int first, int second) {
    char* text = tiparm(capability.c_str(), first, second);
    return text == nullptr ? std::string() : withoutPadding(text);
}

// tigetflag gives 0 for an absent flag and -1 for a name that is no flag, hence the test for above
// 0.
bool flagCapability(const char* name) { return tigetflag(name) > 0; }

}  // namespace

TerminalCapabilities currentFrameCapabilities(int colours) {
    TerminalCapabilities caps;
    caps.cursorAddress = stringCapability("cup");
    caps.columnAddress = stringCapability("hpa");
    caps.rowAddress = stringCapability("vpa");
    caps.left1 = stringCapability("cub1");
    caps.right1 = stringCapability("cuf1");
    caps.up1 = stringCapability("cuu1");
    caps.down1 = stringCapability("cud1");
    caps.left = stringCapability("cub");
    caps.right = stringCapability("cuf");
    caps.up = stringCapability("cuu");
    caps.down = stringCapability("cud");
    caps.carriageReturn = stringCapability("cr");
    caps.clearScreen = stringCapability("clear");
    caps.clearToEnd = stringCapability("el");
    caps.attributesOff = stringCapability("sgr0");
    caps.boldOn = stringCapability("bold");
    caps.reverseOn = stringCapability("rev");
    caps.foreground = stringCapability("setaf");
    caps.background = stringCapability("setab");
    caps.foregroundPc = stringCapability("setf");
    caps.backgroundPc = stringCapability("setb");
    caps.cursorHidden = stringCapability("civis");
    caps.cursorNormal = stringCapability("cnorm");
    caps.wrapOff = stringCapability("rmam");
    caps.wrapOn = stringCapability("smam");
    caps.autoWrap = flagCapability("am");
    caps.lateWrap = flagCapability("xenl");
    caps.moveInAttributes = flagCapability("msgr");
    caps.colours = colours;
    caps.format = formatCapability;
    return caps;
}

// If the entry cannot be loaded, the result keeps its defaults: empty strings and a null format.
TerminalCapabilities frameCapabilities(const char* termType, int colours) {
    TerminalCapabilities caps;
    std::string reason;
    withEntry(termType, reason, [&] { caps = currentFrameCapabilities(colours); });
    return caps;
}

std::string currentCursorNormal() { return stringCapability("cnorm"); }

std::string currentLeaveBytes() {
    return stringCapability("rmkx") + stringCapability("sgr0") + stringCapability("rmcup") +
           stringCapability("cnorm");
}

}  // namespace console::terminfo
