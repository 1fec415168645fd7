#pragma once
// WORDKEEP's state: one Editor per run, holding the machine it draws on and
// the EditorState of the open list in named parts. The operations are plain
// functions over it, declared by area in the header beside each .cpp file
// (startup.h, word_store.h, edit_screen.h, key_loop.h, ...).
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/io.h"
#include "wordlist/file_identity.h"
#include "wordlist/find_word.h"
#include "editor/undo_state.h"
#include "editor/word_counts.h"
#include "wordlist/limits.h"
#include "wordlist/pattern.h"

namespace editor {

using wordlist::kLoadLimit;
using wordlist::kStoreBlockBytes;
using wordlist::kStoreLimit;
constexpr int kPageRows = 25;

enum class PendingAction { typeKey, moveOnly, deleteLetter };

// How a handler of the dispatch table ends.
enum class Flow {
    next,       // (inside a handler) go on with the handler's next step
    status,     // the key loop goes on at the status panel
    abandon,    // the line-leave check refused: read the next key
    again,      // dispatch the current keyCode again without reading a key
    retry,      // run the table again from row `retryRow` (see retryFrom)
    closeList,  // back to the list selection
    search,     // the search screen takes over
};

// The open list's file: its name, where the next save goes, what the load
// reported, and the file as it was loaded or last saved, to tell whether
// another program has written or replaced it since.
struct ListFile {
    std::string listFileName;
    std::string saveTarget;
    int saveFailures = 0;
    bool loadFailed = false;
    std::string lastStoreMessage;  // the load's last line on standard output
    std::string openNotice;        // shown in the message area when the list comes on screen
    std::string onDiskPath;        // where that load or save went
    std::string onDiskLinkedPath;  // where its links led then
    wordlist::FileIdentity onDisk;
    bool changeTold = false;       // the user was told; the next save goes ahead
    off_t sizeAtLoad = 0;          // the file's size when loaded (or the bytes last saved)
    bool cutTold = false;          // told that the save cuts the list; the next save cuts
    // A file shorter than one record holds a piece that is no word: the
    // only record as it was loaded from such a file, never written back
    // while the record still holds it; "" for any other file.
    bool openedShort = false;      // so before the blanks the list selection added
    std::string pieceRecord;
    int saveModeError = 0;         // the last save could not keep the list's mode (errno)
    int saveNoSideCopy = 0;        // the last attempt left a linked list as it was: no side copy (errno)
};

// What one key's handling has done so far, reset at every dispatch: the
// line-leave check runs at most once a key, and a word is inserted or
// deleted at most once.
struct KeyGuards {
    PendingAction pendingAction = PendingAction::typeKey;
    bool rowChecked = false;
    bool wordDeleted = false;
    bool wordInserted = false;
    bool endDuplicateBlanked = false;
    bool rowAccepted = false;  // the result of the key's first line-leave check
    std::string rowWord;       // what that check gathered from the row
    int retryRow = 0;          // for Flow::retry: the index of the table row to run from
};

// The word store: reserved at the first load and kept for the run, and how
// many records hold each word, in step with every store change.
struct WordStore {
    std::vector<uint8_t> block;
    bool reserved = false;
    WordCounts counts;
};

// The pattern screen's last pattern and its text as typed; kept while the
// list is open.
struct PatternSearch {
    std::optional<wordlist::Pattern> compiled;
    std::string text;
};

struct EditorState {
    // The open list's shape and where the cursor stands in it; nearly every
    // function reads these.
    uint16_t wordLength = 0;
    int32_t wordCount = 0;
    int32_t topOffset = 0;
    int cursorRow = 1;
    int cursorColumn = 1;
    uint16_t keyCode = 0;

    ListFile file;
    KeyGuards guards;
    WordStore store;
    // The steps that undo and redo take back and make again.
    UndoState undo;
    // The editing screen while the help page stands in its place.
    std::array<uint8_t, console::kScreenBytes> helpSaveArea{};
    PatternSearch pattern;
};

// Drawing that the duplicate sweep owes the screen. Each step of the sweep
// changes the page, the status panel and the message area, but the screen
// is only looked at when it is presented or a key is waited for; so during
// the sweep's steps these three are noted here and drawn once, just before
// that, into exactly the cells the steps would have left.
struct OwedDrawing {
    bool deferring = false;     // inside the sweep's steps
    bool page = false;          // the page as drawPage would draw it now
    bool messageBlank = false;  // 39 blanks over the message area
    uint8_t messageAttribute = 0;
    bool panel = false;
    uint8_t panelAttribute = 0;
    // A run of sweep steps asked the clock and was told a present is due:
    // the present follows the run without asking again.
    bool clockSaidDue = false;
    // Per panel line, the largest magnitude printed since the panel was last
    // drawn: a shorter number leaves the blanks after a longer one.
    std::array<unsigned long long, 3> widestNumber{};
};

struct Editor {
    explicit Editor(console::Io& machine);
    console::Io& io;
    EditorState st;
    // Free clusters of the current drive; replaceable by tests.
    std::function<uint16_t()> freeClusters;
    // Called while no key is read (the sweep) so the screen keeps up.
    std::function<void()> presentWhileWorking;
    // A list number from the command line: the first list prompt takes it
    // as if it had been typed there. Empty: the prompt asks.
    std::string listFromCommandLine;
    // Asked at each sweep step before presentWhileWorking, when set: false
    // skips that step's call, so the owed drawing is only done for a present.
    std::function<bool()> presentDue;
    // Set when presentDue only reads a clock and looks at nothing else: the
    // sweep may then take its steps in runs, ask once a run, and go on with
    // the next run while no present is due, which keeps it as fast on a
    // terminal as headless.
    bool presentDueByClock = false;
    // Draw every sweep step as it happens instead of owing the drawing; only
    // tests and benchmarks set it, to hold the owed drawing to it.
    bool eagerSweepDrawing = false;
    OwedDrawing owed;
    // The record search of the duplicate rule while st.store.counts is switched
    // off; benchmarks and tests put the literal column scan here and hold the
    // rule on the counts to it.
    uint32_t (*findWordFn)(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) = wordlist::findWord;
};

}  // namespace editor
