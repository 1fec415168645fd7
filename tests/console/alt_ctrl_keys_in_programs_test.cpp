// Alt with a letter and Ctrl with an arrow, from the terminal's bytes to the
// programs: where no dispatch row takes them they do what any such key does,
// and neither program takes them for the letter they were pressed with.
#include <gtest/gtest.h>

#include "console/key_decoder.h"
#include "editor/editor_harness.h"
#include "installer/installer_harness.h"

namespace {

namespace keys = console::keys;

std::vector<uint16_t> decode(std::string_view bytes) {
    console::KeyDecoder decoder(console::builtinSequences());
    std::vector<console::RawKey> out;
    decoder.feed(bytes, out);
    decoder.expire(out);
    std::vector<uint16_t> codes;
    for (const console::RawKey& key : out) codes.push_back(key.code);
    return codes;
}

// Alt-Q, Alt-X, Alt-A, Alt-Shift-O, Ctrl-Up, Ctrl-Down, Ctrl-Left, Ctrl-Right.
const char* const kUnassigned[] = {"\x1bq", "\x1bX", "\x1b" "a", "\x1bO", "\x1b[1;5A", "\x1b[1;5B", "\x1b[1;5D", "\x1bOc"};

TEST(UnassignedKeysInTheEditor, ClearTheMessageAreaAndChangeNothingElse) {
    for (const char* bytes : kUnassigned) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        const std::vector<uint16_t> codes = decode(bytes);
        ASSERT_EQ(codes.size(), 1u);
        ASSERT_TRUE(keys::isExtended(codes[0]));
        editor::testing::EditorHarness h;
        // Row 2 edited on the screen, not stored: Up refuses to leave it.
        h.press({keys::kDown, keys::kDel, keys::kUp});
        std::string message;
        std::string store;
        std::string row2;
        int column = 0;
        int keyWaits = 0;
        h.io.keyboard.setBeforeWait([&] {
            if (++keyWaits == 4) {
                message = h.message();
                store = h.store();
                row2 = h.word(2);
                column = h.cursorColumn();
            }
        });
        h.press({codes[0]});
        h.edit(3, editor::testing::words({"CAT", "DOG", "EMU"}));
        ASSERT_TRUE(h.scriptEnded);
        ASSERT_EQ(message, editor::testing::padded("Incomplete word.", 39)) << "before the key";
        EXPECT_EQ(h.message(), std::string(39, ' '));
        EXPECT_EQ(h.store(), store);
        EXPECT_EQ(h.word(2), row2);
        EXPECT_EQ(row2, "OG ");
        EXPECT_EQ(store, "CATDOGEMU");
        EXPECT_EQ(h.cursorRow(), 2);
        EXPECT_EQ(h.cursorColumn(), column);
    }
}

TEST(UnassignedKeysInTheInstaller, AreRefusedAsDriveLettersLikeAnyKeyWithoutACharacter) {
    for (const char* bytes : {"\x1b" "a", "\x1b" "b", "\x1bq", "\x1b[1;5C"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        const std::vector<uint16_t> codes = decode(bytes);
        ASSERT_EQ(codes.size(), 1u);
        installer::testing::InstallerRun run;
        run.type({keys::kEnter, codes[0]}).run();
        const installer::testing::Shot& shot = run.atWait(2);
        EXPECT_EQ(run.state.keyAscii, 0);
        EXPECT_EQ(run.state.sourceDrive, "A") << "the default stays; no drive was chosen";
        // The echo is the two bytes of the key, then the refusal names them.
        EXPECT_EQ(shot.screen.character(11, 62), 0);
        EXPECT_EQ(shot.screen.character(11, 63), codes[0] >> 8);
        EXPECT_EQ(shot.screen.character(11, 64), ':');
    }
}

}  // namespace
