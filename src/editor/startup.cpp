// From program start to an open list: title screen, free-space warning, and
// the list selection that every closed list returns to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "console/banner.h"
#include "console/symbols.h"
#include "editor/startup.h"
#include "editor/key_loop.h"
#include "editor/list_cut.h"
#include "editor/word_store.h"
#include "platform/drives.h"
#include "platform/free_space.h"
#include "gridfill_version.h"
#include "wordlist/limits.h"
#include "wordlist/list_lock.h"

namespace editor {

const char* const kNoticeLine = "Word lists 2LETTER.LST to 30LETTER.LST in the current folder";
const char* const kListInUse = "Another program has this list open.";

namespace {

// A lock that could not be taken guards nothing: said as plainly as a lock
// another program holds, with the reason in place of "in use".
std::string lockNotice(wordlist::ListLock::Result result, const wordlist::ListLock& lock) {
    if (result == wordlist::ListLock::Result::held) return kListInUse;
    if (result != wordlist::ListLock::Result::unlockable) return {};
    std::string notice = "List not locked: ";
    notice += lock.error() == EBADFD ? "lock not a plain file" : std::strerror(lock.error());
    constexpr size_t kMessageCells = 39;
    if (notice.size() > kMessageCells) notice.resize(kMessageCells);
    return notice;
}

constexpr const char* kTitle = "WORD LIST EDITOR  Ver. " GRIDFILL_VERSION_SHORT;

void drawTitleLine(Editor& ed) {
    ed.io.console.locate(9, 24);
    ed.io.console.print(kTitle);
}

// Shows the warning and asks; true when the user chose to leave.
bool freeSpaceWarning(Editor& ed, uint16_t count) {
    console::Console& con = ed.io.console;
    con.locate(11, 1);
    con.print("There ");
    con.print(count < 2 ? "is" : "are");
    con.printNumber(count);
    con.print("cluster");
    if (count >= 2) con.print("s");
    con.printLine(" of free disk space left.");
    con.printLine();
    con.printLine("This may cause a disk-full error, if more words are added.");
    ed.io.keyboard.flushTypeAhead();
    con.printLine();
    con.printLine("Quit and return to DOS (Yes or No)?");
    uint16_t key = ed.io.keyboard.waitKey();
    return key == 'Y' || key == 'y';
}

void printListPrompt(console::Console& con) {
    con.printLine("Type number of the word list to be edited and press the ENTER" + console::kEnterSymbol + " key.");
    con.printLine("(0 to quit and exit to DOS)");
}

void refuseNumber(console::Console& con) {
    con.printLine();
    con.printLine("Please enter a number from 2 to 30.");
}

// A list that is missing or shorter than one usable word gets a blank word
// appended. An existing list is not opened for writing here, so a
// read-only list can still be edited (and then saved to drive A).
bool prepareListFile(Editor& ed, std::string& errorText) {
    const std::string& name = ed.st.file.listFileName;
    struct stat info {};
    const bool found = ::stat(name.c_str(), &info) == 0;
    ed.st.file.openedShort = found && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size < ed.st.wordLength;
    if (found) {
        if (!S_ISREG(info.st_mode) || info.st_size >= 2) return true;
    } else if (errno != ENOENT) {
        return true;  // the load reports what is wrong with it
    }
    int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        errorText = name + ": cannot create or extend the list file: " + std::strerror(errno);
        return false;
    }
    std::string blanks(ed.st.wordLength, ' ');
    ssize_t written = ::write(fd, blanks.data(), blanks.size());
    int writeError = errno;
    bool closed = ::close(fd) == 0;
    if (written != static_cast<ssize_t>(blanks.size()) || !closed) {
        errorText = name + ": cannot extend the list file: " +
                    std::strerror(written < 0 || !closed ? writeError : ENOSPC);
        return false;
    }
    return true;
}

enum class Selection { leave, edit, fail };

// The list prompt, until a list is loaded or the user leaves.
Selection selectWordList(Editor& ed, std::string& errorText, wordlist::ListLock& lock) {
    console::Console& con = ed.io.console;
    EditorState& st = ed.st;
    con.locate(11, 1);
    for (;;) {
        printListPrompt(con);
        std::string line;
        if (!ed.listFromCommandLine.empty()) {
            // Answered on the command line: shown as if typed, asked once.
            line = std::exchange(ed.listFromCommandLine, std::string());
            con.print("? " + line);
        } else {
            line = con.lineInput();
        }
        if (line == "0") return Selection::leave;
        st.file.loadFailed = false;
        st.topOffset = 0;
        st.cursorRow = 1;
        st.cursorColumn = 1;
        if (line.empty()) continue;
        if (!std::isdigit(static_cast<unsigned char>(line[0]))) {
            refuseNumber(con);
            continue;
        }
        size_t digits = line.size() > 1 && std::isdigit(static_cast<unsigned char>(line[1])) ? 2 : 1;
        std::string number = line.substr(0, digits);
        st.file.listFileName = number + "LETTER.LST";
        int length = std::stoi(number);
        if (!wordlist::isListLength(length)) {
            refuseNumber(con);
            continue;
        }
        st.wordLength = static_cast<uint16_t>(length);
        st.file.saveTarget = st.file.listFileName;
        // One writer at a time: held while the list is open. Held by another
        // program (or not to be had), the list opens all the same; the
        // save's check of the file on disk then catches what that program
        // wrote.
        const wordlist::ListLock::Result locked = lock.take(platform::hostPath(st.file.listFileName));
        if (!prepareListFile(ed, errorText)) return Selection::fail;
        if (loadWordList(ed)) {
            if (st.file.openNotice.empty()) st.file.openNotice = lockNotice(locked, lock);
            if (saveWouldCut(st) && st.file.openNotice.empty()) st.file.openNotice = kExceedsLimit;
            return Selection::edit;
        }
        lock.release();
        // A failed load shows no words: its message stays readable on the
        // screen (also when standard output goes elsewhere) and the prompt
        // follows below it.
        if (!ed.io.console.standardOutputIsTerminal()) con.writeConsoleBytes(st.file.lastStoreMessage);
    }
}

}  // namespace

void showTitleScreen(Editor& ed) {
    console::Console& con = ed.io.console;
    con.clear();
    con.setColour(2, 0);
    console::writeAdapterProbe(ed.io);
    console::drawBanner(ed.io.screen);
    drawTitleLine(ed);
    con.locate(25, 11);
    con.print(std::string(kNoticeLine).substr(0, 60));
}

void returnToListSelection(Editor& ed) {
    ed.io.console.clear();
    console::drawBanner(ed.io.screen);
    drawTitleLine(ed);
}

RunResult runWordkeep(Editor& ed) {
    console::setUpTextMode(ed.io);
    showTitleScreen(ed);
    uint16_t count = 5;
    uint16_t reported = ed.freeClusters();
    if (reported < 5) count = reported;
    if (count < 5) {
        if (freeSpaceWarning(ed, count)) {
            console::leaveToDos(ed.io);
            return {};
        }
        returnToListSelection(ed);
    }
    wordlist::ListLock lock;
    for (;;) {
        std::string errorText;
        Selection selection = selectWordList(ed, errorText, lock);
        if (selection == Selection::leave) {
            console::leaveToDos(ed.io);
            return {};
        }
        if (selection == Selection::fail) return {1, errorText};
        editList(ed);
        lock.release();
        returnToListSelection(ed);
    }
}

Editor::Editor(console::Io& machine) : io(machine), freeClusters(platform::freeClustersOfCurrentDrive) {
    for (size_t i = 0; i < st.helpSaveArea.size(); i += 2) {
        st.helpSaveArea[i] = ' ';
        st.helpSaveArea[i + 1] = console::kAttrGrey;
    }
}

}  // namespace editor
