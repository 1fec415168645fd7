/*
 * Runs the real editor against a headless screen and a scripted keyboard inside a throwaway
 * directory. A test writes a list file, queues keys, then calls run() or edit(), which drives the
 * editor until the script is used up; only then do the row, word, message and store readers show
 * the outcome. File names are relative, so they belong to whichever temporary directory is
 * current. That directory and the drive A variable are shared by the whole process, so harnesses
 * may nest but not run side by side.
 */
#pragma once
// A headless WORDKEEP in a temporary directory, driven by a key script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console/key_codes.h"
#include "editor/edit_screen.h"
#include "editor/key_loop.h"
#include "editor/startup.h"
#include "editor/word_store.h"

namespace editor::testing {

namespace keys = console::keys;
namespace fs = std::filesystem;

// Is the current directory for as long as it lives. Nested ones must end in reverse order, since
// each returns to the directory it found.
class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = (fs::temp_directory_path() / "wordkeep-test-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer with its
        // own terminator.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path_ = ::mkdtemp(buffer.data());
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
    ~TempDirectory() {
        // The error_code forms do not throw for file errors, which matters in a destructor when a
        // test has already removed the directory.
        std::error_code ec;
        fs::current_path(previous_, ec);
        // Tests take write permission away from the directory, and without it the entries inside
        // could not be removed.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    fs::path previous_;
};

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string words(std::initializer_list<const char*> list) {
    std::string all;
    for (const char* w : list) all += w;
    return all;
}

// The order of the members matters: io is built from display, keys and out, and ed from io. With
// dir first, the directory exists before the editor and outlives it.
struct EditorHarness {
    TempDirectory dir;
    console::HeadlessDisplay display;
    console::ScriptedKeys keys;
    console::CapturedOutput out{false};
    console::Io io{display, keys, out};
    Editor ed{io};
    RunResult result;
    bool scriptEnded = false;

    EditorHarness() {
        ed.freeClusters = [] { return uint16_t{1000}; };
        setenv("GRIDFILL_DRIVE_A", (dir.path() / "drive_a").c_str(), 1);
        fs::create_directories(dir.path() / "drive_a");
    }
    ~EditorHarness() { unsetenv("GRIDFILL_DRIVE_A"); }

    EditorHarness& type(const std::string& text) {
        keys.addText(text);
        return *this;
    }
    EditorHarness& press(std::initializer_list<uint16_t> codes) {
        keys.add(std::vector<uint16_t>(codes));
        return *this;
    }
    // Opens list `length` from the list prompt.
    EditorHarness& open(int length) { return type(std::to_string(length) + "\r"); }

    void run() {
        try {
            result = runWordkeep(ed);
        } catch (const console::ScriptEnd&) {
            scriptEnded = true;
        }
    }

    // Opens a list straight into the key loop with the cursor on `row`,
    // without leaving the rows above it (so no line-leave check runs); with
    // `topRecord`, that record heads the page.
    void edit(int length, const std::string& content, int row = 1, int topRecord = 0) {
        writeFile(std::to_string(length) + "LETTER.LST", content);
        ed.st.wordLength = static_cast<uint16_t>(length);
        ed.st.file.listFileName = std::to_string(length) + "LETTER.LST";
        ed.st.file.saveTarget = ed.st.file.listFileName;
        console::setUpTextMode(io);
        loadWordList(ed);
        // Record 3 of a five-letter list gives offset 10. Zero leaves the page where loading put
        // it.
        if (topRecord > 0) ed.st.topOffset = (topRecord - 1) * length;
        ed.st.cursorRow = row;
        try {
            editList(ed);
        } catch (const console::ScriptEnd&) {
            scriptEnded = true;
        }
    }

    std::string row(int r, int first = 1, int last = 80) const { return io.screen.rowText(r, first, last); }
    std::string word(int r) const { return row(r, 1, ed.st.wordLength); }
    std::string message() const { return row(1, 32, 70); }
    // Covers exactly the counted records, including an appended blank one, and stops before any
    // bytes further on in the block.
    std::string store() const {
        return std::string(reinterpret_cast<const char*>(ed.st.store.block.data()),
                           static_cast<size_t>(ed.st.wordCount) * ed.st.wordLength);
    }
    int cursorRow() const { return io.console.row(); }
    int cursorColumn() const { return io.console.column(); }
};

// A harness with list `length` holding `content`, opened from the prompt.
struct Session : EditorHarness {
    Session(int length, const std::string& content) {
        writeFile(std::to_string(length) + "LETTER.LST", content);
        open(length);
    }
};

inline std::string padded(const std::string& text, size_t width) {
    std::string t = text;
    t.resize(width, ' ');
    return t;
}

}  // namespace editor::testing
