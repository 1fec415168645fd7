// Undo and redo as the user meets them: each kind of change taken back and
// made again, with its message and the cursor's place; letters typed and not
// yet stored; the sweep as one step; a save, an undo, then ESC; a new change
// dropping redo; the memory cap; a new list clearing the steps.
#include "editor/undo_keys.h"
#include "editor_harness.h"

namespace editor::testing {
namespace {

// The state at every key wait of the editing screen.
struct Shot {
    std::string list;
    std::string message;
    std::string page;  // rows 1..25, word columns
    int row = 0;
    int column = 0;
    int32_t topRecord = 0;
    size_t undoable = 0;
};

struct Recorder {
    std::vector<Shot> shots;
    void attach(EditorHarness& h) {
        h.io.keyboard.setBeforeWait([this, &h] {
            if (h.io.screen.character(4, 56) != 186) return;
            Shot s;
            s.list = h.store();
            s.message = h.message();
            for (int r = 1; r <= 25; ++r) s.page += h.word(r) + "|";
            s.row = h.cursorRow();
            s.column = h.cursorColumn();
            s.topRecord = h.ed.st.topOffset / h.ed.st.wordLength + 1;
            s.undoable = h.ed.st.undo.log.undoable();
            shots.push_back(s);
        });
    }
    const Shot& last() const { return shots.back(); }
    const Shot& fromEnd(size_t n) const { return shots.at(shots.size() - 1 - n); }
};

std::string msg(const std::string& text) { return padded(text, 39); }

const uint16_t kUndo = keys::kAltU;
const uint16_t kRedo = keys::kAltE;

// One kind of change: the keys that make it (from the cursor on `row`), what
// undo and redo then say, and where the cursor then stands.
struct StepCase {
    const char* name;
    std::string list;
    int row;
    std::vector<uint16_t> keys;
    std::string changed;  // the list after the change
    std::string undoneMessage;
    std::string redoneMessage;
    int undoneRow;
    int redoneRow;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class EachKindOfStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(EachKindOfStep, IsUndoneAndRedoneWithItsMessageAndTheCursorOnIt) {
    const StepCase& c = GetParam();
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    h.keys.add(c.keys);
    // "6" moves within the row: no line-leave check, no change.
    h.press({'6', kUndo, kUndo, kRedo, kRedo, kUndo});
    h.edit(3, c.list, c.row);
    ASSERT_TRUE(h.scriptEnded);
    // shots from the end: 0 after the last undo, 1 after the second redo,
    // 2 the first redo, 3 the second undo, 4 the first undo, 5 after "6",
    // 6 after the change.
    ASSERT_GE(rec.shots.size(), 7u);
    EXPECT_EQ(rec.fromEnd(6).list, c.changed);
    EXPECT_EQ(rec.fromEnd(6).undoable, 1u) << "the change is one step";
    const Shot& undone = rec.fromEnd(4);
    EXPECT_EQ(undone.list, c.list);
    EXPECT_EQ(undone.message, msg(c.undoneMessage));
    EXPECT_EQ(undone.row, c.undoneRow);
    EXPECT_EQ(undone.column, 1);
    EXPECT_EQ(rec.fromEnd(3).message, msg(kNothingToUndo));
    EXPECT_EQ(rec.fromEnd(3).list, c.list);
    const Shot& redone = rec.fromEnd(2);
    EXPECT_EQ(redone.list, c.changed);
    EXPECT_EQ(redone.message, msg(c.redoneMessage));
    EXPECT_EQ(redone.row, c.redoneRow);
    EXPECT_EQ(rec.fromEnd(1).message, msg(kNothingToRedo));
    EXPECT_EQ(rec.last().list, c.list);
}

const std::string kCatDogEmu = "CATDOGEMU";

INSTANTIATE_TEST_SUITE_P(
    Steps, EachKindOfStep,
    ::testing::Values(
        // typed over DOG and stored when the last letter wraps to row 3
        StepCase{"Overtyped", kCatDogEmu, 2, {'f', 'o', 'x'}, "CATFOXEMU", "Undone: FOX stored.",
                 "Redone: FOX stored.", 2, 2},
        // Shift-Ins: a blank row before DOG; redo shows it blank again
        StepCase{"Inserted", kCatDogEmu, 2, {'0'}, "CATDOGDOGEMU", "Undone: word inserted.",
                 "Redone: word inserted.", 2, 2},
        StepCase{"ShiftDel", kCatDogEmu, 2, {'.'}, "CATEMU", "Undone: DOG deleted.", "Redone: DOG deleted.", 2, 2},
        // overtyped with a word the list has: the line-leave rule deletes the row's record
        StepCase{"DuplicateDeleted", kCatDogEmu, 2, {'e', 'm', 'u'}, "CATEMU", "Undone: DOG deleted.",
                 "Redone: DOG deleted.", 2, 2},
        // cleared to blanks and left upward: the blank rule deletes it
        StepCase{"BlankDeleted", kCatDogEmu, 2, {keys::kDel, keys::kDel, keys::kDel, keys::kUp}, "CATEMU",
                 "Undone: DOG deleted.", "Redone: DOG deleted.", 2, 2},
        // the last letter of the last word stores it and appends a blank word
        // (the appended record holds what the store held past the end)
        StepCase{"TypedAtTheEnd", "CATDOG   ", 3, {'e', 'm', 'u'}, std::string("CATDOGEMU") + std::string(3, '\0'),
                 "Undone: EMU stored.",
                 "Redone: EMU stored.", 3, 4},
        // an incomplete row at a save is deleted: the save's own line-leave work
        StepCase{"SaveDeletesIncomplete", kCatDogEmu, 2, {keys::kDel, keys::kF4}, "CATEMU", "Undone: DOG deleted.",
                 "Redone: DOG deleted.", 2, 2}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Undo, LettersTypedAndNotStoredAreTakenBackFirstWithoutAStep) {
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    // Shift-Del on row 1 (a step), then letters typed over row 1 (EMU, now
    // DOG on row 1): undo shows DOG again, the next undo takes back the
    // Shift-Del. Then a blank row from Shift-Ins with a letter on it.
    h.press({'.', 'f', 'o', kUndo, kUndo, '0', 'z', keys::kAltBackspace});
    h.edit(3, kCatDogEmu, 1);
    ASSERT_TRUE(h.scriptEnded);
    const Shot& typed = rec.fromEnd(5);
    EXPECT_EQ(typed.page.substr(0, 4), "FOG|");
    const Shot& takenBack = rec.fromEnd(4);
    EXPECT_EQ(takenBack.page.substr(0, 4), "DOG|");
    EXPECT_EQ(takenBack.message, msg(kTypingTakenBack));
    EXPECT_EQ(takenBack.undoable, 1u) << "no step used";
    EXPECT_EQ(takenBack.list, "DOGEMU");
    EXPECT_EQ(takenBack.row, 1);
    const Shot& undone = rec.fromEnd(3);
    EXPECT_EQ(undone.list, kCatDogEmu);
    EXPECT_EQ(undone.page.substr(0, 12), "CAT|DOG|EMU|");
    EXPECT_EQ(undone.message, msg("Undone: CAT deleted."));
    // Shift-Ins then z: the row goes back to blank, the insertion stays.
    EXPECT_EQ(rec.fromEnd(1).page.substr(0, 4), "Z  |");
    EXPECT_EQ(rec.last().page.substr(0, 8), "   |CAT|");
    EXPECT_EQ(rec.last().message, msg(kTypingTakenBack));
    EXPECT_EQ(rec.last().list, "CATCATDOGEMU");
}

TEST(Undo, TheWholeSweepIsOneStepAndEveryWordComesBack) {
    const std::string list = words({"CAT", "DOG", "CAT", "EMU", "DOG", "FOX", "CAT", "EMU"});
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    h.press({keys::kShiftF10, kUndo, kUndo, kRedo});
    h.edit(3, list, 1);
    ASSERT_TRUE(h.scriptEnded);
    const Shot& swept = rec.fromEnd(3);
    EXPECT_EQ(swept.undoable, 1u);
    // CAT on row 1 goes at the start; CAT, DOG and EMU further down in the
    // sweep (the last EMU is kept, blanked).
    EXPECT_EQ(swept.list, words({"DOG", "CAT", "FOX", "EMU"}));
    const Shot& undone = rec.fromEnd(2);
    EXPECT_EQ(undone.list, list);
    EXPECT_EQ(undone.message, msg("Undone: 4 words deleted."));
    EXPECT_EQ(undone.page.substr(0, 36), "CAT|DOG|CAT|EMU|DOG|FOX|CAT|EMU|   |");
    EXPECT_EQ(undone.row, 1);
    EXPECT_EQ(rec.fromEnd(1).message, msg(kNothingToUndo));
    EXPECT_EQ(rec.last().list, swept.list);
    EXPECT_EQ(rec.last().message, msg("Redone: 4 words deleted."));
}

TEST(Undo, AChangeOffThePageComesIntoViewAsAFoundWordAndOneOnItKeepsThePage) {
    std::string list;
    for (int i = 0; i < 100; ++i) list += std::string(1, static_cast<char>('A' + i / 26 % 26)) + static_cast<char>('A' + i % 26) + "X";
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    // From record 1: PgDn three times (records 76..100 on the page), row 5
    // is record 80: Shift-Del there, back to the start, undo.
    h.press({keys::kPgDn, keys::kPgDn, keys::kPgDn, '.', keys::kCtrlHome, kUndo});
    // Now record 80 is on row 1: Shift-Del it, the cursor down to row 5, undo.
    h.press({'.', keys::kDown, keys::kDown, keys::kDown, keys::kDown, kUndo});
    h.edit(3, list, 5);
    ASSERT_TRUE(h.scriptEnded);
    const Shot& offPage = rec.fromEnd(6);
    EXPECT_EQ(offPage.list, list);
    EXPECT_EQ(offPage.topRecord, 80);
    EXPECT_EQ(offPage.row, 1);
    EXPECT_EQ(offPage.page.substr(0, 4), list.substr(79 * 3, 3) + "|");
    const Shot& onPage = rec.last();
    EXPECT_EQ(onPage.list, list);
    EXPECT_EQ(onPage.topRecord, 80) << "the page stays";
    EXPECT_EQ(onPage.row, 1);
    EXPECT_EQ(rec.fromEnd(1).row, 5);
}

TEST(Undo, TheCutOfASaveIsAStepOfItsOwnAndEscAsksAfterTheUndo) {
    // 13,107 five-letter words, as loaded from a 65,535-byte file.
    std::string list;
    for (int i = 0; i < 13107; ++i) {
        std::string w = "AAAAA";
        int n = i;
        for (int c = 4; c >= 0; --c, n /= 26) w[static_cast<size_t>(c)] = static_cast<char>('A' + n % 26);
        list += w;
    }
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    // The first F4 only says that the save cuts; the second cuts.
    h.press({keys::kF4, keys::kF4, kUndo, keys::kEsc});
    h.edit(5, list, 1);
    ASSERT_TRUE(h.scriptEnded);
    // shots from the end: 0 at the save question, 1 after the undo, 2 after F4
    const Shot& saved = rec.fromEnd(2);
    EXPECT_EQ(saved.list.size(), 65500u);
    EXPECT_EQ(saved.undoable, 1u) << "the cut is the step; row 1 was left as it was";
    EXPECT_EQ(readFile("5LETTER.LST").size(), 65500u);
    const Shot& undone = rec.fromEnd(1);
    EXPECT_EQ(undone.list, list);
    EXPECT_EQ(undone.message, msg("Undone: cut at the 64K limit."));
    EXPECT_EQ(undone.topRecord + undone.row - 1, 13101) << "the first record the cut took";
    // The list differs from its file again, and ESC asks.
    EXPECT_EQ(h.message(), padded("Save changes (Yes / No)? ", 39));
    EXPECT_EQ(h.io.screen.attribute(1, 32), 0x0A);
}

TEST(Undo, AfterASaveTheStepsStayAndTheSaveQuestionSavesTheUndoneList) {
    Session s(3, kCatDogEmu);
    Recorder rec;
    rec.attach(s);
    // Shift-Del DOG on row 2, F4 saves, undo brings DOG back, ESC, Y.
    s.press({keys::kDown, '.', keys::kF4, kUndo, keys::kEsc, 'y'});
    s.run();
    ASSERT_TRUE(s.scriptEnded);
    EXPECT_EQ(readFile("3LETTER.LST"), kCatDogEmu);
    const Shot& undone = rec.fromEnd(1);  // the last is at the save question
    EXPECT_EQ(undone.message, msg("Undone: DOG deleted."));
}

TEST(Undo, ANewChangeDropsRedo) {
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    h.press({'.', kUndo, keys::kDown, '.', kRedo, kUndo, kRedo});
    h.edit(3, kCatDogEmu, 1);
    ASSERT_TRUE(h.scriptEnded);
    EXPECT_EQ(rec.fromEnd(2).message, msg(kNothingToRedo));
    EXPECT_EQ(rec.fromEnd(2).list, "CATEMU");
    EXPECT_EQ(rec.fromEnd(1).list, kCatDogEmu);
    EXPECT_EQ(rec.last().list, "CATEMU");
    EXPECT_EQ(rec.last().message, msg("Redone: DOG deleted."));
}

TEST(Undo, PastTheMemoryCapTheOldestStepsGoAndUndoSaysSoAtTheEnd) {
    std::string list;
    for (int i = 0; i < 40; ++i) list += std::string(1, static_cast<char>('A' + i / 26)) + static_cast<char>('A' + i % 26) + "Q";
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    // Room for a few steps only.
    h.ed.st.undo.log.setMemoryCap(600);
    for (int i = 0; i < 30; ++i) h.press({'.'});
    for (int i = 0; i < 31; ++i) h.press({kUndo});
    h.edit(3, list, 1);
    ASSERT_TRUE(h.scriptEnded);
    EXPECT_EQ(rec.last().message, msg(kOldestStepsDropped));
    EXPECT_TRUE(h.ed.st.undo.log.droppedOldest());
    EXPECT_LE(h.ed.st.undo.log.memoryUsed(), 600u);
    // Undo went back as far as the kept steps reach, one word per step.
    size_t kept = 0;
    for (const Shot& s : rec.shots) kept += s.message.rfind("Undone:", 0) == 0 ? 1 : 0;
    ASSERT_GT(kept, 2u);
    ASSERT_LT(kept, 30u);
    EXPECT_EQ(rec.last().list, list.substr((30 - kept) * 3));
}

TEST(Undo, KeepsOverAThousandStepsAndTakesThemAllBack) {
    std::string list;
    for (int i = 0; i < 1300; ++i) {
        list += std::string(1, static_cast<char>('A' + i / 676)) + static_cast<char>('A' + i / 26 % 26) +
                static_cast<char>('A' + i % 26);
    }
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    for (int i = 0; i < 1200; ++i) h.press({'.'});
    for (int i = 0; i < 1201; ++i) h.press({kUndo});
    h.edit(3, list, 1);
    ASSERT_TRUE(h.scriptEnded);
    EXPECT_EQ(rec.shots.at(1200).undoable, 1200u);
    EXPECT_EQ(rec.last().list, list);
    EXPECT_EQ(rec.last().message, msg(kNothingToUndo));
}

TEST(Undo, SelectingAListClearsTheSteps) {
    Session s(3, kCatDogEmu);
    Recorder rec;
    rec.attach(s);
    s.press({'.', keys::kF3});
    s.open(3).press({kUndo});
    s.run();
    ASSERT_TRUE(s.scriptEnded);
    EXPECT_EQ(rec.last().message, msg(kNothingToUndo));
    EXPECT_EQ(rec.last().list, "DOGEMU");
}

TEST(Undo, MessagesOfLongWordsStayWithinTheMessageArea) {
    const std::string a(30, 'A');
    const std::string b(30, 'B');
    EditorHarness h;
    Recorder rec;
    rec.attach(h);
    h.press({'.', kUndo, kRedo});
    h.edit(30, a + b, 1);
    ASSERT_TRUE(h.scriptEnded);
    EXPECT_EQ(rec.fromEnd(1).message, msg("Undone: word deleted."));
    EXPECT_EQ(rec.last().message, msg("Redone: word deleted."));
    EXPECT_EQ(h.row(1, 71, 80), std::string(10, ' ')) << "nothing past column 70";
}

}  // namespace
}  // namespace editor::testing
