/*
 * Builds, parses and judges the side copy of a list save: a checksummed header followed by the new
 * list bytes and as much of the old ones as the load limit allows. makeSideCopy ties the copy to
 * one list by device, inode, size, modification time and hash. On the way back, checkSideCopyFile
 * judges by stat data alone, readSideCopy decodes and verifies the bytes, and judgeSideCopy
 * compares the result with the list as it stands now. A fault found by readSideCopy passes through
 * judgeSideCopy unchanged, and progress is set there only when no fault is found.
 */
#include "wordlist/side_copy.h"

#include <algorithm>
#include <cstring>

#include "wordlist/limits.h"

namespace wordlist {
namespace {

// Its 16 bytes put the version at offset 16 and fix the other offsets in readSideCopy, so a magic
// of another length would shift them all.
constexpr std::string_view kMagic = "GRIDFILL-PENDING";
constexpr uint64_t kVersion = 1;
// The header's last 8 bytes hold its own checksum and so stay out of the hashed range.
constexpr size_t kHashedHeaderBytes = kSideCopyHeaderBytes - 8;

// FNV-1a: the checksums only tell a damaged or foreign copy; it is the
// owner check that keeps other users out.
uint64_t checksum(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const char byte : bytes) {
        // The cast stops a signed char of 0x80 or above from being sign-extended, which would make
        // the hash differ between platforms.
        hash ^= static_cast<uint8_t>(byte);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Writes the low byte first whatever the host's byte order: 258 becomes 2, 1 and six zeros.
void putNumber(std::string& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Inverse of putNumber, starting from the highest byte. It checks no bounds, so the caller must
// ensure that offset + 8 lies within bytes.
uint64_t numberAt(std::string_view bytes, size_t offset) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
    return value;
}

// Shared by writer and reader, so readSideCopy can refuse a header whose kept length doesn't
// follow from its old size. Taking the minimum before the cast keeps a huge size from being
// truncated.
size_t keptOldOf(uint64_t oldSize) { return static_cast<size_t>(std::min<uint64_t>(oldSize, kLoadLimit)); }

bool sameTime(const timespec& a, int64_t seconds, int64_t nanoseconds) {
    return a.tv_sec == seconds && a.tv_nsec == nanoseconds;
}

// Strict, so equal times don't count as before.
bool before(const timespec& a, int64_t seconds, int64_t nanoseconds) {
    return a.tv_sec < seconds || (a.tv_sec == seconds && a.tv_nsec < nanoseconds);
}

}  // namespace

std::string describeSideCopyFault(SideCopyFault fault) {
    switch (fault) {
        case SideCopyFault::none: return "it is owed to this list";
        case SideCopyFault::notRegular: return "it is not a regular file";
        case SideCopyFault::linked: return "it has other hard links";
        case SideCopyFault::empty: return "it is empty";
        case SideCopyFault::wrongSize: return "its size is not that of a save of this list";
        case SideCopyFault::otherOwner: return "it belongs to another user";
        case SideCopyFault::notOurs: return "it is not a side copy this program wrote, or it is damaged";
        case SideCopyFault::otherList: return "it was written for another list";
        case SideCopyFault::olderThanList: return "the list has changed since it was written";
        case SideCopyFault::listMissing: return "the list it was written for is gone";
        case SideCopyFault::unreadable: return "it cannot be read";
    }
    return "it cannot be used";
}

std::string shortSideCopyFault(SideCopyFault fault) {
    switch (fault) {
        case SideCopyFault::none: return "owed";
        case SideCopyFault::notRegular: return "not a plain file";
        case SideCopyFault::linked: return "hard-linked";
        case SideCopyFault::empty: return "empty";
        case SideCopyFault::wrongSize: return "wrong size";
        case SideCopyFault::otherOwner: return "another owner's";
        case SideCopyFault::notOurs: return "not a save's";
        case SideCopyFault::otherList: return "another list's";
        case SideCopyFault::olderThanList: return "older than the list";
        case SideCopyFault::listMissing: return "no list";
        case SideCopyFault::unreadable: return "unreadable";
    }
    return "unusable";
}

std::string makeSideCopy(const struct stat& list, std::string_view oldBytes, std::string_view newBytes) {
    // Only the stored old bytes are cut to the limit; the size and hash written below cover all of
    // oldBytes.
    const std::string_view kept = oldBytes.substr(0, keptOldOf(oldBytes.size()));
    std::string copy(kMagic);
    copy.reserve(kSideCopyHeaderBytes + newBytes.size() + kept.size());
    putNumber(copy, kVersion);
    putNumber(copy, static_cast<uint64_t>(list.st_dev));
    putNumber(copy, static_cast<uint64_t>(list.st_ino));
    putNumber(copy, oldBytes.size());
    putNumber(copy, static_cast<uint64_t>(list.st_mtim.tv_sec));
    putNumber(copy, static_cast<uint64_t>(list.st_mtim.tv_nsec));
    putNumber(copy, checksum(oldBytes));
    putNumber(copy, newBytes.size());
    putNumber(copy, checksum(newBytes));
    putNumber(copy, kept.size());
    // The hash is computed before its own 8 bytes are appended, so it covers the magic and the ten
    // numbers, 16 + 10 * 8 = 96 bytes. The list bytes must come after this step.
    putNumber(copy, checksum(copy));
    copy.append(newBytes);
    copy.append(kept);
    return copy;
}

SideCopyFault checkSideCopyFile(const struct stat& copy, const struct stat& list, uid_t runner) {
    if (!S_ISREG(copy.st_mode)) return SideCopyFault::notRegular;
    if (copy.st_nlink != 1) return SideCopyFault::linked;
    // Either owner will do, so a copy made by the user running the program is accepted even when
    // the list belongs to someone else.
    if (copy.st_uid != list.st_uid && copy.st_uid != runner) return SideCopyFault::otherOwner;
    if (copy.st_dev != list.st_dev) return SideCopyFault::otherList;
    // Tested ahead of the size range, which would otherwise report an empty copy as wrongSize.
    if (copy.st_size == 0) return SideCopyFault::empty;
    // Room for the header plus new and kept old bytes, each at most kLoadLimit long.
    const off_t largest = static_cast<off_t>(kSideCopyHeaderBytes + 2 * static_cast<size_t>(kLoadLimit));
    if (copy.st_size < static_cast<off_t>(kSideCopyHeaderBytes) || copy.st_size > largest) return SideCopyFault::wrongSize;
    return SideCopyFault::none;
}

SideCopyContents readSideCopy(std::string_view copy, size_t recordLength) {
    SideCopyContents contents;
    if (copy.empty()) {
        contents.fault = SideCopyFault::empty;
        return contents;
    }
    // Must come before the numberAt calls, which would otherwise read past the end of a short
    // copy.
    if (copy.size() < kSideCopyHeaderBytes) {
        contents.fault = SideCopyFault::wrongSize;
        return contents;
    }
    if (copy.substr(0, kMagic.size()) != kMagic || numberAt(copy, 16) != kVersion ||
        numberAt(copy, kHashedHeaderBytes) != checksum(copy.substr(0, kHashedHeaderBytes))) {
        contents.fault = SideCopyFault::notOurs;
        return contents;
    }
    SideCopyHeader& header = contents.header;
    header.device = numberAt(copy, 24);
    header.inode = numberAt(copy, 32);
    header.oldSize = numberAt(copy, 40);
    header.oldModifiedSeconds = static_cast<int64_t>(numberAt(copy, 48));
    header.oldModifiedNanoseconds = static_cast<int64_t>(numberAt(copy, 56));
    header.oldHash = numberAt(copy, 64);
    header.newSize = numberAt(copy, 72);
    header.newHash = numberAt(copy, 80);
    header.keptOld = numberAt(copy, 88);
    // A record length of 0 means unknown; using 1 avoids a division by zero and lets every size
    // pass the remainder test.
    const size_t records = recordLength == 0 ? 1 : recordLength;
    // Bounds both lengths before they are added below, so the sum can't wrap round and match the
    // copy's size by accident.
    if (header.keptOld != keptOldOf(header.oldSize) || header.newSize > kLoadLimit) {
        contents.fault = SideCopyFault::notOurs;
        return contents;
    }
    // The new list must be whole records: with recordLength 5, a newSize of 12 leaves 2 over and
    // is refused. The total must match exactly, so both missing and trailing bytes are faults.
    if (header.newSize % records != 0 || copy.size() != kSideCopyHeaderBytes + header.newSize + header.keptOld) {
        contents.fault = SideCopyFault::wrongSize;
        return contents;
    }
    contents.newBytes = copy.substr(kSideCopyHeaderBytes, header.newSize);
    contents.oldBytes = copy.substr(kSideCopyHeaderBytes + header.newSize, header.keptOld);
    // The old hash covers the full old list, so it can be tested here only if nothing was cut off.
    if (checksum(contents.newBytes) != header.newHash ||
        (header.keptOld == header.oldSize && checksum(contents.oldBytes) != header.oldHash)) {
        contents.fault = SideCopyFault::notOurs;
    }
    return contents;
}

// A list caught mid-save may still have its longer length: with 100 old and 60 new bytes, this
// gives 100.
size_t largestStateOf(const SideCopyHeader& header) {
    return static_cast<size_t>(std::max(header.oldSize, header.newSize));
}

SideCopyJudgement judgeSideCopy(const SideCopyContents& contents, const struct stat& copyStatus, const ListState& list) {
    SideCopyJudgement judgement;
    judgement.fault = contents.fault;
    if (judgement.fault != SideCopyFault::none) return judgement;
    const SideCopyHeader& h = contents.header;
    if (list.status == nullptr) {
        judgement.fault = SideCopyFault::listMissing;
        return judgement;
    }
    const struct stat& now = *list.status;
    if (h.device != static_cast<uint64_t>(now.st_dev) || h.inode != static_cast<uint64_t>(now.st_ino)) {
        judgement.fault = SideCopyFault::otherList;
        return judgement;
    }
    // A save writes its copy after it has read the list and before it
    // touches it; times that say otherwise belong to no save of ours (a
    // list put back with its old time, a copy restored with an old one).
    const int64_t oldSeconds = h.oldModifiedSeconds;
    const int64_t oldNanoseconds = h.oldModifiedNanoseconds;
    const auto size = static_cast<uint64_t>(now.st_size);
    // A list being saved has a size between the old and new ones, so 100 old and 60 new bytes
    // allow 60 to 100. The bytes passed in must also match the stat size, or the two describe
    // different states.
    if (before(copyStatus.st_mtim, oldSeconds, oldNanoseconds) || before(now.st_mtim, oldSeconds, oldNanoseconds) ||
        size < std::min(h.oldSize, h.newSize) || size > largestStateOf(h) || list.bytes.size() != size) {
        judgement.fault = SideCopyFault::olderThanList;
        return judgement;
    }
    const std::string_view bytes = list.bytes;
    // Tested before the old hash, so a save that changed nothing counts as whole, not untouched.
    if (bytes == contents.newBytes) {
        judgement.progress = ListProgress::whole;
        return judgement;
    }
    // The hash recognises the old content even where the copy kept only its beginning. Old content
    // with a newer time yields partly, since the list has been written to since.
    if (size == h.oldSize && checksum(bytes) == h.oldHash) {
        judgement.progress = sameTime(now.st_mtim, oldSeconds, oldNanoseconds) ? ListProgress::untouched
                                                                                : ListProgress::partly;
        return judgement;
    }
    // Cut off mid-write: every byte is the old list's or the new one's.
    for (size_t i = 0; i < bytes.size(); ++i) {
        // With old AAAABBBB and new AAAACCCC, a list of AAAACCBB passes, while AAAADDBB fails at
        // index 4. Past the end of either version, only the other can match.
        const bool fromNew = i < contents.newBytes.size() && bytes[i] == contents.newBytes[i];
        const bool fromOld = i < contents.oldBytes.size() && bytes[i] == contents.oldBytes[i];
        if (!fromNew && !fromOld) {
            judgement.fault = SideCopyFault::olderThanList;
            return judgement;
        }
    }
    judgement.progress = ListProgress::partly;
    return judgement;
}

// Takes the length from one or two digits before the suffix, so 12LETTER.LST parses to 12, subject
// to isListLength. Returns 0 for any other name, which readSideCopy takes as no record length.
size_t recordLengthOfName(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    constexpr std::string_view kSuffix = "LETTER.LST";
    // The lower bound demands at least one digit; the upper one keeps the parsed number at 99 or
    // less.
    if (name.size() <= kSuffix.size() || name.size() > kSuffix.size() + 2 || !name.ends_with(kSuffix)) return 0;
    size_t length = 0;
    for (const char c : name.substr(0, name.size() - kSuffix.size())) {
        if (c < '0' || c > '9') return 0;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    return isListLength(static_cast<long>(length)) ? length : 0;
}

}  // namespace wordlist
