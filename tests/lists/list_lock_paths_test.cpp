// Every way a list's lock can fail to guard it, met by both writers: the
// editor opens the list with a notice that says why, and an import refuses
// to write it. A lock that cannot be taken counts as held by someone else;
// the lock of a list reached through a symlink is its target's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "as_other_user.h"
#include "editor/editor_harness.h"
#include "lists/cli.h"
#include "lists/lists_test_support.h"
#include "wordlist/list_lock.h"

namespace {

namespace fs = std::filesystem;
using editor::testing::EditorHarness;
using editor::testing::padded;
using editor::testing::readFile;
using editor::testing::writeFile;

// What the two writers made of the list, as text, so that a scenario run as
// another user in a child process can hand it back.
struct Seen {
    std::string editorMessage;
    int importStatus = -1;
    std::string importErr;
    std::string importOut;
    std::string listAfter;

    std::string pack() const {
        return editorMessage + '\x1f' + std::to_string(importStatus) + '\x1f' + importErr + '\x1f' + importOut + '\x1f' +
               listAfter;
    }
    static Seen unpack(const std::string& packed) {
        std::vector<std::string> fields(1);
        for (const char c : packed) {
            if (c == '\x1f') {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        fields.resize(5);
        Seen seen;
        seen.editorMessage = fields[0];
        seen.importStatus = fields[1].empty() ? -1 : std::stoi(fields[1]);
        seen.importErr = fields[2];
        seen.importOut = fields[3];
        seen.listAfter = fields[4];
        return seen;
    }
};

int importInto(const std::string& dir, std::string& out, std::string& err) {
    const lists_test::InputFile in("lemon\n");
    std::ostringstream o;
    std::ostringstream e;
    const int status = lists::runCli({"import", "--dir", dir, "-"}, in.fd(), o, e);
    out = o.str();
    err = e.str();
    return status;
}

struct LockPath {
    const char* name;
    bool asOtherUser;  // a permission problem, which root never meets
    // Run in the editor harness's directory, the list 5LETTER.LST ("APPLE")
    // written: sets up the way and returns what the two writers saw.
    std::function<Seen(EditorHarness&)> scenario;
    std::string expectedMessage;
    std::string expectedReason;  // in the import's error
};

// The editor opens the list of the working directory; an import then writes
// into `importDir`.
Seen openThenImport(EditorHarness& h, const std::string& importDir, const std::string& list) {
    Seen seen;
    h.open(5);
    h.run();
    seen.editorMessage = h.message();
    seen.importStatus = importInto(importDir, seen.importOut, seen.importErr);
    seen.listAfter = readFile(list);
    return seen;
}

const std::vector<LockPath>& lockPaths() {
    static const std::vector<LockPath> all = {
        {"ADirectoryInTheWay", false,
         [](EditorHarness& h) {
             fs::create_directory(".5LETTER.LST.lock");
             return openThenImport(h, h.dir.path().string(), "5LETTER.LST");
         },
         "List not locked: Is a directory", ".5LETTER.LST.lock: Is a directory)"},
        {"AReadOnlyDirectory", true,
         [](EditorHarness& h) {
             ::chmod(".", 0555);
             Seen seen = openThenImport(h, h.dir.path().string(), "5LETTER.LST");
             ::chmod(".", 0755);
             return seen;
         },
         "List not locked: Permission denied", ".5LETTER.LST.lock: Permission denied)"},
        // ed/5LETTER.LST -> ../real/5LETTER.LST: open in the editor as
        // ed's list, imported into as real's; and the other way round, an
        // import holding real's while the editor opens ed's.
        {"ANameReachedThroughASymlink", false,
         [](EditorHarness& h) {
             fs::create_directories("real");
             fs::create_directories("ed");
             fs::rename("5LETTER.LST", "real/5LETTER.LST");
             fs::create_symlink("../real/5LETTER.LST", "ed/5LETTER.LST");
             const std::string real = (h.dir.path() / "real").string();
             Seen seen;
             {
                 wordlist::ListLock import;  // as an import holds real's list
                 if (import.take(real + "/5LETTER.LST") != wordlist::ListLock::Result::taken) return seen;
                 EditorHarness other;
                 fs::current_path(h.dir.path() / "ed");
                 other.open(5);
                 other.run();
                 seen.editorMessage = other.message();
             }
             fs::current_path(h.dir.path() / "ed");
             h.io.keyboard.setBeforeWait([&, waits = 0]() mutable {
                 // The third wait is in the list: the editor holds it now.
                 if (++waits == 3) seen.importStatus = importInto(real, seen.importOut, seen.importErr);
             });
             h.open(5);
             h.run();
             fs::current_path(h.dir.path());
             seen.listAfter = readFile("real/5LETTER.LST");
             return seen;
         },
         "Another program has this list open.", "5LETTER.LST: in use by another program"},
    };
    return all;
}

class LockPaths : public ::testing::TestWithParam<size_t> {};

TEST_P(LockPaths, TheEditorSaysWhyAndAnImportWritesNothing) {
    const LockPath& path = lockPaths()[GetParam()];
    Seen seen;
    if (path.asOtherUser) {
        const std::optional<std::string> packed = other_user::run([&] {
            EditorHarness h;
            writeFile("5LETTER.LST", "APPLE");
            return path.scenario(h).pack();
        });
        if (!packed) GTEST_SKIP() << "cannot switch to another user";
        seen = Seen::unpack(*packed);
    } else {
        EditorHarness h;
        writeFile("5LETTER.LST", "APPLE");
        seen = path.scenario(h);
    }
    EXPECT_EQ(seen.editorMessage, padded(path.expectedMessage, 39));
    EXPECT_EQ(seen.importStatus, lists::kExitFailure) << seen.importErr;
    EXPECT_NE(seen.importErr.find(path.expectedReason), std::string::npos) << seen.importErr;
    EXPECT_NE(seen.importErr.find("no list was written"), std::string::npos) << seen.importErr;
    EXPECT_EQ(seen.listAfter, "APPLE");
    if (!path.expectedMessage.starts_with("Another")) {
        // A lock that could not be taken is no "in use": the reason is given instead.
        EXPECT_EQ(seen.importErr.find("in use"), std::string::npos) << seen.importErr;
        EXPECT_NE(seen.importOut.find("(not locked, left unchanged)"), std::string::npos) << seen.importOut;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, LockPaths, ::testing::Range<size_t>(0, lockPaths().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) { return lockPaths()[param.param].name; });

}  // namespace

namespace {

// A linked list whose side copy cannot be made (here: a file already has its
// name) would be rewritten in place without one: import and sort refuse it
// before writing any list, and say why.
class LinkedListWithoutSideCopy : public lists_test::ListDirectoryTest {};

TEST_F(LinkedListWithoutSideCopy, ImportAndSortWriteNothing) {
    writeFile("5LETTER.LST", "WORLDHOUSE");
    std::filesystem::create_hard_link(path("5LETTER.LST"), path("linked"));
    writeFile(".5LETTER.LST.gridfill-pending", "someone's notes");
    const std::string why = "5LETTER.LST: has other hard links, and no side copy can be made beside it (File exists); left unchanged";

    EXPECT_EQ(run({"import", "-"}, "lemon\ncat\n"), lists::kExitFailure);
    EXPECT_NE(err_.find(why), std::string::npos) << err_;
    EXPECT_NE(err_.find("no list was written"), std::string::npos) << err_;
    EXPECT_FALSE(std::filesystem::exists(path("3LETTER.LST")));

    EXPECT_EQ(run({"sort"}), lists::kExitFailure);
    EXPECT_NE(err_.find(why), std::string::npos) << err_;
    EXPECT_NE(err_.find("no list was sorted"), std::string::npos) << err_;

    EXPECT_EQ(readFile("5LETTER.LST"), "WORLDHOUSE");
    EXPECT_EQ(readFile("linked"), "WORLDHOUSE");
    EXPECT_EQ(readFile(".5LETTER.LST.gridfill-pending"), "someone's notes");

    // Once the name is free, both go through in place.
    std::filesystem::remove(path(".5LETTER.LST.gridfill-pending"));
    EXPECT_EQ(run({"sort"}), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("linked"), "HOUSEWORLD");
    EXPECT_EQ(run({"import", "-"}, "lemon\n"), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("linked"), "HOUSEWORLDLEMON");
}

}  // namespace
