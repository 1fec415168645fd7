#include "editor/emergency_save.h"

#include <sys/stat.h>

#include <climits>

#include "editor_harness.h"

namespace editor::testing {
namespace {

// A list open at the cursor row, as the key loop holds it between keys.
struct OpenSession : Session {
    OpenSession(int length, const std::string& content, const std::vector<uint16_t>& script) : Session(length, content) {
        keys.add(script);
        run();
    }
};

TEST(EmergencySave, BytesAreTheStoreWithACompleteCursorRow) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        std::string bytes;
    };
    for (const Case& c : std::vector<Case>{
             {"nothing typed", {}, "CATDOGEMU"},
             {"complete row typed over", {keys::kDown, 'F', 'O', 'X', keys::kUp, keys::kUp}, "CATFOXEMU"},
             {"complete row not yet left", {keys::kDown, keys::kRight, 'I'}, "CATDIGEMU"},
             {"incomplete row keeps its record", {keys::kDown, keys::kDel}, "CATDOGEMU"},
         }) {
        SCOPED_TRACE(c.name);
        OpenSession s(3, "CATDOGEMU", c.keys);
        EXPECT_EQ(emergencySaveBytes(s.ed), c.bytes);
    }
}

TEST(EmergencySave, WritesNewFilesBesideTheListAndNeverTheList) {
    OpenSession s(3, "CATDOG", {keys::kDown});
    OpenListScope open(s.ed);
    char path[PATH_MAX];
    ASSERT_TRUE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "3LETTER.LST.save");
    ASSERT_TRUE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "3LETTER.LST.save.1");
    EXPECT_EQ(readFile("3LETTER.LST.save"), "CATDOG");
    EXPECT_EQ(readFile("3LETTER.LST.save.1"), "CATDOG");
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
    struct stat info {};
    ASSERT_EQ(::stat("3LETTER.LST.save", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A link in the way is not followed.
    fs::create_symlink("/tmp/elsewhere", "3LETTER.LST.save.2");
    ASSERT_TRUE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "3LETTER.LST.save.3");
}

TEST(EmergencySave, StateDirectoryWhenTheListsDirectoryTakesNoFile) {
    OpenSession s(3, "CATDOG", {});
    TempDirectory state;
    fs::current_path(s.dir.path());
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
    OpenListScope open(s.ed);
    ::chmod(s.dir.path().c_str(), 0555);
    char path[PATH_MAX];
    bool saved = writeEmergencySave(path, sizeof path);
    ::chmod(s.dir.path().c_str(), 0755);
    unsetenv("XDG_STATE_HOME");
    ASSERT_TRUE(saved);
    if (std::string(path) == "3LETTER.LST.save") GTEST_SKIP() << "running with rights that ignore mode bits";
    EXPECT_EQ(std::string(path), (state.path() / "gridfill" / "3LETTER.LST.save").string());
    EXPECT_EQ(readFile(path), "CATDOG");
}

TEST(EmergencySave, NothingWithoutAnOpenList) {
    char path[PATH_MAX] = "x";
    EXPECT_FALSE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "");
}

}  // namespace
}  // namespace editor::testing
