// The editor's pattern screen takes the same ranges, classes and letter
// variables as gridfill-lists find, and its refusals stay within their row.
#include <gtest/gtest.h>

#include "editor/editor_harness.h"

namespace editor::testing {
namespace {

const std::string kList = "DEEDABBAAAAAOTTOBOOK";  // DEED ABBA AAAA OTTO BOOK

TEST(PatternFormsScreen, VariablesClassesAndRangesFind) {
    struct Case {
        std::string pattern;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"1221", "\x11- ABBA  2 of 3"},      // DEED ABBA OTTO; the first after the cursor's DEED
        {"@##@", "\x11- ABBA  1 of 2"},      // ABBA OTTO
        {"[a-c]1?1", "\x11- AAAA  1 of 1"},  // a variable may agree with a letter
        {"#@@#", "\x11- BOOK  2 of 2"},      // DEED BOOK
    };
    for (const Case& c : cases) {
        Session s(4, kList);
        s.press({keys::kShiftF9});
        s.type(c.pattern + "\r");
        s.run();
        EXPECT_EQ(s.message(), padded(c.message, 39)) << c.pattern;
    }
}

TEST(PatternFormsScreen, RefusalsOfTheNewFormsFitTheirRow) {
    Session s(4, kList);
    s.press({keys::kShiftF9});
    s.type("[z-a]???\r").type("[a-\x82]???\r").type("a0bc\r");
    s.run();
    EXPECT_EQ(s.row(13), padded("The range Z-A runs backwards.", 80));
    EXPECT_EQ(s.row(17), padded("A range in [ ] joins two letters of A to Z.", 80));
    EXPECT_EQ(s.row(21), padded("'0' is not a letter a word may hold.", 80));
    EXPECT_FALSE(s.ed.st.pattern.compiled);
}

}  // namespace
}  // namespace editor::testing
