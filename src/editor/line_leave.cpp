// The line-leave check: the row the cursor is leaving is read back from the
// screen, and a complete word is stored, a blank one dropped where the key
// allows it, an incomplete one refused, and a duplicate deleted.
#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "console/key_codes.h"
#include "editor/line_leave.h"
#include "editor/edit_screen.h"
#include "editor/word_entry.h"
#include "editor/word_store.h"
#include "wordlist/find_word.h"
#include "wordlist/characters.h"

namespace editor {

const char* const kIncompleteWord = "Incomplete word.         ";
const char* const kDuplicateDeleted = "Duplicate word deleted.  ";

namespace {

namespace k = console::keys;

bool contains(std::initializer_list<uint16_t> set, uint16_t code) {
    return std::find(set.begin(), set.end(), code) != set.end();
}

// Whether a record of the list other than the row's own holds the row's
// word. With the word counts that is their count less the own record when it
// holds the word; without, two searches: from the end of the list, and when
// that meets the own record first, from the record before it.
bool anotherRecordHolds(Editor& ed, int32_t ownRecord) {
    EditorState& st = ed.st;
    const auto* word = reinterpret_cast<const uint8_t*>(st.guards.rowWord.data());
    if (st.store.counts.enabled()) {
        uint32_t holders = recordsHolding(st, word);
        const bool ownHolds =
            ownRecord <= st.wordCount &&
            std::memcmp(st.store.block.data() + (ownRecord - 1) * st.wordLength, word, st.wordLength) == 0;
        return holders > (ownHolds ? 1u : 0u);
    }
    return searchOtherRecord(ed, word, ownRecord);
}

bool duplicateRule(Editor& ed, int row) {
    EditorState& st = ed.st;
    const int32_t ownRecord = recordOfRow(st, row);
    if (!anotherRecordHolds(ed, ownRecord)) {
        putWord(ed, st.guards.rowWord, row - 1);
        return true;
    }
    writeMessage(ed, kDuplicateDeleted);
    placeCursor(ed, row, 1);
    if (holdsLastWord(st, row)) {
        st.cursorColumn = 1;
        blankRow(ed);
        if (st.keyCode == k::kBackspace) st.cursorColumn = st.wordLength;
        if (!inBackwardKeys(st.keyCode)) {
            st.guards.endDuplicateBlanked = true;
            return true;
        }
    }
    deleteWord(ed);
    if (!inBackwardKeys(st.keyCode) && st.keyCode != '0' && st.keyCode != k::kSweep) {
        st.cursorRow -= 1;
        if (st.cursorRow == 0) {
            st.cursorRow = 1;
            st.topOffset = std::max(0, st.topOffset - st.wordLength);
            drawPage(ed);
        }
    }
    return true;
}

bool checkRow(Editor& ed) {
    EditorState& st = ed.st;
    const int row = editRow(ed);
    // The row as one copy, and a whole word of accepted characters (the
    // case at nearly every step of a sweep) taken in one go.
    uint8_t cells[console::kColumns];
    const int length = std::min<int>(st.wordLength, console::kColumns);
    shownRow(ed, row, cells, length);
    if (length == st.wordLength && allAcceptedCharacters(cells, length)) {
        st.guards.rowWord.assign(reinterpret_cast<const char*>(cells), static_cast<size_t>(length));
        return duplicateRule(ed, row);
    }
    st.guards.rowWord.clear();
    bool complete = true;
    for (int c = 1; c <= st.wordLength; ++c) {
        uint8_t ch = c <= length ? cells[c - 1] : shownCharacter(ed, row, c);
        if (wordlist::isAcceptedCharacter(ch)) {
            st.guards.rowWord.push_back(static_cast<char>(ch));
        } else {
            complete = false;
            if (!st.guards.rowWord.empty()) {
                st.cursorColumn = c;
                break;
            }
        }
    }
    if (complete) return duplicateRule(ed, row);
    if (st.guards.rowWord.empty() && holdsLastWord(st, row) && inBlankDropKeys(st.keyCode)) {
        deleteWord(ed);
        return true;
    }
    if (st.guards.rowWord.empty() && !holdsLastWord(st, row) && st.keyCode != '0') {
        deleteWord(ed);
        if (holdsLastWord(st, row) && (st.keyCode == k::kDown || st.keyCode == k::kRight)) {
            st.cursorRow = row;
            return false;
        }
        return true;
    }
    st.cursorRow = row;
    writeMessage(ed, kIncompleteWord);
    placeCursor(ed);
    return false;
}

}  // namespace

bool searchOtherRecord(const Editor& ed, const uint8_t* word, int32_t ownRecord) {
    const EditorState& st = ed.st;
    const uint8_t* store = st.store.block.data();
    uint32_t found = ed.findWordFn(store, st.wordLength, word, static_cast<uint32_t>(st.wordCount));
    if (found == static_cast<uint32_t>(ownRecord)) {
        found = ownRecord == 1 ? 0 : ed.findWordFn(store, st.wordLength, word, static_cast<uint32_t>(ownRecord - 1));
    }
    return found != 0;
}

bool inBlankDropKeys(uint16_t code) {
    return contains({k::kF3, k::kF4, k::kBackspace, k::kUp, k::kLeft, k::kShiftTab, k::kHome, k::kCtrlHome,
                     k::kF9, k::kEnd, '1', '8', k::kCtrlEnd, k::kSweep, k::kPgDn, '3', k::kPgUp, '9'},
                    code);
}

bool inBackwardKeys(uint16_t code) {
    return contains({k::kCtrlHome, '8', k::kUp, k::kLeft, k::kBackspace, k::kShiftTab, k::kF4, k::kPgUp, '9',
                     k::kHome, '7'},
                    code);
}

bool leaveRow(Editor& ed) {
    EditorState& st = ed.st;
    if (st.guards.rowChecked) return st.guards.rowAccepted;
    st.guards.rowChecked = true;
    st.guards.rowAccepted = checkRow(ed);
    return st.guards.rowAccepted;
}

}  // namespace editor
