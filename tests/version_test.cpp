// The version has one home, project() in CMakeLists.txt; the manual pages
// cannot include the generated header, so they are held to it here.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "gridfill_version.h"

namespace {

TEST(Version, TheShortFormIsTheStartOfTheFullOne) {
    const std::string full = GRIDFILL_VERSION;
    const std::string shortForm = GRIDFILL_VERSION_SHORT;
    EXPECT_EQ(full.rfind(shortForm + ".", 0), 0u) << full << " against " << shortForm;
}

TEST(Version, EveryManualPageNamesIt) {
    for (const char* page : {"wordkeep.1", "gridfill-install.1", "gridfill-lists.1"}) {
        std::ifstream in(std::string(GRIDFILL_SOURCE_DIR) + "/doc/" + page);
        ASSERT_TRUE(in) << page;
        std::string line;
        while (std::getline(in, line) && line.rfind(".TH ", 0) != 0) {
        }
        // .TH NAME 1 "date" "GRIDFILL 2.2" "User Commands"
        EXPECT_NE(line.find("\"GRIDFILL " GRIDFILL_VERSION_SHORT "\""), std::string::npos) << page << ": " << line;
    }
}

}  // namespace
