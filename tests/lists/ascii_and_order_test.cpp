// gridfill-lists with ICU behind it: import --ascii folds every Latin letter,
// export --ascii writes each plain form once, and sort puts the words in
// dictionary order, the order sort(1) gives in a French locale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lists/lists_test_support.h"

namespace fs = std::filesystem;

namespace {

class AsciiAndOrder : public lists_test::ListDirectoryTest {};

TEST_F(AsciiAndOrder, ImportAsciiFoldsLettersCodePage437LacksAndCountsOnlyTheFormless) {
    const std::string input =
        "\xC5\x93uvre\n"                 // œuvre
        "\xC3\x98resund\n"               // Øresund
        "\xC5\x81\xC3\xB3" "d\xC5\xBA\n"  // Łódź
        "\xC4\xB3s\n"                    // ĳs
        "e\xCC\x81" "crit\n"             // écrit with a combining accent
        "\xCE\xB1\xCE\xB2\xCE\xB3\n"     // αβγ: Greek, no Latin form
        "\xC2\xA3" "ab\n"                // £ab: a sign a list holds, with no plain form
        "\xE2\x82\xAC" "ab\n";           // €ab: a character no list holds
    ASSERT_EQ(run({"import", "--ascii", "-"}, input), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "IJS");
    EXPECT_EQ(readFile("4LETTER.LST"), "LODZ");
    EXPECT_EQ(readFile("5LETTER.LST"), "ECRIT");
    EXPECT_EQ(readFile("6LETTER.LST"), "OEUVRE");
    EXPECT_EQ(readFile("7LETTER.LST"), "ORESUND");
    EXPECT_NE(out_.find("left out: 2 with a letter that has no A-Z form\n"), std::string::npos) << out_;
    EXPECT_FALSE(fs::exists(dir_ / "2LETTER.LST"));
}

TEST_F(AsciiAndOrder, ExportAsciiWritesEachPlainFormOnceWithTheBestScore) {
    writeFile("5LETTER.LST", "ABIMEAB\x8CMEC\x92SARECRIT");  // ABIME ABîME CÆSAR ECRIT
    writeFile("6LETTER.LST", "CAESAR\x90" "CRITS");          // CAESAR ÉCRITS
    writeFile("scores.txt", "abime;30\nab\xC3\xAEme;60\ncaesar;40\n");
    ASSERT_EQ(run({"export", "--ascii", "--scores-from", path("scores.txt")}), lists::kExitSuccess) << err_;
    EXPECT_EQ(out_, "ABIME;60\nCAESAR;40\nECRIT\nECRITS\n");
    EXPECT_NE(err_.find("5LETTER.LST: 1 word left out as repeats of a plain A-Z form written once"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find("6LETTER.LST: 1 word left out as repeats"), std::string::npos) << err_;
}

TEST_F(AsciiAndOrder, SortIsDictionaryOrder) {
    // EST EUX ÉTÉ FIN ETES ETE, in 3- and 4-letter lists
    writeFile("3LETTER.LST", "FINEUX\x90T\x90" "ESTETE");
    writeFile("4LETTER.LST", "\x90T\x90SETES");
    ASSERT_EQ(run({"sort"}), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "EST" "ETE" "\x90T\x90" "EUX" "FIN");
    EXPECT_EQ(readFile("4LETTER.LST"), "ETES\x90T\x90S");
}

// The installed French word list, shuffled, imported and sorted: each list
// comes out as sort(1) orders its words in a French UTF-8 locale.
TEST_F(AsciiAndOrder, SortAgreesWithSortInAFrenchLocale) {
    const char* const words = "/usr/share/dict/french";
    if (!fs::exists(words)) GTEST_SKIP() << words << " is not installed (Debian: wfrench)";
    if (std::system("locale -a 2>/dev/null | grep -qix 'fr_FR.utf-\\?8'") != 0) {
        GTEST_SKIP() << "no fr_FR.UTF-8 locale (localedef -i fr_FR -f UTF-8 fr_FR.UTF-8)";
    }
    std::ifstream in(words);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GT(lines.size(), 100000u);
    std::shuffle(lines.begin(), lines.end(), std::mt19937(5));
    std::ofstream shuffled(path("shuffled.txt"));
    for (const std::string& line : lines) shuffled << line << '\n';
    shuffled.close();
    ASSERT_EQ(run({"import", path("shuffled.txt")}), lists::kExitSuccess) << err_;
    ASSERT_EQ(run({"sort"}), lists::kExitSuccess) << err_;
    size_t compared = 0;
    for (int length = 2; length <= 30; ++length) {
        if (!fs::exists(dir_ / (std::to_string(length) + "LETTER.LST"))) continue;
        ASSERT_EQ(run({"export", std::to_string(length)}), lists::kExitSuccess) << err_;
        const std::string ours = out_;
        std::ofstream(path("ours.txt")) << ours;
        const std::string command = "LC_ALL=fr_FR.UTF-8 sort '" + path("ours.txt") + "' > '" + path("theirs.txt") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string theirs = readFile("theirs.txt");
        // The first line that differs, rather than two whole lists.
        const auto [at, other] = std::mismatch(ours.begin(), ours.end(), theirs.begin(), theirs.end());
        const size_t line = ours.rfind('\n', static_cast<size_t>(at - ours.begin()));
        const size_t from = line == std::string::npos ? 0 : line + 1;
        EXPECT_TRUE(ours == theirs) << length << "LETTER.LST: ours " << ours.substr(from, ours.find('\n', from) - from)
                                << ", sort's " << theirs.substr(from, theirs.find('\n', from) - from);
        if (ours != theirs) break;
        compared += static_cast<size_t>(std::count(ours.begin(), ours.end(), '\n'));
    }
    EXPECT_GT(compared, 80000u);  // the lists of 6 to 16 letters are full
}

}  // namespace
