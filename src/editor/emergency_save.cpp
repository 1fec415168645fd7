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

#include "wordlist/characters.h"

namespace editor {
namespace {

// Everything the save needs, fixed while the list is open.
struct OpenList {
    const Editor* ed = nullptr;
    char listName[32] = {};
    char stateDir[PATH_MAX] = {};
};

OpenList gOpen;
volatile sig_atomic_t gListOpen = 0;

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

std::string stateDirectory() {
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/gridfill";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.local/state/gridfill";
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The cursor row's word, when every cell of it is an accepted character.
bool completeCursorRow(const Editor& ed, int& row, uint8_t* word) {
    const EditorState& st = ed.st;
    row = ed.io.console.row();
    if (row < 1 || row > kPageRows || st.wordLength < 2 || st.wordLength > 30) return false;
    if (recordOfRow(st, row) > st.wordCount) return false;
    for (int c = 1; c <= st.wordLength; ++c) {
        word[c - 1] = ed.io.screen.character(row, c);
        if (!wordlist::isAcceptedCharacter(word[c - 1])) return false;
    }
    return true;
}

bool writeWords(int fd, const Editor& ed) {
    const EditorState& st = ed.st;
    if (st.storeBlock.size() < static_cast<size_t>(kStoreBlockBytes) || st.wordCount < 1) return true;
    size_t total = static_cast<size_t>(st.wordCount) * st.wordLength;
    const uint8_t* store = st.storeBlock.data();
    int row = 0;
    uint8_t word[32];
    if (!completeCursorRow(ed, row, word)) return writeAll(fd, store, total);
    size_t at = static_cast<size_t>(st.topOffset) + static_cast<size_t>(row - 1) * st.wordLength;
    if (at + st.wordLength > total) return writeAll(fd, store, total);
    return writeAll(fd, store, at) && writeAll(fd, word, st.wordLength) &&
           writeAll(fd, store + at + st.wordLength, total - at - st.wordLength);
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
    return -1;
}

}  // namespace

OpenListScope::OpenListScope(const Editor& ed) {
    gListOpen = 0;
    gOpen.ed = &ed;
    copyText(gOpen.listName, sizeof gOpen.listName, ed.st.listFileName.c_str());
    copyText(gOpen.stateDir, sizeof gOpen.stateDir, stateDirectory().c_str());
    gListOpen = 1;
}

OpenListScope::~OpenListScope() { gListOpen = 0; }

bool writeEmergencySave(char* path, size_t pathSize) {
    if (pathSize == 0) return false;
    path[0] = '\0';
    if (!gListOpen || !gOpen.ed) return false;
    int fd = createNew("", path, pathSize);
    if (fd < 0 && gOpen.stateDir[0] != '\0') {
        // The list's directory takes no new file: the user's state directory.
        char parent[PATH_MAX];
        copyText(parent, sizeof parent, gOpen.stateDir);
        for (char* p = parent + 1; *p; ++p) {
            if (*p == '/') {
                *p = '\0';
                ::mkdir(parent, 0700);
                *p = '/';
            }
        }
        ::mkdir(parent, 0700);
        fd = createNew(gOpen.stateDir, path, pathSize);
    }
    if (fd < 0) {
        path[0] = '\0';
        return false;
    }
    bool written = writeWords(fd, *gOpen.ed);
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        ::unlink(path);
        path[0] = '\0';
        return false;
    }
    (void)synced;
    return true;
}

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
