// A list file shorter than one record: its piece is shown in the only
// record but is no word, and a save does not write it back.
#include "editor_harness.h"

#include "editor/emergency_save.h"

namespace editor::testing {
namespace {

struct ShortCase {
    const char* name;
    int length;
    std::string file;
    std::string before;  // a list opened (and closed unsaved) first, whose bytes stay in the store
    std::vector<uint16_t> keys;
    std::string shown;  // the only row, as shown once the keys are typed
    std::string saved;  // what F4 writes
};

TEST(ShortList, APieceShorterThanOneRecordIsNotWrittenBack) {
    const std::vector<ShortCase> cases = {
        // One byte: the list selection adds a blank record to it.
        {"one byte", 5, "X", "", {}, "X    ", "     "},
        {"three bytes", 5, "ABC", "", {}, std::string("ABC\0\0", 5), "     "},
        // What the store held from the list before completes the row to a
        // word: it is still no word of this list.
        {"three bytes after another list", 5, "ABC", "CATDOG", {}, "ABCDO", "     "},
        {"the row moved over and back", 5, "ABC", "CATDOG", {keys::kRight, keys::kLeft}, "ABCDO", "     "},
        // A word typed in its place is a word like any other.
        {"a word typed over it", 5, "X", "", {'H', 'E', 'L', 'L', 'O'}, "HELLO", "HELLO"},
        // A file of one whole record is a word, blanks or not.
        {"one whole record", 5, "ABCDE", "", {}, "ABCDE", "ABCDE"},
        {"one record of blanks", 3, "   ", "", {}, "   ", "   "},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::to_string(c.length) + "LETTER.LST";
        std::string f4;
        std::string emergency;
        {
            EditorHarness h;
            if (!c.before.empty()) {
                writeFile("3LETTER.LST", c.before);
                h.type("3\r\x1bn");
            }
            writeFile(name, c.file);
            h.open(c.length);
            h.keys.add(c.keys);
            h.run();
            EXPECT_EQ(h.word(1), c.shown);
            emergency = emergencySaveBytes(h.ed);
        }
        EditorHarness h;
        if (!c.before.empty()) {
            writeFile("3LETTER.LST", c.before);
            h.type("3\r\x1bn");
        }
        writeFile(name, c.file);
        h.open(c.length);
        h.keys.add(c.keys);
        h.press({keys::kF4});
        h.run();
        f4 = readFile(name);
        EXPECT_EQ(f4, c.saved);
        EXPECT_EQ(h.message(), padded(name + " saved.", 39));
        // The emergency save writes what F4 would.
        EXPECT_EQ(emergency, f4);
    }
}

}  // namespace
}  // namespace editor::testing
