#pragma once
// Saving a whole file so that a failed save never damages the one on disk:
// a plain create-and-write truncates the old file before the new bytes are
// safely down, and a full disk then loses the list.
//
// A file with one name is replaced by renaming a new file over it. A file
// with other hard links must keep its inode, so it is rewritten in place;
// the new bytes go first to a side copy beside it (.NAME.gridfill-pending),
// written and synced before the file is touched, and removed once the file
// is whole again. A save cut off by a kill leaves that side copy, and the
// next writer to open the list finishes the save from it
// (finishInterruptedSave), once the copy proves to be owed to this very list
// (side_copy.h); a reader only looks (inspectInterruptedSave). An error puts
// the old bytes and length back. Where no side copy can be made, a linked
// list is not written at all.
//
// Temporary files (.gridfill-save-*) are locked by their save while it runs,
// so one whose lock is free belongs to a save that was killed: each save and
// each take-up removes those in the list's directory.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "wordlist/side_copy.h"

namespace wordlist {

struct SaveOutcome {
    int createError = 0;     // 0: the file could be created; else the DOS error code (2, 3, 4, 5 ...) of a refused create
    bool writeFailed = false; // created, but the write failed or was short (disk full ...)
    int error = 0;           // the errno behind a refused create or a failed write, for messages
    int modeError = 0;       // saved, but the old file's mode could not be given to the new one (errno); it is 0600
    bool noSideCopy = false; // a linked list left as it was: no side copy could be made beside it (error says why)
    bool ok() const { return createError == 0 && !writeFailed; }
};

struct SaveOptions {
    // Where hostPath's links led when the list was read (linkedPath). A save
    // follows them only while they still lead there: a link that has since
    // replaced the list, or been pointed elsewhere, is itself replaced by
    // the list, so that no other file is ever written.
    std::string linksLedTo;
};

// Replaces the file at hostPath with exactly `size` bytes, such that the file on disk is
// always either the old one or the new one, never damaged.
SaveOutcome replaceFile(const std::string& hostPath, const void* data, size_t size, const SaveOptions& options = {});

// Several files replaced together, each exactly as replaceFile would, but
// with the syncs shared: every new file is written under its temporary
// name, then all are synced, then all renamed into place, then each
// directory is synced once. A kill at any moment leaves each file old or
// new (a rename is all or nothing), and temporary files left before their
// rename are a killed save's, removed by the next save there. A file with
// other hard links is rewritten in place, with its side copy and its own
// syncs, as replaceFile does.
class SaveBatch {
public:
    SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;
    ~SaveBatch();

    // The file at hostPath is to hold exactly `size` bytes. The bytes are
    // written now; they need stay valid only for an in-place rewrite, which
    // is done by commit. Gives the number that outcome() knows it by.
    size_t add(const std::string& hostPath, const void* data, size_t size, const SaveOptions& options = {});
    // Puts every file added into place; once only.
    void commit();
    // What came of the file added as `index`: a refusal or failed write
    // from add, or what commit did.
    const SaveOutcome& outcome(size_t index) const;

private:
    struct Entry;
    struct Guard;
    std::unique_ptr<Guard> guard_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::string> cleanedDirectories_;  // killed saves' leftovers already removed there
    bool committed_ = false;
};

// Whether replaceFile would be refused the file now (read-only, a directory
// that cannot be written ...), checked without touching anything; for
// commands that write several files and want all or none.
SaveOutcome checkSave(const std::string& hostPath, const SaveOptions& options = {});

// The file a save of hostPath writes: hostPath with its links followed.
std::string linkedPath(const std::string& hostPath);

// Where a save of hostPath keeps its side copy while it rewrites a linked
// file in place.
std::string sideCopyPath(const std::string& hostPath);

struct InterruptedSave {
    bool found = false;     // a killed save had left its side copy, owed to this list
    bool finished = false;  // and the file now holds that save's bytes
    int error = 0;          // why it could not be finished, or the copy not read (errno)
    // A file under the side copy's name that is not owed to this list: left
    // where it is, the list untouched.
    SideCopyFault refused = SideCopyFault::none;
    std::string sideCopy;   // the side copy's path
    std::string owedBytes;  // inspectInterruptedSave: what the list is to hold
};

// Before a writer reads a list: when a save of it was cut off while
// rewriting it in place, writes the side copy's bytes into it and removes
// the copy, so the file is the new list whole; also removes killed saves'
// temporary files beside it. A save still running (its side copy locked) is
// left alone, and so is a side copy that is not owed to this list.
InterruptedSave finishInterruptedSave(const std::string& hostPath);

// The same judgement for a program that only reads: nothing is written or
// removed; an owed save's bytes come back in owedBytes.
InterruptedSave inspectInterruptedSave(const std::string& hostPath);

// 0 when hostPath can be saved; otherwise why a list with other hard links
// cannot have its side copy beside it (a directory that takes no new file,
// EEXIST for a file in the side copy's place), so that it would not be
// saved in place.
int sideCopyBlocked(const std::string& hostPath);

}  // namespace wordlist
