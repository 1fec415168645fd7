// The side copy's own checks, apart from any file: what a save writes is
// read back as owed in every state that save can leave the list in, and any
// damage to the copy, or any change to the list by someone else, is refused.
#include "wordlist/side_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "wordlist/limits.h"

namespace {

using wordlist::ListProgress;
using wordlist::SideCopyFault;

struct stat listStatus(size_t size, ino_t inode = 4242, time_t modified = 1000000) {
    struct stat status {};
    status.st_mode = S_IFREG | 0644;
    status.st_nlink = 2;
    status.st_dev = 77;
    status.st_ino = inode;
    status.st_uid = 1000;
    status.st_size = static_cast<off_t>(size);
    status.st_mtim = {modified, 0};
    return status;
}

struct stat copyStatus(size_t size, time_t modified = 1000001) {
    struct stat status = listStatus(size, 99);
    status.st_nlink = 1;
    status.st_mtim = {modified, 0};
    return status;
}

std::string randomRecords(std::mt19937& random, size_t count) {
    std::string bytes;
    for (size_t i = 0; i < count * 5; ++i) bytes.push_back(static_cast<char>('A' + random() % 3));
    return bytes;
}

// Every list an in-place rewrite from `old` to `now` can leave when cut off
// after any call or in the middle of its write: the list cut to the new
// length first when it shrinks, then the new bytes from the start.
std::vector<std::string> statesOfASave(const std::string& old, const std::string& now) {
    std::vector<std::string> states{old};
    std::string file = old;
    if (file.size() > now.size()) {
        file.resize(now.size());
        states.push_back(file);
    }
    for (size_t written = 1; written <= now.size(); ++written) {
        std::string state = file;
        if (state.size() < written) state.resize(written);
        state.replace(0, written, now.substr(0, written));
        states.push_back(state);
    }
    return states;
}

wordlist::SideCopyJudgement judge(const std::string& copy, const struct stat& list, const std::string& bytes,
                                  const struct stat& copyStat) {
    const wordlist::SideCopyContents contents = wordlist::readSideCopy(copy, 5);
    return wordlist::judgeSideCopy(contents, copyStat, wordlist::ListState{&list, bytes});
}

TEST(SideCopy, EveryStateOfTheSaveIsOwedAndOnlyTheNewListIsWhole) {
    std::mt19937 random(18);
    for (int round = 0; round < 300; ++round) {
        const std::string old = randomRecords(random, random() % 8);
        const std::string now = randomRecords(random, random() % 8);
        const struct stat before = listStatus(old.size());
        const std::string copy = wordlist::makeSideCopy(before, old, now);
        for (const std::string& state : statesOfASave(old, now)) {
            SCOPED_TRACE(old + " -> " + now + " at " + state);
            // The save's writes leave the list with a later time, or the same tick.
            struct stat list = listStatus(state.size(), 4242, state == old ? 1000000 : 1000002);
            const wordlist::SideCopyJudgement judgement = judge(copy, list, state, copyStatus(copy.size()));
            ASSERT_EQ(judgement.fault, SideCopyFault::none);
            EXPECT_EQ(judgement.progress == ListProgress::whole, state == now);
            if (state == old && old != now) {
                EXPECT_EQ(judgement.progress, ListProgress::untouched);
            }
        }
    }
}

TEST(SideCopy, AListChangedBySomeoneElseIsRefused) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::string old = randomRecords(random, 1 + random() % 8);
        const std::string now = randomRecords(random, 1 + random() % 8);
        const std::string copy = wordlist::makeSideCopy(listStatus(old.size()), old, now);
        const std::vector<std::string> states = statesOfASave(old, now);
        std::string changed = states[random() % states.size()];
        // One byte that neither list has at that place ('Z' is in neither).
        changed[random() % changed.size()] = 'Z';
        SCOPED_TRACE(old + " -> " + now + " changed to " + changed);
        struct stat list = listStatus(changed.size(), 4242, 1000005);
        EXPECT_EQ(judge(copy, list, changed, copyStatus(copy.size())).fault, SideCopyFault::olderThanList);
        // Grown past both: a word appended.
        const std::string appended = (old.size() > now.size() ? old : now) + "ZZZZZ";
        struct stat longer = listStatus(appended.size(), 4242, 1000005);
        EXPECT_EQ(judge(copy, longer, appended, copyStatus(copy.size())).fault, SideCopyFault::olderThanList);
    }
}

TEST(SideCopy, AnotherFileTimesOutOfOrderOrADamagedCopyAreRefused) {
    const std::string old = "HOUSEMOUSEWORLD";
    const std::string now = "HOUSEWORLD";
    const struct stat before = listStatus(old.size());
    const std::string copy = wordlist::makeSideCopy(before, old, now);
    const struct stat copyStat = copyStatus(copy.size());
    ASSERT_EQ(judge(copy, before, old, copyStat).fault, SideCopyFault::none);

    struct stat otherInode = before;
    otherInode.st_ino = 4243;
    EXPECT_EQ(judge(copy, otherInode, old, copyStat).fault, SideCopyFault::otherList);
    struct stat otherDevice = before;
    otherDevice.st_dev = 78;
    EXPECT_EQ(judge(copy, otherDevice, old, copyStat).fault, SideCopyFault::otherList);
    EXPECT_EQ(wordlist::judgeSideCopy(wordlist::readSideCopy(copy, 5), copyStat, wordlist::ListState{nullptr, ""}).fault,
              SideCopyFault::listMissing);
    // The copy older than the list it was made from; the list set back before it.
    EXPECT_EQ(judge(copy, before, old, copyStatus(copy.size(), 999999)).fault, SideCopyFault::olderThanList);
    EXPECT_EQ(judge(copy, listStatus(old.size(), 4242, 999999), old, copyStat).fault, SideCopyFault::olderThanList);

    // Any byte of it changed, or any length of it: never taken.
    for (size_t at = 0; at < copy.size(); ++at) {
        std::string damaged = copy;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_NE(judge(damaged, before, old, copyStat).fault, SideCopyFault::none) << "byte " << at;
        EXPECT_NE(judge(copy.substr(0, at), before, old, copyStat).fault, SideCopyFault::none) << "cut at " << at;
    }
    EXPECT_EQ(judge(copy + "X", before, old, copyStat).fault, SideCopyFault::wrongSize);
    // Another word length's list: the new bytes are no whole records of 4.
    EXPECT_EQ(wordlist::readSideCopy(copy, 4).fault, SideCopyFault::wrongSize);
    EXPECT_EQ(wordlist::readSideCopy("", 5).fault, SideCopyFault::empty);
    EXPECT_EQ(wordlist::readSideCopy(std::string(200, 'Q'), 5).fault, SideCopyFault::notOurs);
}

TEST(SideCopy, TheFileChecksComeBeforeAnyByteIsRead) {
    const struct stat list = listStatus(15);
    struct stat copy = copyStatus(200);
    EXPECT_EQ(wordlist::checkSideCopyFile(copy, list, 0), SideCopyFault::none);
    struct stat other = copy;
    other.st_mode = S_IFLNK | 0777;
    EXPECT_EQ(wordlist::checkSideCopyFile(other, list, 0), SideCopyFault::notRegular);
    other = copy;
    other.st_nlink = 2;
    EXPECT_EQ(wordlist::checkSideCopyFile(other, list, 0), SideCopyFault::linked);
    other = copy;
    other.st_uid = 65534;
    EXPECT_EQ(wordlist::checkSideCopyFile(other, list, 0), SideCopyFault::otherOwner);
    // The runner's own copy of another's list (one it may write) is a save's.
    EXPECT_EQ(wordlist::checkSideCopyFile(other, list, 65534), SideCopyFault::none);
    other = copy;
    other.st_size = 0;
    EXPECT_EQ(wordlist::checkSideCopyFile(other, list, 0), SideCopyFault::empty);
    other.st_size = 200 << 20;
    EXPECT_EQ(wordlist::checkSideCopyFile(other, list, 0), SideCopyFault::wrongSize);
    other.st_size = 7;
    EXPECT_EQ(wordlist::checkSideCopyFile(other, list, 0), SideCopyFault::wrongSize);
    other = copy;
    other.st_dev = 78;
    EXPECT_EQ(wordlist::checkSideCopyFile(other, list, 0), SideCopyFault::otherList);
}

TEST(SideCopy, TheNewListIsWithinWhatAListHolds) {
    const std::string old = "HOUSE";
    const std::string huge(static_cast<size_t>(wordlist::kLoadLimit) + 5, 'A');
    const std::string copy = wordlist::makeSideCopy(listStatus(old.size()), old, huge);
    EXPECT_EQ(wordlist::readSideCopy(copy, 5).fault, SideCopyFault::notOurs);
    const std::string full(static_cast<size_t>(wordlist::kLoadLimit), 'A');
    EXPECT_EQ(wordlist::readSideCopy(wordlist::makeSideCopy(listStatus(old.size()), old, full), 5).fault,
              SideCopyFault::none);
}

TEST(SideCopy, RecordLengthOfAListName) {
    EXPECT_EQ(wordlist::recordLengthOfName("5LETTER.LST"), 5u);
    EXPECT_EQ(wordlist::recordLengthOfName("dir/05LETTER.LST"), 5u);
    EXPECT_EQ(wordlist::recordLengthOfName("/a/b/30LETTER.LST"), 30u);
    EXPECT_EQ(wordlist::recordLengthOfName("31LETTER.LST"), 0u);
    EXPECT_EQ(wordlist::recordLengthOfName("1LETTER.LST"), 0u);
    EXPECT_EQ(wordlist::recordLengthOfName("LETTER.LST"), 0u);
    EXPECT_EQ(wordlist::recordLengthOfName("x5LETTER.LST"), 0u);
    EXPECT_EQ(wordlist::recordLengthOfName("words.txt"), 0u);
}

}  // namespace
