// Saving the list: the row under the cursor is checked first, an over-long
// list is cut to the limit, and a failed write asks for a disk in drive A
// and tries there until it succeeds.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "console/key_codes.h"
#include "console/signals.h"
#include "console/symbols.h"
#include "editor/save.h"
#include "editor/edit_screen.h"
#include "editor/help.h"
#include "editor/line_leave.h"
#include "editor/undo_keys.h"
#include "editor/word_entry.h"
#include "editor/word_store.h"
#include "editor/emergency_save.h"
#include "editor/list_cut.h"
#include "platform/dos_error.h"
#include "platform/drives.h"
#include "wordlist/file_identity.h"
#include "wordlist/list_file.h"
#include "wordlist/safe_save.h"

namespace editor {
namespace {

constexpr const char* kChangedF3 = "Changed on disk! F3 again saves.";
constexpr const char* kChangedF4 = "Changed on disk! F4 again saves.";
constexpr const char* kChangedY = "Changed on disk! Y again saves.";
constexpr const char* kSaveQuestion = "Save changes (Yes / No)? ";

// After a cut the page and the cursor come back within the list, as the
// end-of-list key would place them.
void bringCursorWithinList(Editor& ed) {
    EditorState& st = ed.st;
    if (st.topOffset / st.wordLength < st.wordCount && !liesPastLastWord(st, st.cursorRow)) return;
    st.cursorRow = st.wordCount < kPageRows ? st.wordCount : kPageRows;
    st.topOffset = std::max(0, (st.wordCount - kPageRows) * st.wordLength);
    drawPage(ed);
    placeCursor(ed);
}

// A linked list that is not saved for want of a side copy was never
// refused: what stood in the way is named instead of a disk error.
const char* failureMessage(const EditorState& st) {
    if (st.file.saveNoSideCopy == 0) return "Disk write error!        ";
    return st.file.saveNoSideCopy == EEXIST ? "Linked; side copy in way!" : "Linked; no side copy!    ";
}

void askForDriveA(Editor& ed, const std::array<uint8_t, console::kScreenBytes>& standing) {
    console::Console& con = ed.io.console;
    EditorState& st = ed.st;
    con.bell();
    writeMessage(ed, failureMessage(st), false);
    con.locate(13, 20);
    con.print("Place disk in drive A, press ENTER" + console::kEnterSymbol);
    st.file.saveTarget = "A:\\" + st.file.listFileName;
    con.lineInput();
    con.locate(13, 20);
    con.print(std::string(37, ' '));
    // The failed attempt's messages stand in word columns, and on row 25
    // their line end scrolled the screen: the edit screen comes back as it
    // stood, and the page is drawn again so no row is read back with a
    // message in it.
    ed.io.screen.bytes = standing;
    drawPage(ed);
}

bool keepCutBesideTarget(Editor& ed, CutWords& cut) {
    EditorState& st = ed.st;
    if (st.file.saveTarget.size() > 2 && st.file.saveTarget[1] == ':') platform::prepareDrive(st.file.saveTarget[0]);
    std::string written;
    if (keepCut(cut, platform::hostPath(st.file.saveTarget), written)) return true;
    st.file.saveFailures += 1;
    return false;
}

}  // namespace

void wordsF4WouldSave(const Editor& ed, const uint8_t* row, WordsToSave& words) {
    const EditorState& st = ed.st;
    const size_t length = st.wordLength;
    const uint8_t* store = st.store.block.data();
    const size_t all = static_cast<size_t>(st.wordCount) * length;
    words.pieceCount = 0;
    words.records = st.wordCount;
    auto add = [&](const uint8_t* bytes, size_t size) { words.pieces[words.pieceCount++] = {bytes, size}; };
    const int32_t record = recordOfRow(st, st.cursorRow);
    const bool rowOfTheList = row != nullptr && st.cursorRow >= 1 && st.cursorRow <= kPageRows && record >= 1 &&
                              record <= st.wordCount;
    // A file shorter than one record: its piece, while the only record
    // still holds it, is written as a blank record.
    static constexpr auto kBlankRecord = [] {
        std::array<uint8_t, wordlist::kMaxWordLength> blanks{};
        blanks.fill(' ');
        return blanks;
    }();
    auto addStoreAsIs = [&] {
        if (onlyRecordIsPiece(st)) {
            add(kBlankRecord.data(), length);
        } else {
            add(store, all);
        }
    };
    if (!rowOfTheList) {
        addStoreAsIs();
    } else {
        const size_t at = static_cast<size_t>(record - 1) * length;
        std::copy(row, row + length, words.word);
        if (allAcceptedCharacters(words.word, static_cast<int>(length)) &&
            !searchOtherRecord(ed, words.word, record)) {
            if (isPiece(st, words.word)) {
                add(kBlankRecord.data(), length);
            } else {
                add(store, at);
                add(words.word, length);
                add(store + at + length, all - at - length);
            }
        } else if (st.wordCount > 1) {
            add(store, at);
            add(store + at + length, all - at - length);
            words.records = st.wordCount - 1;
        } else {
            // The only record stays when dropped: the count goes back to 1
            // and nothing has moved.
            addStoreAsIs();
        }
    }
    // The cut to the limit: the pieces end where the kept records end.
    const int32_t limit = kStoreLimit / st.wordLength;
    if (words.records > limit) words.records = limit;
    size_t budget = static_cast<size_t>(words.records) * length;
    for (int i = 0; i < words.pieceCount; ++i) {
        words.pieces[i].size = std::min(words.pieces[i].size, budget);
        budget -= words.pieces[i].size;
    }
}

void writeListFile(Editor& ed) {
    EditorState& st = ed.st;
    const std::string path = platform::hostPath(st.file.saveTarget);
    if (st.file.saveTarget.size() > 2 && st.file.saveTarget[1] == ':') platform::prepareDrive(st.file.saveTarget[0]);
    const auto bytes = static_cast<uint16_t>(storeBytes(st));
    wordlist::SaveOutcome outcome;
    wordlist::SaveOptions options;
    // Never through a link that has taken the list's place since it was
    // read: into the list's own name instead.
    if (path == st.file.onDiskPath) options.linksLedTo = st.file.onDiskLinkedPath;
    {
        // A hangup or kill that arrives now waits until the file is down.
        console::SignalHold hold;
        // The cursor row is settled: the words are one piece.
        WordsToSave words;
        wordsF4WouldSave(ed, nullptr, words);
        outcome = wordlist::replaceFile(path, words.pieces[0].bytes, words.pieces[0].size, options);
    }
    st.file.saveModeError = outcome.modeError;
    st.file.saveNoSideCopy = outcome.noSideCopy ? (outcome.error != 0 ? outcome.error : EIO) : 0;
    if (outcome.ok()) {
        st.file.onDiskPath = path;
        st.file.onDiskLinkedPath = wordlist::linkedPath(path);
        st.file.onDisk = wordlist::identifyFile(path);
        st.file.changeTold = false;
        st.file.sizeAtLoad = bytes;
        st.file.cutTold = false;
    }
    if (outcome.noSideCopy) {
        // The list is there and could be written; its other names and the
        // side copy's place are what stopped the save.
        std::string zeroTerminated = st.file.saveTarget + '\0';
        ed.io.console.writeStandardOutput(zeroTerminated.substr(0, 12) +
                                          " not saved: other hard links, no side copy beside it (" +
                                          wordlist::describeError(st.file.saveNoSideCopy) + ")\n\r");
        st.file.saveFailures += 1;
        return;
    }
    if (outcome.createError != 0) {
        std::string zeroTerminated = st.file.saveTarget + '\0';
        std::string message = zeroTerminated.substr(0, 12);
        switch (outcome.createError) {
            case platform::kDosTooManyOpenFiles: message += " too many open files\n\r"; break;
            case platform::kDosAccessDenied: message += " disk access problem\n\r"; break;
            default: message += " not found\n\r"; break;
        }
        ed.io.console.writeStandardOutput(message);
        st.file.saveFailures += 1;
        return;
    }
    if (outcome.writeFailed) st.file.saveFailures += 1;
}

void saveWordList(Editor& ed) {
    EditorState& st = ed.st;
    if (!leaveRow(ed)) deleteWord(ed);
    if (st.guards.endDuplicateBlanked) return;
    // From here the store holds every word: a kill at the drive-A prompt
    // keeps them as they are.
    RowSettledScope settled;
    // What the cut drops goes beside the list first, wherever the list goes.
    CutWords cut;
    if (saveWouldCut(st)) cut = takeCut(st);
    WordsToSave words;
    wordsF4WouldSave(ed, nullptr, words);
    if (st.wordCount > words.records) {
        undoNoteCut(ed, words.records);
        st.wordCount = words.records;
        keepCountsInStep(st);
        writeMessage(ed, "Exceeds 64K limit.       ");
        placeCursor(ed);
        bringCursorWithinList(ed);
    }
    const std::array<uint8_t, console::kScreenBytes> standing = ed.io.screen.bytes;
    for (;;) {
        st.file.saveFailures = 0;
        // A cut that cannot be kept there fails the save there, as a
        // failed write does.
        if (keepCutBesideTarget(ed, cut)) writeListFile(ed);
        if (st.file.saveFailures == 0) break;
        askForDriveA(ed, standing);
    }
    // A list that could not keep its mode is readable by its owner alone.
    writeMessage(ed, st.file.listFileName + (st.file.saveModeError ? " saved, but mode 0600!   " : " saved.                  "),
                 false);
}

namespace {

// Whether the list at path is no longer the file last read or written. A
// stat that fails because nothing is there (any more) is a change; one that
// fails for another reason (no access, an I/O error, no memory) cannot tell,
// and the save goes on to show its own outcome rather than a change that
// nobody made.
bool changedOnDisk(const EditorState& st, const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return !(wordlist::identityOf(status) == st.file.onDisk);
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return st.file.onDisk.exists;
    return false;
}

}  // namespace

bool holdSaveOfChangedList(Editor& ed) {
    EditorState& st = ed.st;
    const std::string path = platform::hostPath(st.file.saveTarget);
    // A first save to a new place (drive A) has nothing to compare with.
    if (st.file.changeTold || path != st.file.onDiskPath || !changedOnDisk(st, path)) return false;
    st.file.changeTold = true;
    writeMessage(ed, st.keyCode == console::keys::kF3 ? kChangedF3 : st.keyCode == console::keys::kF4 ? kChangedF4 : kChangedY,
                 false);
    return true;
}

namespace {

// The question's Y finds the list changed on disk: said in the question's
// colour, and the question waits for its answer again.
bool holdSaveOfChangedListAtQuestion(Editor& ed) {
    const uint16_t key = ed.st.keyCode;
    ed.st.keyCode = 'Y';
    ed.io.console.setColour(10, 0);
    const bool held = holdSaveOfChangedList(ed) || holdSaveThatCuts(ed);
    ed.io.console.setColour(2, 0);
    ed.st.keyCode = key;
    if (held) placeCursor(ed);
    return held;
}

}  // namespace

void askSaveQuestion(Editor& ed) {
    console::Console& con = ed.io.console;
    con.locate(1, 32);
    con.setColour(10, 0);
    con.print(kSaveQuestion);
    con.setColour(2, 0);
    placeCursor(ed);
}

Flow saveQuestion(Editor& ed) {
    EditorState& st = ed.st;
    for (;;) {
        uint16_t key = ed.io.keyboard.waitKey();
        ed.io.keyboard.flushTypeAhead();
        if (key == 'N' || key == 'n') return Flow::closeList;
        if (key != 'Y' && key != 'y') {
            st.keyCode = key;
            if (key == console::keys::kF1) {
                showHelp(ed);
                placeCursor(ed);
                continue;
            }
            if (key != console::keys::kEnter) {
                askSaveQuestion(ed);
                continue;
            }
        }
        if (holdSaveOfChangedListAtQuestion(ed)) continue;
        for (;;) {
            saveWordList(ed);
            if (!st.guards.endDuplicateBlanked) break;
            st.guards.endDuplicateBlanked = false;
            st.guards.wordDeleted = false;
            st.guards.rowChecked = false;
        }
        return Flow::closeList;
    }
}

}  // namespace editor
