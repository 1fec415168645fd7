// The word store: the open list held exactly as its file lays it out, loaded
// whole, and changed in place one record at a time; every change keeps the
// word counts in step with it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/word_store.h"
#include "editor/undo_keys.h"
#include "platform/dos_error.h"
#include "platform/fd_io.h"
#include "wordlist/list_file.h"
#include "platform/drives.h"
#include "wordlist/safe_save.h"

namespace editor {

const char* const kSaveFinished = "An interrupted save was completed.";
const char* const kSaveNotFinished = "Interrupted save not completed!";

namespace {

// A file under the side copy's name that is no save of this list is left
// where it is; the user is told why, once, when the list opens.
std::string sideCopyNotice(const wordlist::InterruptedSave& interrupted) {
    if (interrupted.refused != wordlist::SideCopyFault::none) {
        return "Side copy not used: " + wordlist::shortSideCopyFault(interrupted.refused) + ".";
    }
    if (interrupted.found) return interrupted.finished ? kSaveFinished : kSaveNotFinished;
    return {};
}

// Told before the first save: a linked list is rewritten only through a
// side copy, so without one its saves go to drive A instead.
constexpr const char* kNoSideCopy = "No side copy here: saves go to drive A.";

// The first 12 bytes of the zero-terminated name, as the messages carry it.
std::string nameField(const std::string& name) {
    std::string zeroTerminated = name;
    zeroTerminated.push_back('\0');
    return zeroTerminated.substr(0, 12);
}

void report(Editor& ed, const std::string& text) {
    ed.st.file.lastStoreMessage = text;
    ed.io.console.writeStandardOutput(text);
}

// Opens as every program opens a list, without blocking on a FIFO or device;
// anything but a regular file is refused as the access problem DOS reports
// for a device.
int openListForReading(const std::string& path, int& fd) {
    wordlist::OpenedFile file = wordlist::openForReading(path);
    if (!file.isOpen()) return platform::dosErrorFromErrno(file.error());
    if (!file.isRegular()) return platform::kDosAccessDenied;
    fd = file.release();
    return platform::kDosOk;
}

// Whatever way a load ends, the counts are made afresh from what the store
// then holds: a failed load may have set wordCount, read part of the file,
// or left the previous list under a new word length.
struct RecountAtEnd {
    EditorState& st;
    ~RecountAtEnd() { st.store.counts.rebuild(st.store.block.data(), st.wordLength, st.wordCount); }
};


}  // namespace

void keepCountsInStep(EditorState& st) {
    WordCounts& counts = st.store.counts;
    if (!counts.enabled()) return;
    if (counts.wordLength() != st.wordLength) {
        counts.rebuild(st.store.block.data(), st.wordLength, st.wordCount);
        return;
    }
    counts.follow(st.store.block.data(), st.wordCount);
}

uint32_t recordsHolding(EditorState& st, const uint8_t* word) {
    keepCountsInStep(st);
    return st.store.counts.count(word);
}

bool loadWordList(Editor& ed) {
    EditorState& st = ed.st;
    RecountAtEnd recount{st};
    if (!st.store.reserved) {
        st.store.reserved = true;
        st.store.block.assign(kStoreBlockBytes, 0);
    }
    const std::string name = nameField(st.file.listFileName);
    // A save of this list that a kill cut off is finished first, so the
    // list read is whole.
    const wordlist::InterruptedSave interrupted = wordlist::finishInterruptedSave(st.file.listFileName);
    st.file.openNotice = sideCopyNotice(interrupted);
    int fd = -1;
    int error = openListForReading(st.file.listFileName, fd);
    if (error != platform::kDosOk) {
        switch (error) {
            case platform::kDosTooManyOpenFiles: report(ed, name + " too many open files\n\r"); break;
            case platform::kDosAccessDenied: report(ed, name + " disk access problem\n\r"); break;
            default:
                st.file.loadFailed = true;
                report(ed, name + " not found\n\r");
                break;
        }
        return false;
    }
    off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) {
        report(ed, name + " file pointer error\n\r");
        ::close(fd);
        return false;
    }
    int32_t size = end >= 65536 ? kLoadLimit : static_cast<int32_t>(end);
    st.wordCount = size / st.wordLength;
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        report(ed, name + " file pointer error\n\r");
        ::close(fd);
        return false;
    }
    // A file that shrank meanwhile is read as far as it goes.
    if (platform::readAll(fd, st.store.block.data(), static_cast<size_t>(size)) < 0) {
        ::close(fd);
        report(ed, name + " file read error\n\r");
        return false;
    }
    // What is on disk now is what the editor holds: a later save checks it
    // is still so.
    struct stat loaded {};
    st.file.onDisk = ::fstat(fd, &loaded) == 0 ? wordlist::identityOf(loaded) : wordlist::FileIdentity{};
    st.file.onDiskPath = platform::hostPath(st.file.listFileName);
    st.file.onDiskLinkedPath = wordlist::linkedPath(st.file.onDiskPath);
    st.file.changeTold = false;
    st.file.sizeAtLoad = end;
    st.file.cutTold = false;
    st.file.pieceRecord.clear();
    if ((end > 0 && end < st.wordLength) || st.file.openedShort) {
        st.file.pieceRecord.assign(reinterpret_cast<const char*>(st.store.block.data()), st.wordLength);
    }
    st.file.openedShort = false;
    if (st.file.openNotice.empty() && wordlist::sideCopyBlocked(st.file.onDiskPath) != 0) st.file.openNotice = kNoSideCopy;
    report(ed, name + " loaded\n\r");
    ::close(fd);
    return true;
}

void putWord(Editor& ed, const std::string& word, int rowIndex) {
    EditorState& st = ed.st;
    auto offset = static_cast<uint16_t>(st.topOffset + rowIndex * st.wordLength);
    uint8_t* record = st.store.block.data() + offset;
    // A word stored again over itself (every unchanged row that is left)
    // changes nothing, counts included.
    if (std::memcmp(record, word.data(), st.wordLength) == 0) return;
    undoNotePut(ed, offset, reinterpret_cast<const uint8_t*>(word.data()));
    keepCountsInStep(st);
    // Only a record within the list is counted; one past its end is not.
    const bool counted = offset + st.wordLength <= st.store.counts.records() * st.wordLength;
    if (counted) st.store.counts.remove(record);
    std::memcpy(record, word.data(), st.wordLength);
    if (counted) st.store.counts.add(record);
}

void openGap(Editor& ed, int32_t gapOffset) {
    EditorState& st = ed.st;
    auto end = static_cast<uint16_t>(storeBytes(st));
    if (gapOffset >= end) {
        undoNoteInsert(ed, gapOffset);
        return;
    }
    // Records 1..wordCount afterwards: the last one has moved past the end
    // (the caller's raise of wordCount takes it in again) and the gap still
    // holds a copy of the record it was opened in front of.
    keepCountsInStep(st);
    st.store.counts.remove(recordAt(st, end - st.wordLength));
    st.store.counts.add(recordAt(st, gapOffset));
    uint8_t* base = st.store.block.data();
    std::memmove(base + gapOffset + st.wordLength, base + gapOffset, end - gapOffset);
    st.store.counts.followInsertion(gapOffset / st.wordLength + 1);
    undoNoteInsert(ed, gapOffset);
}

void closeGap(Editor& ed, int32_t gapOffset) {
    EditorState& st = ed.st;
    auto end = static_cast<uint16_t>(storeBytes(st));
    undoNoteRemove(ed, gapOffset);
    int32_t count = end - gapOffset - st.wordLength;
    if (count <= 0) return;
    // Records 1..wordCount afterwards: the removed word is gone and the last
    // record is there twice, until the caller's drop of wordCount.
    keepCountsInStep(st);
    st.store.counts.remove(recordAt(st, gapOffset));
    st.store.counts.add(recordAt(st, end - st.wordLength));
    uint8_t* base = st.store.block.data();
    std::memmove(base + gapOffset, base + gapOffset + st.wordLength, static_cast<size_t>(count));
    st.store.counts.followRemoval(gapOffset / st.wordLength + 1);
}

}  // namespace editor
