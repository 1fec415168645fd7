#include "editor/emergency_save.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/edit_screen.h"
#include "editor/save.h"
#include "platform/fd_io.h"

namespace editor {
namespace {

// Everything the save needs, fixed while the list is open.
struct OpenList {
    const Editor* ed = nullptr;
    char listName[32] = {};
    char stateDir[PATH_MAX] = {};
    char tempDir[PATH_MAX] = {};
};

OpenList gOpen;
volatile sig_atomic_t gListOpen = 0;
volatile sig_atomic_t gRowSettled = 0;
volatile sig_atomic_t gHelpShown = 0;
char gFailure[3 * PATH_MAX + 256] = {};

void copyText(char* into, size_t size, const char* text) {
    size_t n = 0;
    for (; text[n] != '\0' && n + 1 < size; ++n) into[n] = text[n];
    into[n] = '\0';
}

void appendText(char* into, size_t size, const char* text) {
    size_t used = std::strlen(into);
    if (used < size) copyText(into + used, size - used, text);
}

void appendNumber(char* into, size_t size, unsigned value) {
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 11);
    char text[12];
    for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
    text[n] = '\0';
    appendText(into, size, text);
}

// strerrordesc_np gives a fixed string, with no locale and no buffer, so it
// may be called from a signal handler.
void appendReason(char* into, size_t size, int error) {
    const char* text = strerrordesc_np(error);
    if (text) {
        appendText(into, size, text);
    } else {
        appendText(into, size, "error ");
        appendNumber(into, size, static_cast<unsigned>(error));
    }
}

std::string stateDirectory() {
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/gridfill";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.local/state/gridfill";
}

std::string temporaryDirectory() {
    if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') return tmp;
    return "/tmp";
}

uint8_t cursorRowCharacter(const Editor& ed, int row, int column) {
    if (gHelpShown) return ed.st.helpSaveArea[console::TextScreen::offset(row, column)];
    return shownCharacter(ed, row, column);
}

// NAME.save holds what F4 would write: the save is asked, with the cursor
// row as it stands unless the save itself has settled it.
bool writeWords(int fd, const Editor& ed) {
    const EditorState& st = ed.st;
    if (st.store.block.size() < static_cast<size_t>(kStoreBlockBytes) || st.wordCount < 1 ||
        !wordlist::isListLength(st.wordLength)) {
        return true;
    }
    uint8_t cells[wordlist::kMaxWordLength];
    const bool rowShown = !gRowSettled && st.cursorRow >= 1 && st.cursorRow <= kPageRows;
    if (rowShown) {
        for (int c = 1; c <= st.wordLength; ++c) cells[c - 1] = cursorRowCharacter(ed, st.cursorRow, c);
    }
    WordsToSave words;
    wordsF4WouldSave(ed, rowShown ? cells : nullptr, words);
    for (int i = 0; i < words.pieceCount; ++i) {
        if (!platform::writeAll(fd, words.pieces[i].bytes, words.pieces[i].size)) return false;
    }
    return true;
}

// Creates a new file named base, base.1, base.2 ... in `directory` ("" for
// the working directory); never follows a link, never replaces a file.
int createNew(const char* directory, char* path, size_t pathSize) {
    for (unsigned n = 0; n < 1000; ++n) {
        path[0] = '\0';
        if (directory[0] != '\0') {
            appendText(path, pathSize, directory);
            appendText(path, pathSize, "/");
        }
        appendText(path, pathSize, gOpen.listName);
        appendText(path, pathSize, ".save");
        if (n > 0) {
            appendText(path, pathSize, ".");
            appendNumber(path, pathSize, n);
        }
        int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

// Gives 0, or the reason of the first mkdir that failed for good: that is
// why nothing can be written there (a later open would say only ENOENT).
int makeDirectories(const char* directory) {
    char parent[PATH_MAX];
    copyText(parent, sizeof parent, directory);
    int failure = 0;
    auto make = [&] {
        if (::mkdir(parent, 0700) != 0 && errno != EEXIST && failure == 0) failure = errno;
        if (failure == 0) return;
        // One failure further up may still leave this one in place.
        struct stat info {};
        if (::stat(parent, &info) == 0 && S_ISDIR(info.st_mode)) failure = 0;
    };
    for (char* p = parent + 1; *p; ++p) {
        if (*p == '/') {
            *p = '\0';
            make();
            *p = '/';
        }
    }
    make();
    return failure;
}

// One place: a new file there with every word in it, or false with errno
// saying why; a file that could not be filled is removed again.
bool saveIn(const char* directory, char* path, size_t pathSize) {
    const int fd = createNew(directory, path, pathSize);
    if (fd < 0) return false;
    const bool written = writeWords(fd, *gOpen.ed) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (written) return true;
    ::unlink(path);
    errno = error;
    return false;
}

void noteFailure(const char* place, int error) {
    appendText(gFailure, sizeof gFailure, gFailure[0] == '\0' ? "the open list's words could not be saved: " : "; ");
    appendText(gFailure, sizeof gFailure, place);
    appendText(gFailure, sizeof gFailure, ": ");
    appendReason(gFailure, sizeof gFailure, error);
}

}  // namespace

OpenListScope::OpenListScope(const Editor& ed) {
    gListOpen = 0;
    gOpen.ed = &ed;
    copyText(gOpen.listName, sizeof gOpen.listName, ed.st.file.listFileName.c_str());
    copyText(gOpen.stateDir, sizeof gOpen.stateDir, stateDirectory().c_str());
    copyText(gOpen.tempDir, sizeof gOpen.tempDir, temporaryDirectory().c_str());
    gListOpen = 1;
}

OpenListScope::~OpenListScope() { gListOpen = 0; }

RowSettledScope::RowSettledScope() { gRowSettled = gRowSettled + 1; }
RowSettledScope::~RowSettledScope() { gRowSettled = gRowSettled - 1; }
HelpShownScope::HelpShownScope() { gHelpShown = gHelpShown + 1; }
HelpShownScope::~HelpShownScope() { gHelpShown = gHelpShown - 1; }

bool writeEmergencySave(char* path, size_t pathSize) {
    gFailure[0] = '\0';
    if (pathSize == 0) return false;
    path[0] = '\0';
    if (!gListOpen || !gOpen.ed) return false;
    // Beside the list; then the user's state directory; the temporary
    // directory last, where others may look but O_EXCL and 0600 keep it ours.
    if (saveIn("", path, pathSize)) return true;
    char place[PATH_MAX + 16];
    copyText(place, sizeof place, gOpen.listName);
    appendText(place, sizeof place, ".save");
    noteFailure(place, errno);
    if (gOpen.stateDir[0] != '\0') {
        const int madeNot = makeDirectories(gOpen.stateDir);
        if (madeNot == 0 && saveIn(gOpen.stateDir, path, pathSize)) {
            gFailure[0] = '\0';
            return true;
        }
        noteFailure(gOpen.stateDir, madeNot != 0 ? madeNot : errno);
    }
    if (saveIn(gOpen.tempDir, path, pathSize)) {
        gFailure[0] = '\0';
        return true;
    }
    noteFailure(gOpen.tempDir, errno);
    path[0] = '\0';
    return false;
}

const char* emergencySaveFailure() { return gFailure; }

std::string emergencySaveBytes(const Editor& ed) {
    int fds[2];
    std::string bytes;
    if (::pipe(fds) != 0) return bytes;
    // Small lists fit the pipe; tests use small lists.
    writeWords(fds[1], ed);
    ::close(fds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    return bytes;
}

}  // namespace editor
