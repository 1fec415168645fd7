/*
 * Guards a save that would drop words or file bytes, in three steps that must run in order.
 * holdSaveThatCuts stops the first attempt and notes in the editor's state that the user was told;
 * takeCut copies what will be lost while the store still holds it; keepCut writes that copy to a
 * side file. The CutWords value carries the data between the last two and remembers a finished
 * write, so repeating keepCut writes no second file.
 */
#include "editor/list_cut.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "console/key_codes.h"
#include "editor/edit_screen.h"
#include "platform/drives.h"
#include "platform/fd_io.h"
#include "wordlist/list_file.h"

namespace editor {

const char* const kExceedsLimit = "Exceeds 64K limit.       ";

namespace {

constexpr const char* kCutF3 = "Exceeds 64K limit. F3 again cuts.";
constexpr const char* kCutF4 = "Exceeds 64K limit. F4 again cuts.";
constexpr const char* kCutY = "Exceeds 64K limit. Y again cuts.";

// Where the bytes the load never read start: after its last whole record.
off_t unloadedFrom(const EditorState& st) { return (kLoadLimit / st.wordLength) * st.wordLength; }

// Whether the save writes the very file that had bytes the load never read.
bool savesOverUnloadedBytes(const EditorState& st) {
    // Saving under another path leaves the original file, with its unread bytes, untouched.
    return st.file.sizeAtLoad > kLoadLimit && platform::hostPath(st.file.saveTarget) == st.file.onDiskPath;
}

// The file's bytes from `from` to its end, as it is now; a list that is no
// longer there has none left to lose.
bool copyUnloadedBytes(const std::string& path, off_t from, int into) {
    wordlist::OpenedFile file = wordlist::openForReading(path);
    // Only a missing file counts as nothing to copy; any other failure to open it fails the whole
    // side file.
    if (!file.isOpen()) return file.error() == ENOENT;
    if (!file.isRegular()) return true;
    std::vector<uint8_t> buffer(64 * 1024);
    for (off_t at = from;;) {
        const ssize_t n = platform::retryInterrupted([&] { return ::pread(file.fd(), buffer.data(), buffer.size(), at); });
        if (n < 0) return false;
        if (n == 0) return true;
        if (!platform::writeAll(into, buffer.data(), static_cast<size_t>(n))) return false;
        at += n;
    }
}

}  // namespace

bool saveWouldCut(const EditorState& st) {
    // Whole records only: a list of exactly kStoreLimit / wordLength words still fits.
    return st.wordCount > kStoreLimit / st.wordLength || savesOverUnloadedBytes(st);
}

bool holdSaveThatCuts(Editor& ed) {
    EditorState& st = ed.st;
    if (st.file.cutTold || !saveWouldCut(st)) return false;
    // Set before the message goes out, so the next call gives false and the save goes ahead.
    st.file.cutTold = true;
    const uint16_t key = st.keyCode;
    writeMessage(ed, key == console::keys::kF3 ? kCutF3 : key == console::keys::kF4 ? kCutF4 : kCutY, false);
    return true;
}

CutWords takeCut(const EditorState& st) {
    CutWords cut;
    const int32_t kept = kStoreLimit / st.wordLength;
    if (st.wordCount > kept) {
        cut.words.assign(reinterpret_cast<const char*>(st.store.block.data()) + static_cast<size_t>(kept) * st.wordLength,
                         static_cast<size_t>(st.wordCount - kept) * st.wordLength);
    }
    if (savesOverUnloadedBytes(st)) {
        cut.unloadedFile = st.file.onDiskPath;
        // Rounded down to a whole record: with words of 7 and a limit of 100 it would be 98, so a
        // record split by the limit is kept from its first byte.
        cut.unloadedFrom = unloadedFrom(st);
    }
    return cut;
}

bool keepCut(CutWords& cut, const std::string& listPath, std::string& written) {
    written.clear();
    const bool unloaded = !cut.unloadedFile.empty() && listPath == cut.unloadedFile;
    if (cut.kept || (cut.words.empty() && !unloaded)) return true;
    int fd = -1;
    // Tries .cut, then .cut.1 up to .cut.999. O_EXCL makes an existing name fail with EEXIST, the
    // one error that moves on to the next.
    for (unsigned n = 0; n < 1000 && fd < 0; ++n) {
        written = listPath + ".cut" + (n > 0 ? "." + std::to_string(n) : "");
        fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        written.clear();
        return false;
    }
    bool ok = platform::writeAll(fd, cut.words.data(), cut.words.size());
    if (ok && unloaded) ok = copyUnloadedBytes(cut.unloadedFile, cut.unloadedFrom, fd);
    if (ok) ok = ::fsync(fd) == 0;
    // Taken before close and unlink, which could overwrite the reason a write or sync failed.
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (ok && closed) {
        cut.kept = true;
        return true;
    }
    ::unlink(written.c_str());
    written.clear();
    errno = ok ? errno : error;
    return false;
}

}  // namespace editor
