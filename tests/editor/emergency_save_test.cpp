/*
 * Checks that a save made when the editor is ended from outside holds the same bytes F4 would have
 * saved from that state, and that it lands in a new file. The first half plays a key script up to
 * some state, takes the emergency save there, and compares it with a real F4 save from the same
 * state. The second half takes away the places to write one by one: the list's directory, then the
 * state directory, then the temporary directory. writeEmergencySave is given no editor, so an open
 * list must be in scope when it is called: the running editor has one, and tests that call it
 * after a run open an OpenListScope themselves.
 */
#include "editor/emergency_save.h"

#include <sys/stat.h>

#include <climits>
#include <optional>

#include "editor_harness.h"
#include "scoped_tmpfs.h"
#include "where_mode_bits_bind.h"

namespace editor::testing {
namespace {

// A list open at the cursor row, as the key loop holds it between keys.
struct OpenSession : Session {
    // The script has run out by the time this returns, so the editor holds its state but is no
    // longer running.
    OpenSession(int length, const std::string& content, const std::vector<uint16_t>& script) : Session(length, content) {
        keys.add(script);
        run();
    }
};

// One key code for each character, so typed text can be joined to special keys with the operator
// below.
std::vector<uint16_t> text(const std::string& typed) { return {typed.begin(), typed.end()}; }

std::vector<uint16_t> operator+(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// 300 sorted five-letter words ending ZWNVR ZZLUX.
std::string sortedList() {
    // Letters two and three count in base 26, which keeps the words distinct and in order: word 27
    // is ABBAG. With the two fixed words at the end there are 300, or 1500 bytes.
    std::string all;
    for (int i = 0; i < 298; ++i) {
        std::string w = "AAAAA";
        w[1] = static_cast<char>('A' + i / 26 % 26);
        w[2] = static_cast<char>('A' + i % 26);
        w[4] = static_cast<char>('A' + i % 7);
        all += w;
    }
    return all + "ZWNVRZZLUX";
}

// The editor copied onto a second machine: same state, same screen, same
// cursor; what F4 writes there is what F4 would have written here.
std::string f4BytesOfACopy(const Editor& ed) {
    console::HeadlessDisplay display;
    console::ScriptedKeys noKeys;
    console::CapturedOutput out{false};
    console::Io io{display, noKeys, out};
    Editor copy{io};
    copy.st = ed.st;
    // Letters typed in the cursor row may be on the screen and not yet in the store, so copying
    // the state alone would lose them.
    io.screen = ed.io.screen;
    io.console.locate(ed.io.console.row(), ed.io.console.column());
    copy.st.keyCode = keys::kF4;
    // The key is dispatched directly, without the key loop, and the save overwrites the list file
    // in the current directory.
    dispatchKey(copy);
    return readFile(copy.st.file.listFileName);
}

struct F4Case {
    const char* name;
    int length;
    std::string list;
    std::vector<uint16_t> keys;    // from the open list to the state the editor is ended in
    std::vector<uint16_t> thenF4;  // from that state to F4's save (after it, what F4 wrote is read)
    bool readOnlyList = false;     // the save goes to drive A
    int sweepSteps = 0;            // ended during the sweep, after this many steps
    int savedLength = 0;           // the list ended in, when another was opened after the first
};

// Ends the editor from outside at the end of `keys` (or at a sweep step)
// and gives NAME.save; then runs the same keys again with F4 and gives what
// that save wrote.
std::pair<std::string, std::string> saveBothWays(const F4Case& c) {
    // When a second list is opened, the save must bear that list's name and not the first one's.
    const int length = c.savedLength != 0 ? c.savedLength : c.length;
    const std::string name = std::to_string(length) + "LETTER.LST";
    std::string emergency;
    std::string f4;
    {
        // The first run has its own scope, so its directory is gone and the previous one restored
        // before the second run starts.
        Session s(c.length, c.list);
        if (c.savedLength != 0) writeFile(name, "CATDOGEMU");
        if (c.readOnlyList) ::chmod(std::to_string(c.length).append("LETTER.LST").c_str(), 0444);
        s.keys.add(c.keys);
        // The end of this script counts as the keyboard closing, which calls the handler set below
        // at the moment the editor asks for another key.
        s.keys.closeAtEnd();
        auto endFromOutside = [&] {
            char path[PATH_MAX];
            // An ASSERT here would return from the lambda on failure and skip the throw that ends
            // the run.
            EXPECT_TRUE(writeEmergencySave(path, sizeof path));
            emergency = readFile(path);
            EXPECT_EQ(std::string(path), name + ".save");
            // run() catches this exception, so the harness finishes as it does after any script.
            throw console::ScriptEnd();
        };
        s.io.keyboard.setOnClosed(endFromOutside);
        int steps = 0;
        s.ed.presentWhileWorking = [&] {
            // With sweepSteps 3 the first two calls return and the third ends the editor. Zero
            // turns this off and leaves the ending to the keyboard.
            if (c.sweepSteps == 0 || ++steps < c.sweepSteps) return;
            // Must come before the emergency save, because endFromOutside does not return. Both
            // saves then start from the same step.
            f4 = f4BytesOfACopy(s.ed);
            endFromOutside();
        };
        s.run();
        // In the sweep cases the copy's F4 has overwritten the list file, so this check would not
        // hold there.
        if (c.sweepSteps == 0) {
            // An empty list file is expected to hold one blank record once opened: five spaces for
            // a five-letter list.
            const std::string seeded = c.list.empty() ? std::string(static_cast<size_t>(c.length), ' ') : c.list;
            EXPECT_EQ(readFile(name), c.savedLength != 0 ? "CATDOGEMU" : seeded) << "the list itself is never written";
        }
    }
    // The sweep run has already produced both results; a key script could not stop a second run at
    // the same step.
    if (c.sweepSteps != 0) return {emergency, f4};
    Session s(c.length, c.list);
    if (c.savedLength != 0) writeFile(name, "CATDOGEMU");
    if (c.readOnlyList) ::chmod(name.c_str(), 0444);
    s.keys.add(c.keys + c.thenF4);
    s.run();
    // With the list read-only, F4 offers drive A and its bytes end up there under the same name.
    f4 = readFile(c.readOnlyList ? (s.dir.path() / "drive_a" / name).string() : name);
    return {emergency, f4};
}

TEST(EmergencySave, HoldsWhatF4WouldWrite) {
    namespace k = keys;
    const std::string sorted = sortedList();
    const std::string sortedWithoutLast = sorted.substr(0, sorted.size() - 5);
    // The first key list stops in the state to be saved, which may be inside a prompt or another
    // screen; the second leads from there to a finished F4 save, so the help cases begin with
    // Enter to return to the list. In the over-long case, 65535 bytes are 13107 five-letter
    // records, seven more than 65500 bytes can hold. The two-list cases begin with Esc and n,
    // which leave the first list unsaved, then 3 and Enter for the next one.
    const std::vector<F4Case> cases = {
        {"nothing typed", 3, "CATDOGEMU", {}, {k::kF4}},
        {"a blank row appended at the end", 5, sorted, {k::kCtrlEnd}, {k::kF4}},
        {"two words deleted at the end", 5, sorted, {k::kCtrlEnd, k::kUp, '.', '.', k::kCtrlEnd}, {k::kF4}},
        {"a word inserted", 5, sorted, {k::kPgDn, '0'}, {k::kF4}},
        {"a word inserted and typed in part", 5, sorted, {k::kPgDn, '0', 'Q', 'Q'}, {k::kF4}},
        {"a middle word deleted, blank row at the end", 5, "AAAAABBBBBCCCCC", {k::kDown, k::kDown, '.', k::kCtrlEnd}, {k::kF4}},
        {"a new list typed into", 5, "", text("helloworld"), {k::kF4}},
        {"the cursor row typed over, complete", 3, "CATDOGEMU", {k::kDown, 'F', 'O'}, {k::kF4}},
        {"the cursor row typed over, a duplicate", 3, "CATDOGEMU", {k::kDown, 'E', 'M', 'U', k::kUp, k::kDown}, {k::kF4}},
        {"the cursor row incomplete", 3, "CATDOGEMU", {k::kDown, k::kDel}, {k::kF4}},
        {"the only word incomplete", 3, "CAT", {k::kDel}, {k::kF4}},
        {"a complete row left", 3, "CATDOGEMU", {k::kDown, 'F', 'O', 'X', k::kUp, k::kUp}, {k::kF4}},
        {"help over a typed row", 5, sorted, {k::kDown, 'Q', 'Q', 'Q', 'Q', k::kF1}, {k::kEnter, k::kF4}},
        {"help over an incomplete row", 5, sorted, {k::kDown, k::kDel, k::kF1}, {k::kEnter, k::kF4}},
        {"the search screen", 5, sorted, {k::kDown, 'Q', 'Q', 'Q', 'Q', k::kF9}, {k::kEnter, k::kF4}},
        {"the search screen after a blank row", 5, sorted, {k::kCtrlEnd, k::kF9}, {k::kEnter, k::kF4}},
        {"the pattern screen", 5, sorted, {k::kDown, 'Q', 'Q', 'Q', 'Q', k::kShiftF9}, {k::kEnter, k::kF4}},
        {"the drive-A prompt", 5, sorted, {k::kDown, 'Q', 'Q', k::kF4}, {k::kEnter}, true},
        {"the save question", 5, sorted, {k::kCtrlEnd, k::kEsc}, {k::kF4, 'y'}},
        {"the save question over a typed row", 3, "CATDOGEMU", {k::kDown, 'F', 'O', 'X', k::kEsc}, {k::kF4, 'y'}},
        {"a list longer than the limit", 5, std::string(65535, 'A').replace(0, 5, "BBBBB"), {k::kDown}, {k::kF4, k::kF4}},
        {"a second list after a first", 5, sorted, text("\x1bn3\r") + std::vector<uint16_t>{k::kCtrlEnd}, {k::kF4},
         false, 0, 3},
        {"a second list, its last word deleted", 5, sorted,
         text("\x1bn3\r") + std::vector<uint16_t>{k::kCtrlEnd, k::kUp, '.'}, {k::kF4}, false, 0, 3},
    };
    for (const F4Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [emergency, f4] = saveBothWays(c);
        EXPECT_EQ(emergency, f4);
        // readFile gives an empty string for a missing file, so two saves that never happened
        // would compare equal.
        EXPECT_FALSE(f4.empty());
        // The file must be made of whole records, with no part of a word at the end.
        EXPECT_EQ(f4.size() % static_cast<size_t>(c.savedLength != 0 ? c.savedLength : c.length), 0u);
    }
}

TEST(EmergencySave, DuringTheSweepHoldsWhatF4WouldWrite) {
    std::string list;
    // Down leaves row 1 while a later CAT exists, so the duplicate rule drops the first one and
    // eight words remain when Shift-F10 is pressed. DOG, EMU and CAT still occur twice or are
    // repeated further on, so ending at different steps catches the store in different states.
    for (const char* w : {"CAT", "DOG", "CAT", "EMU", "FOX", "DOG", "EMU", "GNU", "CAT"}) list += w;
    for (int steps : {1, 2, 3, 5}) {
        SCOPED_TRACE(steps);
        F4Case c{"sweep", 3, list, {keys::kDown, keys::kShiftF10}, {}, false, steps};
        auto [emergency, f4] = saveBothWays(c);
        EXPECT_EQ(emergency, f4);
        EXPECT_FALSE(f4.empty());
    }
}

// The cases the first version got wrong, with the bytes spelt out.
TEST(EmergencySave, NoRecordPastTheLastWordNorAnEarlierListsBytes) {
    const std::string sorted = sortedList();
    {
        // Ctrl-End appends record 301, which is blank. The store then covers 1505 bytes, but the
        // save must hold only the 1500 bytes of words.
        OpenSession s(5, sorted, {keys::kCtrlEnd});
        EXPECT_EQ(emergencySaveBytes(s.ed), sorted);
    }
    {
        // Up drops the appended blank row, and the two '.' keys delete ZZLUX and then ZWNVR. The
        // blank row added afterwards must not bring their ten bytes back.
        OpenSession s(5, sorted, {keys::kCtrlEnd, keys::kUp, '.', '.', keys::kCtrlEnd});
        EXPECT_EQ(emergencySaveBytes(s.ed), sorted.substr(0, sorted.size() - 10));
    }
    {
        OpenSession s(5, "AAAAABBBBBCCCCC", {keys::kDown, keys::kDown, '.', keys::kCtrlEnd});
        EXPECT_EQ(emergencySaveBytes(s.ed), "AAAAABBBBB");
    }
    {
        // Ten letters fill two rows and append a third, which stays blank and is left out of the
        // save.
        OpenSession s(5, "", text("helloworld"));
        EXPECT_EQ(emergencySaveBytes(s.ed), "HELLOWORLD");
    }
}

TEST(EmergencySave, WritesNewFilesBesideTheListAndNeverTheList) {
    OpenSession s(3, "CATDOG", {keys::kDown});
    // The run inside OpenSession is over, so the list has to be put in scope again before it can
    // be saved.
    OpenListScope open(s.ed);
    char path[PATH_MAX];
    ASSERT_TRUE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "3LETTER.LST.save");
    // A name already taken is skipped, not overwritten: the number goes up until a free one is
    // found. With the link below occupying number 2, the next save gets number 3.
    ASSERT_TRUE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "3LETTER.LST.save.1");
    EXPECT_EQ(readFile("3LETTER.LST.save"), "CATDOG");
    EXPECT_EQ(readFile("3LETTER.LST.save.1"), "CATDOG");
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
    struct stat info {};
    ASSERT_EQ(::stat("3LETTER.LST.save", &info), 0);
    // The mask removes the file type bits; the words are readable and writable by their owner
    // alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A link in the way is not followed.
    fs::create_symlink("/tmp/elsewhere", "3LETTER.LST.save.2");
    ASSERT_TRUE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "3LETTER.LST.save.3");
    EXPECT_STREQ(emergencySaveFailure(), "");
}

TEST(EmergencySave, StateDirectoryWhenTheListsDirectoryTakesNoFile) {
    const std::optional<other_user::Fields> seen = other_user::whereModeBitsBind([] {
        OpenSession s(3, "CATDOG", {});
        TempDirectory state;
        // Constructing state made its own directory current. The list is named by a relative path,
        // so the test has to return to the list's directory.
        fs::current_path(s.dir.path());
        setenv("XDG_STATE_HOME", state.path().c_str(), 1);
        OpenListScope open(s.ed);
        ::chmod(s.dir.path().c_str(), 0555);
        char path[PATH_MAX];
        bool saved = writeEmergencySave(path, sizeof path);
        ::chmod(s.dir.path().c_str(), 0755);
        unsetenv("XDG_STATE_HOME");
        // Results are gathered as strings here and compared outside the lambda, in this fixed
        // order: outcome, path used, path expected, bytes.
        return other_user::Fields{std::to_string(saved), saved ? path : "",
                                  (state.path() / "gridfill" / "3LETTER.LST.save").string(),
                                  saved ? readFile(path) : ""};
    });
    if (!seen) GTEST_SKIP() << "running with rights that ignore mode bits";
    ASSERT_EQ(seen->size(), 4u) << other_user::pack(*seen);
    const std::string &saved = (*seen)[0], &path = (*seen)[1], &expectedPath = (*seen)[2], &bytes = (*seen)[3];
    ASSERT_EQ(saved, "1");
    EXPECT_EQ(path, expectedPath);
    EXPECT_EQ(bytes, "CATDOG");
}

// The list's directory gone (no rights help there), the state directory
// and the temporary directory under plain files.
struct NowhereToWrite : ::testing::Test {
    // EMU is typed over DOG and completes the row, so the words to be saved are CATEMU while the
    // file on disk still says CATDOG.
    OpenSession s{3, "CATDOG", {keys::kDown, 'E', 'M', 'U'}};
    TempDirectory elsewhere;
    void SetUp() override {
        // elsewhere was constructed after s and is therefore the current directory, so the plain
        // file lands there. Nothing can be created beneath a plain file, whatever rights the
        // process has.
        writeFile("plain", "x");
        setenv("XDG_STATE_HOME", (elsewhere.path() / "plain" / "state").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("XDG_STATE_HOME");
        unsetenv("TMPDIR");
    }
    void leaveTheListsDirectory() {
        // Entering the directory before removing it leaves the process in one that no longer
        // exists, where creating a file fails even for root.
        fs::current_path(s.dir.path());
        fs::remove_all(s.dir.path());
    }
};

TEST_F(NowhereToWrite, TheTemporaryDirectoryLast) {
    // TempDirectory places itself under the system's temporary directory, which follows TMPDIR, so
    // it is created before TMPDIR changes. It also reads the current directory, so it must precede
    // leaveTheListsDirectory.
    TempDirectory temporary;
    setenv("TMPDIR", temporary.path().c_str(), 1);
    OpenListScope open(s.ed);
    leaveTheListsDirectory();
    char path[PATH_MAX];
    ASSERT_TRUE(writeEmergencySave(path, sizeof path));
    EXPECT_EQ(std::string(path), (temporary.path() / "3LETTER.LST.save").string());
    EXPECT_EQ(readFile(path), "CATEMU");
    struct stat info {};
    ASSERT_EQ(::stat(path, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_STREQ(emergencySaveFailure(), "");
}

TEST_F(NowhereToWrite, SaysWhereItTriedAndWhy) {
    setenv("TMPDIR", (elsewhere.path() / "plain").c_str(), 1);
    OpenListScope open(s.ed);
    leaveTheListsDirectory();
    // The starting text shows that a failed save empties the path and does not just leave it
    // alone.
    char path[PATH_MAX] = "x";
    EXPECT_FALSE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "");
    const std::string state = (elsewhere.path() / "plain" / "state" / "gridfill").string();
    const std::string temporary = (elsewhere.path() / "plain").string();
    // The failure text names each place in the order it was tried, with the system's reason for
    // each. The list's directory appears through the file's relative name, the other two as
    // directories.
    EXPECT_EQ(std::string(emergencySaveFailure()),
              "the open list's words could not be saved: 3LETTER.LST.save: No such file or directory; " + state +
                  ": Not a directory; " + temporary + ": Not a directory");
}

// A state directory that cannot be made says why it could not be made,
// not that the file in it was not found.
TEST_F(NowhereToWrite, TheStateDirectorysReasonIsTheFailedMkdirs) {
    TempDirectory readOnly;
    std::optional<ScopedTmpfs> disk;
    // Root is not held back by mode bits, so for root a read-only file system stands in for the
    // read-only directory. The expected reason changes with it.
    if (::geteuid() == 0) disk.emplace(readOnly.path(), "size=16k", MS_RDONLY);
    const bool mounted = disk && disk->mounted();
    const std::string expected = mounted ? "Read-only file system" : "Permission denied";
    const std::string state = (readOnly.path() / "state").string();
    const auto scenario = [&] {
        if (!mounted) ::chmod(readOnly.path().c_str(), 0555);
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        setenv("TMPDIR", (elsewhere.path() / "plain").c_str(), 1);
        OpenListScope open(s.ed);
        leaveTheListsDirectory();
        char path[PATH_MAX] = "x";
        const bool saved = writeEmergencySave(path, sizeof path);
        return other_user::Fields{std::to_string(saved), emergencySaveFailure()};
    };
    // Without the mount a read-only directory must hold, which it does not for root.
    const std::optional<other_user::Fields> seen =
        mounted ? scenario()
                : other_user::whereModeBitsBind(scenario, {readOnly.path(), elsewhere.path(), s.dir.path()});
    disk.reset();
    ::chmod(readOnly.path().c_str(), 0755);
    if (!seen) GTEST_SKIP() << "running with rights that ignore mode bits";
    ASSERT_EQ(seen->size(), 2u) << other_user::pack(*seen);
    const std::string &saved = (*seen)[0], &failure = (*seen)[1];
    EXPECT_EQ(saved, "0");
    // The directory that could not be made is named with the reason its creation failed; trying
    // the file anyway would have reported only that it was not found.
    EXPECT_EQ(failure, "the open list's words could not be saved: 3LETTER.LST.save: No such file or directory; " +
                           state + "/gridfill: " + expected + "; " + (elsewhere.path() / "plain").string() +
                           ": Not a directory");
}

// No list is in scope, so there are no words to save: the call fails, empties the path and creates
// no name.
TEST(EmergencySave, NothingWithoutAnOpenList) {
    char path[PATH_MAX] = "x";
    EXPECT_FALSE(writeEmergencySave(path, sizeof path));
    EXPECT_STREQ(path, "");
}

}  // namespace
}  // namespace editor::testing
