#pragma once
// WORDKEEP's state and operations. The state is one struct; the operations
// are plain functions over it, named as the editor's design names them.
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
    retry,      // run the table again from row `retryRow`
    closeList,  // back to the list selection
    search,     // the search screen takes over
};

struct EditorState {
    uint16_t videoSegment = 0;
    uint16_t wordLength = 0;
    int32_t wordCount = 0;
    int32_t topOffset = 0;
    int cursorRow = 1;
    int cursorColumn = 1;
    uint16_t keyCode = 0;
    std::string listFileName;
    std::string saveTarget;
    int saveFailures = 0;
    bool loadFailed = false;
    std::string lastStoreMessage;  // the load's last line on standard output
    std::string openNotice;        // shown in the message area when the list comes on screen
    // The list file as it was loaded or last saved, to tell whether another
    // program has written or replaced it since.
    std::string onDiskPath;        // where that load or save went
    std::string onDiskLinkedPath;  // where its links led then
    wordlist::FileIdentity onDisk;
    bool changeTold = false;       // the user was told; the next save goes ahead
    int saveModeError = 0;         // the last save could not keep the list's mode (errno)

    // Per-key guards, reset at every dispatch.
    PendingAction pendingAction = PendingAction::typeKey;
    bool rowChecked = false;
    bool wordDeleted = false;
    bool wordInserted = false;
    bool endDuplicateBlanked = false;
    bool rowAccepted = false;  // the result of the key's first line-leave check
    std::string rowWord;       // what that check gathered from the row
    int retryRow = 0;

    // The word store: reserved at the first load and kept for the run.
    std::vector<uint8_t> storeBlock;
    bool storeReserved = false;
    // How many records hold each word, in step with every store change.
    WordCounts wordCounts;
    // The steps that undo and redo take back and make again.
    UndoState undo;

    std::array<uint8_t, console::kScreenBytes> helpSaveArea{};

    // The pattern screen's last pattern and its text as typed; kept while the
    // list is open.
    std::optional<wordlist::Pattern> pattern;
    std::string patternText;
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
    // Draw every sweep step as it happens instead of owing the drawing; only
    // tests and benchmarks set it, to hold the owed drawing to it.
    bool eagerSweepDrawing = false;
    OwedDrawing owed;
    // The record search of the duplicate rule while st.wordCounts is switched
    // off; benchmarks and tests put the literal column scan here and hold the
    // rule on the counts to it.
    uint32_t (*findWordFn)(const uint8_t* store, int wordLength, const uint8_t* word, uint32_t start) = wordlist::findWord;
};

// What a run of the editor ends in.
struct RunResult {
    int exitStatus = 0;
    std::string errorReport;  // one line for standard error; empty when none
};

// start-up and list selection
RunResult runWordkeep(Editor& ed);
void showTitleScreen(Editor& ed);
void returnToListSelection(Editor& ed);
extern const char* const kNoticeLine;
// Shown when the list opens while another program holds its lock.
extern const char* const kListInUse;

// word store
bool loadWordList(Editor& ed);  // true when the list was read
// The notices of a load that found a save of the list cut off by a kill.
extern const char* const kSaveFinished;
extern const char* const kSaveNotFinished;
void putWord(Editor& ed, const std::string& word, int rowIndex);
void openGap(Editor& ed, int32_t gapOffset);
void closeGap(Editor& ed, int32_t gapOffset);
inline int32_t storeBytes(const EditorState& st) { return st.wordCount * st.wordLength; }
// The store's bytes from a byte offset (a record's start).
inline const uint8_t* recordAt(const EditorState& st, int32_t offset) { return st.storeBlock.data() + offset; }
// Brings the word counts to records 1..wordCount after wordCount alone has
// changed (the raise to 1 of an empty load, the cut of a save).
void keepCountsInStep(EditorState& st);
// How many records of the list hold `word` (wordLength bytes).
uint32_t recordsHolding(EditorState& st, const uint8_t* word);

// editing screen
void drawEditScreen(Editor& ed, bool clearFirst = true);
void drawTitleBox(Editor& ed);
void drawPage(Editor& ed);
void drawStatusPanel(Editor& ed);
int32_t wordNumber(const EditorState& st);
// The dispatch's wipe of the message area.
void blankMessageArea(Editor& ed);
// A character of the screen as it stands once the owed drawing is done.
uint8_t shownCharacter(const Editor& ed, int row, int column);
// Columns 1..count of a row as shownCharacter gives them (count <= 80).
void shownRow(const Editor& ed, int row, uint8_t* cells, int count);

// the sweep's steps
// Each step, before it is dispatched: from here on its drawing is owed, and
// the screen is drawn and presented if a present is due.
void presentSweepStep(Editor& ed);
// The usual step of the sweep without the dispatch, when it is one (see
// sweep_step.cpp); false: the step is to be dispatched as any.
bool quickSweepStep(Editor& ed);
// Does the owed drawing: before anything else writes to the screen.
void drawOwed(Editor& ed);
// Does it and owes no more: the sweep is over, a key is waited for.
void stopOwingDrawing(Editor& ed);

// row arithmetic
int32_t recordOfRow(const EditorState& st, int row);
bool holdsLastWord(const EditorState& st, int row);
bool liesPastLastWord(const EditorState& st, int row);
int rowOfLastWord(const EditorState& st);
void placeCursor(Editor& ed, int row, int column);
inline void placeCursor(Editor& ed) { placeCursor(ed, ed.st.cursorRow, ed.st.cursorColumn); }
inline int editRow(const Editor& ed) { return ed.io.console.row(); }
void writeMessage(Editor& ed, const std::string& text, bool lineEnd = true);

// key loop and cursor movement
enum class EditEnd { closeList };
void editList(Editor& ed);
Flow dispatchKey(Editor& ed);
Flow wrapColumn(Editor& ed);
Flow moveRowUp(Editor& ed);
Flow moveRowDown(Editor& ed);
Flow finishKey(Editor& ed);
Flow downHandler(Editor& ed);
Flow pageUpHandler(Editor& ed);
Flow pageDownHandler(Editor& ed);
Flow bottomRowHandler(Editor& ed);
Flow endOfListHandler(Editor& ed);
void clampLastPage(Editor& ed);
// Moves a page that reaches past the end of the list so the last word is on
// row 25, or to the start when the whole list fits.
void showEndOfListOnPage(Editor& ed);

// word entry and line-leave rules
bool typeCharacter(Editor& ed);
void deleteLetter(Editor& ed);
void blankRow(Editor& ed);
void insertWord(Editor& ed);
void deleteWord(Editor& ed);
Flow shiftDelHandler(Editor& ed);
bool leaveRow(Editor& ed);  // true: accepted
bool allAcceptedCharacters(const uint8_t* cells, int count);
bool inBlankDropKeys(uint16_t code);
bool inBackwardKeys(uint16_t code);
extern const char* const kIncompleteWord;
extern const char* const kDuplicateDeleted;
extern const char* const kLimitReached;

// saving
void saveWordList(Editor& ed);
void writeListFile(Editor& ed);
Flow saveQuestion(Editor& ed);
// At F3 and F4: when the list on disk is no longer the one loaded or last
// saved, and the user has not been told, says so and gives true: the key
// saves nothing; pressed again, it saves.
bool holdSaveOfChangedList(Editor& ed);
void askSaveQuestion(Editor& ed);

// undo and redo; the store's change functions and the save's cut record
// each change before (put, remove, cut) or after (insert) they make it
void undoNotePut(Editor& ed, int32_t offset, const uint8_t* word);
void undoNoteInsert(Editor& ed, int32_t gapOffset);
void undoNoteRemove(Editor& ed, int32_t gapOffset);
void undoNoteCut(Editor& ed, int32_t newCount);
void undoListOpened(Editor& ed);
void undoBeforeKeyRead(Editor& ed);
Flow undoKey(Editor& ed);
Flow redoKey(Editor& ed);
extern const char* const kNothingToUndo;
extern const char* const kNothingToRedo;
extern const char* const kOldestStepsDropped;
extern const char* const kTypingTakenBack;

// help
void showHelp(Editor& ed);
void swapScreen(Editor& ed);

// search and pattern screens
// Clears the screen for one typed line: banner, the title on row 9 from
// titleColumn, the escape line on row 25, the cursor at row 11.
void drawDialogScreen(Editor& ed, int titleColumn, const std::string& title);
void searchDialog(Editor& ed);
// pattern screen (Shift-F9) and the steps to the next and previous fitting word
Flow patternKey(Editor& ed);
Flow nextFittingKey(Editor& ed);
Flow previousFittingKey(Editor& ed);
// A typed search line in the stored form, or false when it has a character
// that no word may hold.
bool foldSearchLine(const std::string& line, std::string& folded);

}  // namespace editor
