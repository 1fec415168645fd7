// A list file over the 64K limit in the real editor: the opening says so,
// the first F4 leaves the file and says that it cuts, the second cuts, and
// NAME.cut holds every word the list file no longer does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;
using e2e::kWordkeep;
using Workspace = e2e::EditorWorkspace;

// 16,000 distinct five-letter words: 80,000 bytes, 2,900 words past the
// limit, 2,893 of them past what the editor loads.
std::string longList() {
    std::string all;
    for (int i = 0; i < 16000; ++i) {
        std::string w = "AAAAA";
        for (int p = 4, n = i; p >= 0; --p, n /= 26) w[static_cast<size_t>(p)] = static_cast<char>('A' + n % 26);
        all += w;
    }
    return all;
}

TEST(ListLimit, OpenFirstF4SecondF4AndTheSideFile) {
    Workspace ws;
    const std::string list = longList();
    ws.write("5LETTER.LST", list);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"5", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 13107 ")) << tmux.screenText();
    EXPECT_EQ(tmux.row(1).substr(31, 39), "Exceeds 64K limit.                     ") << tmux.screenText();

    tmux.sendKeys({"F4"});
    ASSERT_TRUE(tmux.waitFor("Exceeds 64K limit. F4 again cuts.")) << tmux.screenText();
    EXPECT_EQ(ws.read("5LETTER.LST"), list);
    EXPECT_FALSE(std::filesystem::exists(ws.dir / "5LETTER.LST.cut"));
    EXPECT_TRUE(tmux.waitFor("Total words= 13107 "));

    tmux.sendKeys({"F4"});
    ASSERT_TRUE(tmux.waitFor("5LETTER.LST saved.")) << tmux.screenText();
    EXPECT_TRUE(tmux.waitFor("Total words= 13100 ")) << tmux.screenText();
    EXPECT_EQ(ws.read("5LETTER.LST"), list.substr(0, 65500));
    const std::string cut = ws.read("5LETTER.LST.cut");
    EXPECT_EQ(cut.size(), 14500u);
    EXPECT_EQ(cut, list.substr(65500));
    struct stat info {};
    ASSERT_EQ(::stat((ws.dir / "5LETTER.LST.cut").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Saved once cut, the list is within the limit: F4 saves at once.
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Save changes (Yes / No)?"));
    tmux.sendKeys({"y"});
    ASSERT_TRUE(tmux.waitFor("Type number")) << tmux.screenText();
    EXPECT_EQ(ws.read("5LETTER.LST"), list.substr(0, 65500));
    tmux.sendKeys({"0", "Enter"});
    EXPECT_EQ(tmux.waitForExit(), 0);
}

}  // namespace
