// The Debian package that `make deb` builds: built here into a temporary
// directory with the build's own cpack, looked into with dpkg-deb, unpacked
// with dpkg-deb -x and its programs run from there. Nothing is installed
// into the machine. Skipped where dpkg-deb is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "e2e/tmux_session.h"
#include "e2e/without_terminal.h"
#include "needed_tool.h"

namespace {

namespace fs = std::filesystem;

// Builds the Debian package once and examines the result from outside, through the tools that read
// packages and the programs it holds. The fixture keeps the build's directory, package path,
// status and log in static members, and every test first passes its checks on them. The tests then
// query control fields, compare the package's listing with a staged install, or unpack it into a
// temporary directory of their own to run the programs and compare the manual pages with their
// sources.
const fs::path kBuildDir = fs::path(GRIDFILL_BIN_DIR).parent_path();

// Goes through sh because command is built into the shell; the quoting keeps the name a single
// word.
bool have(const std::string& program) {
    return e2e::runCommand({"sh", "-c", "command -v " + e2e::shellQuote(program) + " >/dev/null"}).status == 0;
}

// A value of the build cache, such as the source directory.
std::string cacheValue(const std::string& key) {
    std::ifstream cache(kBuildDir / "CMakeCache.txt");
    for (std::string line; std::getline(cache, line);) {
        const size_t colon = line.find(':');
        // Cache lines read KEY:TYPE=VALUE. In CMAKE_HOME_DIRECTORY:INTERNAL=/src the colon is at
        // 20, the 20 characters before it must equal the whole key, and /src is returned. A longer
        // key that merely starts the same does not match.
        if (colon != std::string::npos && line.compare(0, colon, key) == 0) return line.substr(line.find('=') + 1);
    }
    // A missing key and an unreadable cache file both end here, with an empty string.
    return {};
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Owns a fresh directory for as long as the object lives. Pass it by reference or pointer: a copy
// would hold the same path and delete the directory when it went away.
struct TempDir {
    TempDir() {
        // mkdtemp writes the final name over the X's, so this must be a writable array. If it
        // fails, path stays empty and the destructor removes nothing.
        char pattern[] = "/tmp/gridfill-deb-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~TempDir() {
        // With an error code remove_all reports failure instead of throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

// One entry of `dpkg-deb -c`: the mode string, the owner and the path.
struct Entry {
    std::string mode;
    std::string owner;
};

// Maps each file's path to its mode and owner. Fields are split at blanks, so a packaged path must
// contain none.
std::map<std::string, Entry> contents(const fs::path& deb) {
    std::map<std::string, Entry> entries;
    std::istringstream listing(e2e::runCommand({"dpkg-deb", "-c", deb.string()}).output);
    for (std::string line; std::getline(listing, line);) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        // "./usr/bin/wordkeep" becomes "usr/bin/wordkeep", the form expectedFiles gives.
        // Directories end in a slash and are left out, as they are there.
        if (path.rfind("./", 0) == 0) path = path.substr(2);
        if (!path.empty() && path.back() != '/') entries[path] = Entry{mode, owner};
    }
    return entries;
}

// Every file the install rules lay out under /usr, as the package should
// hold it: manual pages gzipped, and Debian's copyright, changelog and
// lintian overrides beside them.
std::set<std::string> expectedFiles(const fs::path& stage) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(stage)) {
        if (entry.is_directory()) continue;
        std::string path = fs::relative(entry.path(), stage).string();
        // The install rules lay out plain pages, so usr/share/man/man1/wordkeep.1 is expected as
        // wordkeep.1.gz.
        if (path.rfind("usr/share/man/", 0) == 0) path += ".gz";
        files.insert(path);
    }
    // These come from the packaging, not from the staged install, so another file added at that
    // stage must be listed here too.
    for (const char* extra : {"usr/share/doc/gridfill/copyright", "usr/share/doc/gridfill/changelog.gz",
                              "usr/share/lintian/overrides/gridfill"}) {
        files.insert(extra);
    }
    return files;
}

// gzip -n: no file name and no time in the header, so a rebuild gives the
// same bytes.
void expectReproducibleGzip(const fs::path& file) {
    const std::string bytes = e2e::readWholeFile(file);
    // Ten bytes are the fixed part of a gzip header. The assertion leaves this helper before the
    // indexing below could run past the end, but the calling test goes on.
    ASSERT_GE(bytes.size(), 10u) << file;
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1F) << file;
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8B) << file;
    EXPECT_EQ(bytes[3] & 0x08, 0) << file << ": a file name is stored";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << file << ": a time is stored";
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]), 2) << file << ": not gzip -9";
}

// googletest makes a new fixture object for every test, so what the single build produced is kept
// in statics. Build failures are reported from SetUp, with the cpack log, in each test that needs
// the package.
class DebPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Leaves buildStatus_ at -1. SetUp asks for the same tools before it looks at the status,
        // so a missing tool is not reported as a failed build.
        if (!have("dpkg-deb") || !have("dpkg-shlibdeps")) return;
        work_ = new TempDir;
        const e2e::CommandResult built = e2e::runCommand({GRIDFILL_CPACK, "--config",
                                                          (kBuildDir / "CPackConfig.cmake").string(), "-G", "DEB",
                                                          "-B", work_->path.string()});
        buildLog_ = built.output;
        // Subdirectories are not entered, so only packages at the top of the output directory
        // count.
        for (const auto& entry : fs::directory_iterator(work_->path)) {
            if (entry.path().extension() == ".deb") debs_.push_back(entry.path());
        }
        buildStatus_ = built.status;
    }
    static void TearDownTestSuite() {
        // Deleting null is harmless when the build was never started. The list must be emptied, or
        // a repeated run in the same process would find two packages and fail in SetUp.
        delete work_;
        work_ = nullptr;
        debs_.clear();
    }
    void SetUp() override {
        GRIDFILL_NEED_TOOL("dpkg-deb");
        GRIDFILL_NEED_TOOL("dpkg-shlibdeps");
        ASSERT_EQ(buildStatus_, 0) << buildLog_;
        // Exactly one package, because deb() takes the first without asking whether there are
        // others.
        ASSERT_EQ(debs_.size(), 1u) << buildLog_;
    }
    static fs::path deb() { return debs_.front(); }
    // Asked for a single field, dpkg-deb prints its value without the name; trimming takes off the
    // line end.
    static std::string field(const std::string& name) {
        return trimmed(e2e::runCommand({"dpkg-deb", "-f", deb().string(), name}).output);
    }

    static TempDir* work_;
    static std::vector<fs::path> debs_;
    static int buildStatus_;
    static std::string buildLog_;
};

TempDir* DebPackage::work_ = nullptr;
std::vector<fs::path> DebPackage::debs_;
int DebPackage::buildStatus_ = -1;
std::string DebPackage::buildLog_;

TEST_F(DebPackage, ControlFieldsNameThePackageAndItsDependencies) {
    const std::string arch = trimmed(e2e::runCommand({"dpkg", "--print-architecture"}).output);
    // For version 2.2.0 on amd64 this is gridfill_2.2.0_amd64.deb.
    EXPECT_EQ(deb().filename().string(), "gridfill_" + std::string(GRIDFILL_VERSION) + "_" + arch + ".deb");
    EXPECT_EQ(field("Package"), "gridfill");
    EXPECT_EQ(field("Version"), std::string(GRIDFILL_VERSION));
    EXPECT_EQ(field("Architecture"), arch);
    EXPECT_EQ(field("Section"), "text");
    EXPECT_EQ(field("Priority"), "optional");
    const std::string maintainer = field("Maintainer");
    EXPECT_NE(maintainer.find(" <"), std::string::npos) << maintainer;
    EXPECT_EQ(maintainer.back(), '>') << maintainer;
    const std::string description = field("Description");
    // Continuation lines of a control field start with a blank, so this wants the full summary
    // line and a longer description after it.
    EXPECT_EQ(description.rfind("word-list tools of the GRIDFILL crossword product\n ", 0), 0u) << description;
    // Worked out from the binaries: the C and C++ runtimes and curses.
    const std::string depends = field("Depends");
    // The opening "(>= " shows that a minimum version was worked out, not just a library name.
    for (const char* library : {"libc6 (>= ", "libstdc++6 (>= ", "libncursesw6 (>= "})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    // and, for gridfill-lists, ICU and PCRE2
    for (const char* library : {"libicu", "libpcre2-8-0 (>= "})
        EXPECT_NE(depends.find(library), std::string::npos) << depends;
    EXPECT_GT(std::stoi(field("Installed-Size")), 0);
    // What the installer uses when it is there: recommended, never required.
    EXPECT_EQ(field("Recommends"), "mtools, dosbox");
    for (const char* tool : {"mtools", "dosbox"}) EXPECT_EQ(depends.find(tool), std::string::npos) << depends;
}

TEST_F(DebPackage, HoldsExactlyWhatTheInstallRulesLayOut) {
    TempDir stage;
    // DESTDIR moves the whole tree under the stage while the prefix stays /usr, so paths relative
    // to the stage match those in the package.
    const e2e::CommandResult staged = e2e::runCommand(
        {"env", "DESTDIR=" + stage.path.string(), "cmake", "--install", kBuildDir.string(), "--prefix", "/usr"});
    ASSERT_EQ(staged.status, 0) << staged.output;
    const std::map<std::string, Entry> entries = contents(deb());
    std::set<std::string> paths;
    for (const auto& [path, entry] : entries) paths.insert(path);
    // Comparing whole sets catches a file left out of the package as well as one that should not
    // be there.
    EXPECT_EQ(paths, expectedFiles(stage.path));
    EXPECT_EQ(entries.count("usr/bin/install"), 0u) << "install(1) would be shadowed";
    for (const auto& [path, entry] : entries) {
        SCOPED_TRACE(path);
        EXPECT_EQ(entry.owner, "root/root");
        const bool program = path.rfind("usr/bin/", 0) == 0 || path.rfind("usr/libexec/", 0) == 0;
        EXPECT_EQ(entry.mode, program ? "-rwxr-xr-x" : "-rw-r--r--");
    }
}

TEST_F(DebPackage, UnpackedProgramsAreStrippedAndRun) {
    TempDir root;
    ASSERT_EQ(e2e::runCommand({"dpkg-deb", "-x", deb().string(), root.path.string()}).status, 0);
    const fs::path usr = root.path / "usr";
    for (const char* program : {"bin/wordkeep", "bin/gridfill-lists", "libexec/gridfill/install"}) {
        SCOPED_TRACE(program);
        const fs::path path = usr / program;
        ASSERT_EQ(access(path.c_str(), X_OK), 0);
        // Without readelf only the section checks are left out; the programs are still run below.
        if (have("readelf")) {
            const std::string sections = e2e::runCommand({"readelf", "-SW", path.string()}).output;
            // Shows that readelf really listed sections. On empty output the two checks for
            // absence would pass without proving anything.
            EXPECT_NE(sections.find(".text"), std::string::npos);
            EXPECT_EQ(sections.find(".symtab"), std::string::npos) << "not stripped";
            EXPECT_EQ(sections.find(".debug_info"), std::string::npos) << "debug information left";
        }
    }
    const e2e::Outcome wordkeep = e2e::runWithoutTerminal((usr / "bin/wordkeep").string(), {"--version"});
    EXPECT_EQ(wordkeep.status, 0) << wordkeep.err;
    // The line end after the version makes the match exact, so a longer version that begins the
    // same fails.
    EXPECT_EQ(wordkeep.out.rfind("wordkeep (GRIDFILL word-list tools) " + field("Version") + "\n", 0), 0u)
        << wordkeep.out;
    const e2e::Outcome lists = e2e::runWithoutTerminal((usr / "bin/gridfill-lists").string(), {"--version"});
    EXPECT_EQ(lists.status, 0) << lists.err;
    EXPECT_EQ(lists.out.rfind("gridfill-lists ", 0), 0u) << lists.out;
    EXPECT_NE(lists.out.find(field("Version")), std::string::npos) << lists.out;
    const e2e::Outcome installer = e2e::runWithoutTerminal((usr / "libexec/gridfill/install").string(), {"--version"});
    EXPECT_EQ(installer.status, 0) << installer.err;
    EXPECT_EQ(installer.out.rfind("install (GRIDFILL word-list tools) ", 0), 0u) << installer.out;
}

TEST_F(DebPackage, ManualPagesAndChangelogAreGzipNineWithoutNameOrTime) {
    TempDir root;
    ASSERT_EQ(e2e::runCommand({"dpkg-deb", "-x", deb().string(), root.path.string()}).status, 0);
    const fs::path source = cacheValue("CMAKE_HOME_DIRECTORY");
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(root.path / "usr/share/man/man1")) {
        SCOPED_TRACE(entry.path().filename().string());
        ++pages;
        expectReproducibleGzip(entry.path());
        // stem drops only the last extension: wordkeep.1.gz gives wordkeep.1, the name of the
        // source under doc.
        const std::string page = entry.path().stem().string();  // wordkeep.1
        const e2e::CommandResult unpacked = e2e::runCommand({"gzip", "-dc", entry.path().string()});
        EXPECT_EQ(unpacked.status, 0);
        EXPECT_EQ(unpacked.output, e2e::readWholeFile(source / "doc" / page));
    }
    // The loop passes if it meets no page at all, so the count has to be checked.
    EXPECT_GE(pages, 2);
    expectReproducibleGzip(root.path / "usr/share/doc/gridfill/changelog.gz");
    const std::string changelog = e2e::runCommand(
        {"gzip", "-dc", (root.path / "usr/share/doc/gridfill/changelog.gz").string()}).output;
    // A Debian changelog starts with its newest entry, which must therefore carry the version of
    // this package.
    EXPECT_EQ(changelog.rfind("gridfill (" + field("Version") + ") ", 0), 0u) << changelog;
}

// Lintian is heavy to install but quick to run; where it is there, the
// package has no error (its overrides carry their reasons).
TEST_F(DebPackage, LintianFindsNoError) {
    GRIDFILL_NEED_TOOL("lintian");
    const e2e::CommandResult result =
        e2e::runCommand({"sh", "-c", "lintian --fail-on error " + e2e::shellQuote(deb().string()) + " 2>&1"});
    EXPECT_EQ(result.status, 0) << result.output;
    std::istringstream lines(result.output);
    // The status already fails on an error; this names the line that caused it, since error tags
    // start with "E: ".
    for (std::string line; std::getline(lines, line);) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

}  // namespace
