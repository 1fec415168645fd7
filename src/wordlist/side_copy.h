#pragma once
// The side copy a save writes before it rewrites a linked list in place
// (.NAME.gridfill-pending), and the judgement of one found on disk.
//
// Any file can turn up under that name: one restored from a backup, one
// copied with `cp -a` from another directory, one planted by another user
// in a shared directory. So the copy carries what proves it is owed to this
// very list: the device and inode of the list it was written for, the
// list's size, modification time and bytes as the save found them, and the
// new bytes with their checksum. The list itself keeps its plain format.
//
// A copy is taken only when the list is still in a state that this save
// leaves at some moment (the old list, the new one, or the two mixed byte
// by byte as an in-place write cut short leaves them); any later change of
// the list by anyone else makes the copy stale.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wordlist {

// Bytes of the header before the new list.
constexpr size_t kSideCopyHeaderBytes = 104;

// Why a file under the side copy's name is left alone.
enum class SideCopyFault {
    none,
    notRegular,   // a symlink, directory, FIFO ...
    linked,       // more than one name
    empty,
    wrongSize,    // not the size a save of this list writes
    otherOwner,   // neither the list's owner nor the user running wrote it
    notOurs,      // no side copy of this program, or a damaged one
    otherList,    // written for another file (another device or inode)
    olderThanList,  // the list was changed after the copy was written
    listMissing,  // the list it was written for is gone
    unreadable,
};

// For the one line on standard error: "it is empty", "it belongs to another list" ...
std::string describeSideCopyFault(SideCopyFault fault);
// For the editor's message area, at most 19 characters: "empty", "another list's" ...
std::string shortSideCopyFault(SideCopyFault fault);

// The side copy a save writes for `list` (as fstat gave it just before the
// save), whose bytes are `oldBytes`, to become `newBytes`.
std::string makeSideCopy(const struct stat& list, std::string_view oldBytes, std::string_view newBytes);

// The checks that need no byte of the copy: its type, links, owner and
// size. `runner` is the user the program runs as: a copy of the list's
// owner or of the runner may be a save's, one of anybody else never is.
SideCopyFault checkSideCopyFile(const struct stat& copy, const struct stat& list, uid_t runner);

struct SideCopyHeader {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t oldSize = 0;
    int64_t oldModifiedSeconds = 0;
    int64_t oldModifiedNanoseconds = 0;
    uint64_t oldHash = 0;
    uint64_t newSize = 0;
    uint64_t newHash = 0;
    uint64_t keptOld = 0;  // old bytes stored after the new ones
};

struct SideCopyContents {
    SideCopyFault fault = SideCopyFault::none;
    SideCopyHeader header;
    std::string_view newBytes;
    std::string_view oldBytes;  // the first keptOld bytes of the old list
};

// Reads a copy's bytes: the header, whose sizes must agree with the file
// and with the list's records, and the new list's checksum.
SideCopyContents readSideCopy(std::string_view copy, size_t recordLength);

// The most list bytes whose state is worth checking against this copy: a
// list larger than this cannot be one of its states.
size_t largestStateOf(const SideCopyHeader& header);

struct ListState {
    const struct stat* status;  // the list now
    std::string_view bytes;     // its first largestStateOf(...) + 1 bytes (all of it, if fewer)
};

enum class ListProgress {
    untouched,  // the old list, as the save found it
    partly,     // old and new mixed: the in-place write was cut off
    whole,      // already the new list
};

struct SideCopyJudgement {
    SideCopyFault fault = SideCopyFault::none;
    ListProgress progress = ListProgress::untouched;
};

// Whether the copy belongs to this list and is still owed: written for its
// device and inode, and the list is in a state of that save. `copyStatus` is
// the copy's own fstat (its modification time is when the save wrote it).
SideCopyJudgement judgeSideCopy(const SideCopyContents& contents, const struct stat& copyStatus, const ListState& list);

// The record length a list's file name gives ("5LETTER.LST", "05LETTER.LST"
// give 5), or 0 when the name is no list's.
size_t recordLengthOfName(std::string_view path);

}  // namespace wordlist
