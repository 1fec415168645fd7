// A list over the 64K limit: said at opening, the first save only says that
// it cuts, the same key again cuts, and what the cut drops (with the bytes
// of the file never loaded) is in NAME.cut first.
#include <sys/stat.h>

#include "editor_harness.h"
#include "scoped_tmpfs.h"

namespace editor::testing {
namespace {

// `count` distinct words of `length` letters: AAAAA, AAAAB ...
std::string distinctWords(int count, int length) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        std::string w(static_cast<size_t>(length), 'A');
        for (int p = length - 1, n = i; p >= 0 && n > 0; --p, n /= 26) w[static_cast<size_t>(p)] = static_cast<char>('A' + n % 26);
        all += w;
    }
    return all;
}

// A file of `size` bytes of distinct `length`-letter words (the last one
// perhaps in part).
std::string listOfSize(size_t size, int length) {
    return distinctWords(static_cast<int>(size / static_cast<size_t>(length)) + 1, length).substr(0, size);
}

const std::string kHeldF4 = padded("Exceeds 64K limit. F4 again cuts.", 39);

struct OverCase {
    const char* name;
    int length;
    size_t fileSize;
    std::vector<uint16_t> edits;  // before the saving keys
    size_t deletedAt;             // the byte offset of the record the edits delete, or npos
};

// The list the editor holds after the edits, as bytes of the original.
std::string heldWords(const std::string& file, const OverCase& c) {
    const size_t loaded = std::min<size_t>(file.size(), 65535) / static_cast<size_t>(c.length) * c.length;
    std::string held = file.substr(0, loaded);
    if (c.deletedAt != std::string::npos) held.erase(c.deletedAt, static_cast<size_t>(c.length));
    return held;
}

const std::vector<OverCase> kOverCases = {
    {"65,535 bytes of 5 letters", 5, 65535, {}, std::string::npos},
    {"80,000 bytes of 5 letters: 2,893 words never loaded", 5, 80000, {}, std::string::npos},
    {"80,000 bytes of 4 letters, the first word deleted", 4, 80000, {'.'}, 0},
    {"65,540 bytes of 30 letters", 30, 65540, {}, std::string::npos},
};

TEST(ListCut, OpeningAListOverTheLimitSaysSo) {
    for (const OverCase& c : kOverCases) {
        SCOPED_TRACE(c.name);
        Session s(c.length, listOfSize(c.fileSize, c.length));
        s.run();
        EXPECT_EQ(s.message(), padded("Exceeds 64K limit.", 39));
    }
    // Within the limit (a partial record past 65,500 bytes is no word):
    // nothing to say.
    Session within(5, listOfSize(65503, 5));
    within.run();
    EXPECT_EQ(within.message(), std::string(39, ' '));
}

TEST(ListCut, TheFirstSaveLeavesTheFileAndSaysSoTheSecondCutsAndKeepsTheCut) {
    for (const OverCase& c : kOverCases) {
        SCOPED_TRACE(c.name);
        const std::string file = listOfSize(c.fileSize, c.length);
        const std::string name = std::to_string(c.length) + "LETTER.LST";
        {
            Session s(c.length, file);
            s.keys.add(c.edits);
            s.press({keys::kF4});
            s.run();
            EXPECT_EQ(s.message(), kHeldF4);
            EXPECT_EQ(readFile(name), file);
            EXPECT_FALSE(fs::exists(name + ".cut"));
        }
        Session s(c.length, file);
        s.keys.add(c.edits);
        s.press({keys::kF4, keys::kF4});
        s.run();
        EXPECT_EQ(s.message(), padded(name + " saved.", 39));
        const std::string held = heldWords(file, c);
        const size_t kept = 65500 / static_cast<size_t>(c.length) * c.length;
        EXPECT_EQ(readFile(name), held.substr(0, kept));
        // The words cut, then the bytes the load never took as words.
        const size_t loaded = std::min<size_t>(file.size(), 65535) / static_cast<size_t>(c.length) * c.length;
        EXPECT_EQ(readFile(name + ".cut"), held.substr(kept) + file.substr(loaded));
        struct stat info {};
        ASSERT_EQ(::stat((name + ".cut").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // Nothing is lost: the saved list and the cut hold every byte but
        // the deleted word.
        EXPECT_EQ(readFile(name).size() + readFile(name + ".cut").size() +
                      (c.deletedAt == std::string::npos ? 0 : static_cast<size_t>(c.length)),
                  file.size());
    }
}

TEST(ListCut, EachSavingKeySaysItsOwnKey) {
    const std::string file = listOfSize(65535, 5);
    struct KeyCase {
        const char* name;
        std::vector<uint16_t> keys;
        std::string message;
        uint8_t attribute;
    };
    const std::vector<KeyCase> cases = {
        {"F3", {keys::kF3}, "Exceeds 64K limit. F3 again cuts.", 0x02},
        {"F4", {keys::kF4}, "Exceeds 64K limit. F4 again cuts.", 0x02},
        {"the question's Y", {keys::kEsc, 'y'}, "Exceeds 64K limit. Y again cuts.", 0x0A},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(5, file);
        s.keys.add(c.keys);
        s.run();
        EXPECT_EQ(s.message(), padded(c.message, 39));
        EXPECT_EQ(s.io.screen.attribute(1, 32), c.attribute);
        EXPECT_EQ(readFile("5LETTER.LST"), file);
        EXPECT_EQ(s.ed.st.wordCount, 13107) << "still in the list, nothing cut";
    }
    // Pressed again, each cuts (F3 and Y then close the list).
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(5, file);
        s.keys.add(c.keys);
        s.keys.add(c.keys.back() == 'y' ? std::vector<uint16_t>{'y'} : c.keys);
        s.run();
        EXPECT_EQ(readFile("5LETTER.LST"), file.substr(0, 65500));
        EXPECT_EQ(readFile("5LETTER.LST.cut"), file.substr(65500));
    }
}

TEST(ListCut, TheSideFileTakesANewNameAndNeverFollowsALink) {
    const std::string file = listOfSize(65535, 5);
    Session s(5, file);
    writeFile("5LETTER.LST.cut", "earlier cut");
    fs::create_symlink("/tmp/elsewhere", "5LETTER.LST.cut.1");
    s.press({keys::kF4, keys::kF4});
    s.run();
    EXPECT_EQ(readFile("5LETTER.LST.cut"), "earlier cut");
    EXPECT_TRUE(fs::is_symlink("5LETTER.LST.cut.1"));
    EXPECT_FALSE(fs::exists("/tmp/elsewhere"));
    EXPECT_EQ(readFile("5LETTER.LST.cut.2"), file.substr(65500));
    EXPECT_EQ(readFile("5LETTER.LST"), file.substr(0, 65500));
}

// Where no side file can be made beside the list, the save fails there as
// a failed write does; on drive A the cut goes beside the list it saves,
// and the list file, not written, keeps its bytes.
TEST(ListCut, ACutThatCannotBeKeptBesideTheListGoesWithItToDriveA) {
    if (::geteuid() != 0) GTEST_SKIP() << "a read-only mount needs root";
    const std::string file = listOfSize(80000, 5);
    TempDirectory place;
    ScopedTmpfs disk(place.path(), "size=1m");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs";
    Session s(5, file);
    fs::copy_file(s.dir.path() / "5LETTER.LST", place.path() / "5LETTER.LST");
    fs::current_path(place.path());
    ASSERT_TRUE(disk.remountReadOnly());
    // The second F4 fails here and asks for drive A; ENTER saves there.
    s.press({keys::kF4, keys::kF4, keys::kEnter});
    s.run();
    const std::string message = s.message();
    const bool listKept = readFile("5LETTER.LST") == file;
    const bool cutHere = fs::exists("5LETTER.LST.cut");
    fs::current_path(s.dir.path());
    EXPECT_EQ(message, padded("5LETTER.LST saved.", 39));
    EXPECT_TRUE(listKept);
    EXPECT_FALSE(cutHere);
    EXPECT_TRUE(readFile((s.dir.path() / "drive_a" / "5LETTER.LST").string()) == file.substr(0, 65500));
    EXPECT_EQ(readFile((s.dir.path() / "drive_a" / "5LETTER.LST.cut").string()), file.substr(65500, 35));
}

// A save within the limit writes no side file, and its screen is as ever.
TEST(ListCut, ASaveWithinTheLimitIsAsEver) {
    for (size_t size : {size_t{65500}, size_t{65503}, size_t{15}}) {
        SCOPED_TRACE(size);
        const std::string file = listOfSize(size, 5);
        Session s(5, file);
        s.press({keys::kF4});
        s.run();
        EXPECT_EQ(s.message(), padded("5LETTER.LST saved.", 39));
        EXPECT_EQ(readFile("5LETTER.LST"), file.substr(0, size / 5 * 5));
        EXPECT_FALSE(fs::exists("5LETTER.LST.cut"));
    }
}

}  // namespace
}  // namespace editor::testing
