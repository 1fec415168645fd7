// What `make install` and `cmake --install` lay out under a staging
// directory (DESTDIR): exactly the programs and the page, the installer off
// the PATH, and a page that man can render.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "e2e/tmux_session.h"
#include "needed_tool.h"

namespace {

namespace fs = std::filesystem;

// The build directory: the programs are built into its bin directory.
const fs::path kBuildDir = fs::path(GRIDFILL_BIN_DIR).parent_path();

// The source directory, as the build directory's cache records it.
fs::path sourceDir() {
    // Reads the cache line by line and returns what follows the key on the first line that starts
    // with it. rfind with position 0 is a prefix test, so the key further along a line does not
    // count.
    std::ifstream cache(kBuildDir / "CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);) {
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    // Reached when the cache cannot be opened or has no such entry; the caller gets an empty path,
    // not an exception.
    return {};
}

// Owns one temporary tree and removes it at the end of the scope. A constructor cannot carry a
// fatal assertion, so failure leaves root empty and each test asserts on that before installing.
// Pass it by reference: every object removes its root when it ends.
struct Staging {
    Staging() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
        char pattern[] = "/tmp/install-layout-XXXXXX";
        if (mkdtemp(pattern) != nullptr) root = pattern;
    }
    ~Staging() {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    // Every file and link under the staging root, relative to it.
    std::set<std::string> files() const {
        // A set makes the comparison independent of the order in which the directory is walked. If
        // the root cannot be opened, the error code form yields no entries, and the empty set then
        // fails against the expected one.
        std::set<std::string> found;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
            if (!entry.is_directory()) found.insert(fs::relative(entry.path(), root).string());
        }
        return found;
    }
    fs::path root;
};

// relative_path drops the leading slash, so "/usr/local" gives "usr/local/bin/wordkeep", the same
// form that Staging::files produces.
std::set<std::string> expectedFiles(const std::string& prefix) {
    const std::string p = fs::path(prefix).relative_path().string();
    return {p + "/bin/wordkeep", p + "/bin/gridfill-lists", p + "/libexec/gridfill/install",
            p + "/share/man/man1/wordkeep.1", p + "/share/man/man1/gridfill-install.1",
            p + "/share/man/man1/gridfill-lists.1"};
}

// Comparing whole sets catches a file too many as well as a file missing. The checks are
// non-fatal, so one run reports all the differences.
void expectLayout(const Staging& stage, const std::string& prefix) {
    EXPECT_EQ(stage.files(), expectedFiles(prefix));
    // The prefix must lose its slash before it is joined: appending an absolute path with / would
    // discard the staging root and look at the real system.
    const fs::path top = stage.root / fs::path(prefix).relative_path();
    // The system's install(1) lives on the PATH; nothing may shadow it.
    EXPECT_FALSE(fs::exists(top / "bin" / "install"));
    // Pairs the installed path with the name in the build's bin directory, since the directories
    // differ from program to program.
    struct Placed {
        const char* installed;
        const char* built;
    };
    for (Placed program : {Placed{"bin/wordkeep", "wordkeep"}, Placed{"bin/gridfill-lists", "gridfill-lists"},
                           Placed{"libexec/gridfill/install", "install"}}) {
        SCOPED_TRACE(program.installed);
        // The mode and the bytes are checked separately: a copy may have the right content and
        // still not be executable. Equal bytes also mean that the install step neither stripped
        // nor rewrote the program.
        EXPECT_EQ(access((top / program.installed).c_str(), X_OK), 0);
        EXPECT_EQ(e2e::readWholeFile(top / program.installed), e2e::readWholeFile(kBuildDir / "bin" / program.built));
    }
    for (const char* page : {"wordkeep.1", "gridfill-install.1", "gridfill-lists.1"}) {
        // The pages are installed as they stand in doc, so a step that filled in text on the way
        // would fail here.
        EXPECT_EQ(e2e::readWholeFile(top / "share/man/man1" / page), e2e::readWholeFile(sourceDir() / "doc" / page))
            << page;
    }
}

class CmakeInstall : public ::testing::TestWithParam<const char*> {};

TEST_P(CmakeInstall, LaysOutExactlyTheProgramsAndThePage) {
    GRIDFILL_NEED_TOOL("cmake");
    Staging stage;
    ASSERT_FALSE(stage.root.empty());
    // env sets DESTDIR for this one command. CMake puts it in front of the prefix, so "/usr" lands
    // in usr under the staging root and the real /usr is left alone.
    const e2e::CommandResult result = e2e::runCommand(
        {"env", "DESTDIR=" + stage.root.string(), "cmake", "--install", kBuildDir.string(), "--prefix", GetParam()});
    ASSERT_EQ(result.status, 0) << result.output;
    expectLayout(stage, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Prefixes, CmakeInstall, ::testing::Values("/usr", "/usr/local", "/opt/gridfill"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // Dropping the first slash and replacing the others turns
                             // "/usr/local" into "usr_local", which GoogleTest accepts as a name.
                             std::string name = std::string(param.param).substr(1);
                             for (char& ch : name) {
                                 if (ch == '/') ch = '_';
                             }
                             return name;
                         });

TEST(MakeInstall, DestdirAndPrefixAsAPackagerTypesThem) {
    GRIDFILL_NEED_TOOL("make");
    GRIDFILL_NEED_TOOL("cmake");
    const fs::path source = sourceDir();
    // Confirms that sourceDir found a usable directory before make is pointed at it.
    ASSERT_TRUE(fs::exists(source / "Makefile")) << source;
    Staging stage;
    ASSERT_FALSE(stage.root.empty());
    // The build is up to date (the tests run after it), so the build step
    // of the target has nothing to do.
    const e2e::CommandResult result =
        e2e::runCommand({"make", "-s", "-C", source.string(), "install", "BUILD=" + kBuildDir.string(),
                         "DESTDIR=" + stage.root.string(), "PREFIX=/usr"});
    ASSERT_EQ(result.status, 0) << result.output;
    expectLayout(stage, "/usr");
}

// Installs into a staging tree of its own, then asks two things of man: that it formats the page
// cleanly, and that it finds the page by name under the installed man directory.
TEST(ManualPage, ManRendersTheInstalledPageWithoutWarnings) {
    GRIDFILL_NEED_TOOL("cmake");
    GRIDFILL_NEED_TOOL("man");
    Staging stage;
    ASSERT_FALSE(stage.root.empty());
    ASSERT_EQ(e2e::runCommand({"env", "DESTDIR=" + stage.root.string(), "cmake", "--install", kBuildDir.string(),
                               "--prefix", "/usr"})
                  .status,
              0);
    const fs::path manDir = stage.root / "usr/share/man";
    const fs::path page = manDir / "man1/wordkeep.1";
    // The file lies outside the man directory but inside the staging root, so man's lookup does
    // not meet it and it is removed with the rest.
    const std::string warnings = (stage.root / "warnings.txt").string();
    // The locale, the width of 80 and cat as pager fix the layout and avoid waiting for a key; the
    // line breaks in the pieces below depend on them. A shell is used for the redirection, which
    // keeps warnings apart from the rendered text. -l takes a file's path instead of a page name.
    const e2e::CommandResult rendered = e2e::runCommand(
        {"sh", "-c",
         "LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l " + e2e::shellQuote(page.string()) +
             " 2> " + e2e::shellQuote(warnings)});
    ASSERT_EQ(rendered.status, 0) << e2e::readWholeFile(warnings);
    // man can warn and still return 0, so the status alone would not be enough.
    EXPECT_EQ(e2e::readWholeFile(warnings), "");
    const std::string& text = rendered.output;
    EXPECT_EQ(text.rfind("WORDKEEP(1)", 0), 0u) << text.substr(0, 200);
    // The pieces with a line break tie a heading to the indented line below it. The newline that
    // ends the SYNOPSIS piece shows that wordkeep stands there without arguments.
    for (const char* piece : {"NAME\n       wordkeep - full-screen editor", "SYNOPSIS\n       wordkeep\n", "KEYS",
                              "Shift-F10", "LIST FILES", "GRIDFILL_DRIVE_X", "5LETTER.LST.save", "EXIT STATUS",
                              "libexec/gridfill/install"}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    }
    // Where man looks for section 1 under that prefix.
    const e2e::CommandResult where = e2e::runCommand({"man", "-M", manDir.string(), "-w", "wordkeep"});
    EXPECT_EQ(where.status, 0);
    // -M replaces the usual search path, so a page already on the system cannot answer, and -w
    // prints the path that was found instead of the page.
    EXPECT_EQ(where.output, page.string() + "\n");
}

// The page is called gridfill-install although the program's file is called install, so both the
// title and the lookup use the longer name.
TEST(ManualPage, TheInstallersPageRendersAndTellsHowToRunIt) {
    GRIDFILL_NEED_TOOL("cmake");
    GRIDFILL_NEED_TOOL("man");
    Staging stage;
    ASSERT_FALSE(stage.root.empty());
    ASSERT_EQ(e2e::runCommand({"env", "DESTDIR=" + stage.root.string(), "cmake", "--install", kBuildDir.string(),
                               "--prefix", "/usr"})
                  .status,
              0);
    const fs::path manDir = stage.root / "usr/share/man";
    const fs::path page = manDir / "man1/gridfill-install.1";
    const std::string warnings = (stage.root / "warnings.txt").string();
    const e2e::CommandResult rendered = e2e::runCommand(
        {"sh", "-c",
         "LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l " + e2e::shellQuote(page.string()) +
             " 2> " + e2e::shellQuote(warnings)});
    ASSERT_EQ(rendered.status, 0) << e2e::readWholeFile(warnings);
    EXPECT_EQ(e2e::readWholeFile(warnings), "");
    const std::string& text = rendered.output;
    EXPECT_EQ(text.rfind("GRIDFILL-INSTALL(1)", 0), 0u) << text.substr(0, 200);
    // The synopsis must give the full path, because the program is placed outside bin and its bare
    // name would not start it. The /usr in it matches the prefix used for this install.
    for (const char* piece : {"NAME\n       gridfill-install ", "SYNOPSIS\n       /usr/libexec/gridfill/install",
                              "--help", "--version", "GRIDFILL_DRIVE_X", "Place disk # 2", "ln -sfn",
                              "The installation is not complete.", "EXIT STATUS"}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    }
    const e2e::CommandResult where = e2e::runCommand({"man", "-M", manDir.string(), "-w", "gridfill-install"});
    EXPECT_EQ(where.status, 0);
    EXPECT_EQ(where.output, page.string() + "\n");
}

// Uses the same render and lookup steps as the other two pages; what differs is the list of
// pieces, which covers the subcommands and their options.
TEST(ManualPage, TheListToolsPageRendersEveryCommandAndExitStatus) {
    GRIDFILL_NEED_TOOL("cmake");
    GRIDFILL_NEED_TOOL("man");
    Staging stage;
    ASSERT_FALSE(stage.root.empty());
    ASSERT_EQ(e2e::runCommand({"env", "DESTDIR=" + stage.root.string(), "cmake", "--install", kBuildDir.string(),
                               "--prefix", "/usr"})
                  .status,
              0);
    const fs::path manDir = stage.root / "usr/share/man";
    const fs::path page = manDir / "man1/gridfill-lists.1";
    const std::string warnings = (stage.root / "warnings.txt").string();
    const e2e::CommandResult rendered = e2e::runCommand(
        {"sh", "-c",
         "LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat man --warnings -l " + e2e::shellQuote(page.string()) +
             " 2> " + e2e::shellQuote(warnings)});
    ASSERT_EQ(rendered.status, 0) << e2e::readWholeFile(warnings);
    EXPECT_EQ(e2e::readWholeFile(warnings), "");
    const std::string& text = rendered.output;
    EXPECT_EQ(text.rfind("GRIDFILL-LISTS(1)", 0), 0u) << text.substr(0, 200);
    // The blanks before and the newline after a subcommand require it to stand alone on an
    // indented line, so the word "sort" inside a sentence would not satisfy the check.
    for (const char* piece : {"NAME\n       gridfill-lists ", "   import\n", "   export\n", "   sort\n",
                              "   stats\n", "   find\n", "--best", "--exact", "--ascii", "--skip-proper",
                              "--skip-possessive", "--lengths", "--scores-from", "--only-scored", "--by",
                              "PATTERNS", "LIST FILES", "EXIT STATUS", "EXAMPLES", "wordkeep(1)"}) {
        EXPECT_NE(text.find(piece), std::string::npos) << piece;
    }
    const e2e::CommandResult where = e2e::runCommand({"man", "-M", manDir.string(), "-w", "gridfill-lists"});
    EXPECT_EQ(where.status, 0);
    EXPECT_EQ(where.output, page.string() + "\n");
}

}  // namespace
