// The import writes all its lists as one batch: every new file written and
// synced, then all renamed, then the directory synced once. Killed, or
// given an I/O error, at each system call of that batch, every list is its
// old bytes or its new ones, a linked list keeps both its names, and the
// next import finishes the job.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "needed_tool.h"
#include "traced_calls.h"
#include "wordlist/safe_save.h"

namespace fs = std::filesystem;

namespace {

const std::string kLists = std::string(GRIDFILL_TOOL_DIR) + "/gridfill-lists";

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

using traced_calls::Call;

// The calls from the batch's first temporary file on: before it nothing is
// written (the locks and the reads have tests of their own).
std::vector<Call> callsOfTheBatch(const std::string& command, const std::string& log) {
    std::vector<Call> calls;
    bool inBatch = false;
    for (Call& call : traced_calls::callsOf(command + " >/dev/null 2>&1", log)) {
        if (!inBatch && call.line.find(".gridfill-save-") != std::string::npos && call.name != "getdents64") {
            inBatch = true;
        }
        // What is left is the report on standard output.
        if (inBatch && call.line.compare(0, 8, "write(1,") == 0) break;
        if (inBatch) calls.push_back(std::move(call));
    }
    return calls;
}

struct ListCase {
    std::string name;
    std::string oldBytes;  // empty: no such list before
    std::string newBytes;
    bool linked = false;   // a second name for it: rewritten in place
};

class ImportBatchKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "import_batch_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top_ = pattern;
        dir_ = top_ / "lists";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(top_, ignored);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void setUp(const std::vector<ListCase>& lists) const {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        for (const ListCase& list : lists) {
            if (list.oldBytes.empty()) continue;
            writeBytes(path(list.name), list.oldBytes);
            if (list.linked) fs::create_hard_link(path(list.name), path(list.name + ".link"));
        }
    }

    fs::path top_;
    fs::path dir_;
};

TEST_F(ImportBatchKillTest, EachListIsOldOrNewAtEveryCall) {
    GRIDFILL_NEED_TOOL("strace");
    if (access(kLists.c_str(), X_OK) != 0) GTEST_SKIP() << "gridfill-lists is not built";
    const std::vector<ListCase> lists = {
        {"3LETTER.LST", "", "ASKBOY"},
        {"4LETTER.LST", "EASY", "EASYDOOR"},
        {"5LETTER.LST", "HOUSEWORLD", "HOUSEWORLDMOUSE"},
        {"6LETTER.LST", "PLANET", "PLANETFOREST", true},
    };
    const std::string input = (top_ / "words.txt").string();
    writeBytes(input, "ask\nboy\ndoor\nmouse\nforest\nhouse\n");
    const std::string command = kLists + " import --dir " + dir_.string() + " " + input;

    setUp(lists);
    const std::vector<Call> calls = callsOfTheBatch(command, (top_ / "strace.log").string());
    ASSERT_GT(calls.size(), 10u);
    for (const ListCase& list : lists) ASSERT_EQ(readBytes(path(list.name)), list.newBytes) << list.name;
    // One sync of the directory for the renamed lists, however many they are.
    size_t renames = 0;
    for (const Call& call : calls) renames += call.name == "rename" ? 1 : 0;
    EXPECT_EQ(renames, 3u);

    int killed = 0;
    int failed = 0;
    for (const Call& call : calls) {
        for (const std::string how : {"signal=SIGKILL", "error=EIO"}) {
            SCOPED_TRACE(call.name + " #" + std::to_string(call.nth) + " " + how);
            setUp(lists);
            const int status = traced_calls::runBrokenAt(command + " >/dev/null 2>&1", call, how);
            if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL)) ++killed;
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 128 + SIGKILL) ++failed;
            for (const ListCase& list : lists) {
                // As the next writer finds it: a linked list's killed rewrite is finished from its side copy.
                const wordlist::InterruptedSave interrupted = wordlist::finishInterruptedSave(path(list.name));
                EXPECT_TRUE(!interrupted.found || interrupted.finished) << list.name;
                const std::string bytes = readBytes(path(list.name));
                EXPECT_TRUE(bytes == list.oldBytes || bytes == list.newBytes) << list.name << ": " << bytes;
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                    EXPECT_EQ(bytes, list.newBytes) << list.name;
                }
                if (list.linked) {
                    EXPECT_EQ(readBytes(path(list.name + ".link")), bytes) << list.name;
                    struct stat st {};
                    ASSERT_EQ(stat(path(list.name).c_str(), &st), 0);
                    EXPECT_EQ(st.st_nlink, 2u) << list.name;
                }
            }
            // Run again, the import completes what was cut off and leaves no
            // temporary file behind.
            ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0);
            for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
                const std::string name = entry.path().filename().string();
                EXPECT_EQ(name.find(".gridfill-"), std::string::npos) << name;
            }
            for (const ListCase& list : lists) EXPECT_EQ(readBytes(path(list.name)), list.newBytes) << list.name;
        }
    }
    // The kills and the errors did happen.
    EXPECT_GT(killed, 5);
    EXPECT_GT(failed, 3);
}

}  // namespace
