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

// A file left in the side copy's place, not taken up at the open, keeps a
// linked list from being saved: the failure names that, not a missing file,
// and drive A is still the way out.
TEST(LinkedSave, AFileInTheSideCopysPlaceIsNamedAsTheCauseOfTheFailedSave) {
    EditorHarness h;
    writeFile("3LETTER.LST", "CATDOGEMU");
    fs::create_hard_link("3LETTER.LST", "link");
    writeFile(".3LETTER.LST.gridfill-pending", "");
    std::string opening;
    std::string failed;
    std::string prompt;
    int waits = 0;
    h.io.keyboard.setBeforeWait([&] {
        ++waits;
        if (waits == 3) opening = h.message();
        if (waits == 5) {
            failed = h.message();
            prompt = h.row(13, 20, 55);
        }
    });
    h.open(3);
    h.press({'.', keys::kF4, keys::kEnter});  // Shift-Del on CAT, then save
    h.run();
    EXPECT_EQ(opening, padded("Side copy not used: empty.", 39));
    EXPECT_EQ(failed, padded("Linked; side copy in way!", 39));
    EXPECT_EQ(prompt, "Place disk in drive A, press ENTER\x11\xD9");
    EXPECT_EQ(h.out.data, std::string("3LETTER.LST\0 loaded\n\r", 21) +
                              std::string("3LETTER.LST\0 not saved: other hard links, no side copy beside it "
                                          "(File exists)\n\r",
                                          80));
    EXPECT_EQ(h.display.bells, 1);
    EXPECT_EQ(h.message(), padded("3LETTER.LST saved.", 39));
    EXPECT_EQ(readFile("drive_a/3LETTER.LST"), "DOGEMU");
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOGEMU");
    EXPECT_EQ(fs::file_size(".3LETTER.LST.gridfill-pending"), 0u);
    EXPECT_EQ(fs::hard_link_count("3LETTER.LST"), 2u);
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
