// A list with other hard links is rewritten in place, through a side copy.
// Where no side copy can be made the editor says so as the list opens, and
// its saves take the way of any failed save: to drive A, the list left as
// it was.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "as_other_user.h"
#include "editor_harness.h"

namespace editor::testing {
namespace {

TEST(LinkedSave, WithoutRoomForASideCopyTheOpenSaysSoAndF4GoesToDriveA) {
    // As another user: root may write into any directory.
    const std::optional<std::string> seen = other_user::run([] {
        EditorHarness h;
        writeFile("5LETTER.LST", "HOUSEMOUSEWORLD");
        fs::create_hard_link("5LETTER.LST", "linked");
        ::chmod(".", 0555);
        std::string opening;
        int waits = 0;
        h.io.keyboard.setBeforeWait([&] {
            if (++waits == 3) opening = h.message();
        });
        h.open(5);
        h.press({keys::kDown, '.', keys::kF4, keys::kEnter});
        h.run();
        std::ostringstream s;
        s << opening << "|" << h.message() << "|" << readFile("5LETTER.LST") << "|" << readFile("linked") << "|"
          << readFile("drive_a/5LETTER.LST");
        ::chmod(".", 0755);
        return s.str();
    });
    if (!seen) GTEST_SKIP() << "cannot switch to another user";
    EXPECT_EQ(*seen, padded("No side copy here: saves go to drive A.", 39) + "|" + padded("5LETTER.LST saved.", 39) +
                         "|HOUSEMOUSEWORLD|HOUSEMOUSEWORLD|HOUSEWORLD");
}

// With room for it, the same list is saved in place, both names one file.
TEST(LinkedSave, WithRoomForASideCopyTheListIsSavedInPlace) {
    Session s(5, "HOUSEMOUSEWORLD");
    fs::create_hard_link("5LETTER.LST", "linked");
    s.press({keys::kDown, '.', keys::kF4});
    s.run();
    EXPECT_EQ(s.message(), padded("5LETTER.LST saved.", 39));
    EXPECT_EQ(readFile("linked"), "HOUSEWORLD");
    EXPECT_EQ(readFile("5LETTER.LST"), "HOUSEWORLD");
    EXPECT_FALSE(fs::exists(".5LETTER.LST.gridfill-pending"));
}

}  // namespace
}  // namespace editor::testing
