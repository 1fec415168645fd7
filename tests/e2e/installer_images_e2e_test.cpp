// The real install program in tmux as a Linux owner of GRIDFILL has it: the
// two disks as floppy images named once, and MENU.EXE a DOS program that
// DOSBox runs (headless here) when the last prompt is answered.
#include <gtest/gtest.h>

#include <filesystem>

#include "dos_tools.h"
#include "e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kInstall = std::string(GRIDFILL_BIN_DIR) + "/install";

// Each test owns a fresh directory tree and tmux session. The calls go in a fixed order:
// makeDisks, start, then installBothDisks, which leaves the program waiting at its final prompt so
// that the test can press the last ENTER itself and check what follows.
struct ImagesE2e : ::testing::Test {
    fs::path root;
    fs::path hard;
    e2e::TmuxSession tmux;

    void SetUp() override {
        char pattern[] = "/tmp/installer-images-e2e-XXXXXX";
        // mkdtemp fills in the X's of the array in place, so the next line reads the name of the
        // directory really made.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = fs::canonical(pattern);
        hard = root / "hard";
        fs::create_directories(hard);
        fs::create_directories(root / "home");
        fs::create_directories(root / "elsewhere");
    }
    void TearDown() override {
        // The session ends first, so that its program is not still writing under root while the
        // tree is removed. The error_code overload keeps a failed removal from throwing.
        tmux.kill();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // disk1.img holds the lists, disk2.img the DOS program.
    bool makeDisks() {
        const fs::path menu = root / "MENU.EXE";
        // The order matters: the program is built before readBytes takes its bytes for the second
        // image, and && stops at the first step that fails.
        return dostools::buildWriter(menu, true) &&
               dostools::makeFloppy(root / "disk1.img", {{"5LETTER.LST", "HOUSEMOUSE"}, {"ONE.DAT", "first disk"}}) &&
               dostools::makeFloppy(root / "disk2.img",
                                    {{"MENU.EXE", dostools::readBytes(menu)}, {"TWO.DAT", "second disk"}}, 720);
    }

    bool start(const std::map<std::string, std::string>& extra = {}) {
        // The colon separates the two images, and their order is the order in which drive A offers
        // them.
        std::map<std::string, std::string> env = {
            {"GRIDFILL_DRIVE_A", (root / "disk1.img").string() + ":" + (root / "disk2.img").string()},
            {"GRIDFILL_DRIVE_C", hard.string()},
            {"XDG_DATA_HOME", (root / "data").string()},
            {"HOME", (root / "home").string()},
            {"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"}};
        // Assignment replaces a default of the same name, so a test can override a variable as
        // well as add one.
        for (const auto& [name, value] : extra) env[name] = value;
        return tmux.start(e2e::shellQuote(kInstall), (root / "elsewhere").string(), env);
    }

    // From the first screen to the final prompt, pressing ENTER at each.
    void installBothDisks() {
        ASSERT_TRUE(tmux.waitFor("INSTALL GRIDFILL Ver. 2.2")) << failureText();
        // Each ENTER is sent only after the previous screen has been seen, so no key arrives ahead
        // of its prompt. Drives A and C are accepted as offered.
        for (const char* next : {"source floppy drive: A", "destination hard drive: C", "about to be installed"}) {
            tmux.sendKeys({"Enter"});
            ASSERT_TRUE(tmux.waitFor(next)) << failureText();
        }
        tmux.sendKeys({"Enter"});
        ASSERT_TRUE(tmux.waitFor("Place disk # 2 into drive A: and press the ENTER")) << failureText();
        EXPECT_EQ(e2e::readWholeFile(hard / "VURUZOZE" / "ONE.DAT"), "first disk");
        // With ONE.DAT present and TWO.DAT absent, the prompt is shown to come between the two
        // disks, not after both were read.
        EXPECT_FALSE(fs::exists(hard / "VURUZOZE" / "TWO.DAT"));
        // ENTER alone: the drive takes the next image.
        tmux.sendKeys({"Enter"});
        ASSERT_TRUE(tmux.waitFor("key to start GRIDFILL, or ESC key to quit.")) << failureText();
        EXPECT_EQ(e2e::readWholeFile(hard / "VURUZOZE" / "TWO.DAT"), "second disk");
        // Checked again at the end: the second disk must leave the first one's files as they were.
        EXPECT_EQ(e2e::readWholeFile(hard / "VURUZOZE" / "5LETTER.LST"), "HOUSEMOUSE");
    }
    std::string failureText() const { return "screen:\n" + tmux.screenText(); }
};

TEST_F(ImagesE2e, InstallsFromTwoImagesAndGridfillRunsUnderDosBox) {
    GRIDFILL_NEED_TOOL("nasm");
    GRIDFILL_NEED_TOOL("mformat");
    GRIDFILL_NEED_TOOL("dosbox");
    ASSERT_TRUE(makeDisks());
    ASSERT_TRUE(start());
    installBothDisks();
    tmux.sendKeys({"Enter"});
    // The wait covers the DOS emulator's whole run as well as the installer, hence the long limit.
    // WROTE.TXT is read only once the exit status is in.
    std::optional<int> status = tmux.waitForExit(60s);
    ASSERT_TRUE(status.has_value()) << failureText();
    EXPECT_EQ(*status, 0) << failureText();
    // What the DOS program wrote in its current directory, C:\VURUZOZE.
    EXPECT_EQ(e2e::readWholeFile(hard / "VURUZOZE" / "WROTE.TXT"), dostools::kWriterText);
    // The terminal modes must be the same after the emulator has run as before the installer
    // started.
    EXPECT_EQ(tmux.sttyBefore(), tmux.sttyAfter());
    EXPECT_FALSE(tmux.alternateScreen());
}

TEST_F(ImagesE2e, WithoutDosBoxTheInstallationStandsAndTheScreenSaysWhatToInstall) {
    GRIDFILL_NEED_TOOL("nasm");
    GRIDFILL_NEED_TOOL("mformat");
    ASSERT_TRUE(makeDisks());
    // A PATH with mtools and what the pane's shell needs, but no dosbox.
    const fs::path bin = root / "bin";
    // This directory becomes the whole PATH, not an addition to it, so a dosbox installed on the
    // machine stays out of reach. The images are already made by then, with the test's own PATH,
    // so mformat needs no link.
    fs::create_directories(bin);
    for (const char* tool : {"mdir", "mcopy", "stty", "sleep"}) {
        const std::string found = platform::findOnPath(tool);
        ASSERT_FALSE(found.empty()) << tool;
        fs::create_symlink(found, bin / tool);
    }
    ASSERT_TRUE(start({{"PATH", bin.string()}}));
    installBothDisks();
    tmux.sendKeys({"Enter"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value()) << failureText();
    // The status tells this outcome from a full success, although both disks were copied.
    EXPECT_EQ(*status, 3);
    EXPECT_TRUE(tmux.waitFor("install: MENU.EXE is a DOS program, and there is no DOS emulator to start it")) << failureText();
    EXPECT_TRUE(tmux.waitFor("sudo apt-get install dosbox")) << failureText();
    EXPECT_EQ(tmux.sttyBefore(), tmux.sttyAfter());
    EXPECT_FALSE(tmux.alternateScreen());
    // The DOS program writes this file when it runs, so its absence shows that it was not started.
    EXPECT_FALSE(fs::exists(hard / "VURUZOZE" / "WROTE.TXT"));
}

}  // namespace
