// Key scripts into the editor over a small list: whatever is typed, the
// editor keeps its list whole. At every key wait, and once more when the
// script is used up: an open list has at least one word and stays within the
// store's limit, and while the editing screen is up the page starts on a
// record and the cursor stands on a row that holds a word.
//
// Input: two header bytes, the list's bytes, then the key script.
//   byte 0: word length 2 to 30 (bit 7: a list just under the size limit,
//           16 to 30 letters, so the limit's refusals are reached; its
//           script has no sweep)
//   byte 1: the number of words of a small list, 1 to 40 (of a full list:
//           0 to 3 words short of the limit)
//   then, for a small list, one byte per letter: mostly A to D and blanks,
//   so words repeat, and bytes from 0xE0 up as they are
//   then two bytes per key: below 0xC0 the first byte picks a key the
//   editor acts on; up to 0xEF the second byte is a typed character; above,
//   the second byte is the scan code of a key without a character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/key_codes.h"
#include "editor_run.h"
#include "editor/edit_screen.h"
#include "editor/word_store.h"

namespace {

namespace keys = console::keys;

const std::vector<uint16_t> kKeys = {
    keys::kShiftF10, keys::kF9,    keys::kRight,    keys::kSpace, keys::kTab,     keys::kLeft,  keys::kShiftTab,
    keys::kEnter,    keys::kDown,  keys::kUp,       keys::kF1,    keys::kEsc,     keys::kF3,    keys::kF4,
    '0',             '.',          keys::kBackspace, '4',         '6',            '8',          keys::kDel,
    keys::kHome,     '7',          keys::kCtrlHome, keys::kCtrlEnd, keys::kPgUp,  '9',          keys::kEnd,
    '1',             '2',          keys::kPgDn,     '3',          '5',            keys::kF2,    keys::kIns,
    'Y',             'y',          'N',             'n',          'A',            'B',          'C',
    'D',             'a',          'b',            0x80,          0x87,           0xA5,         '-'};

uint8_t listByte(uint8_t raw) {
    static const char kLetters[] = "ABCD ";
    return raw >= 0xE0 ? raw : static_cast<uint8_t>(kLetters[raw % 5]);
}

// A list that fills the store to within a few words of the limit. Its
// words are pseudo-random, so they differ from the first letter on and a
// duplicate search over them stays fast; the fuzzer's own words come from
// the keys.
std::string fullList(int wordLength, int spare) {
    const int count = wordlist::kStoreLimit / wordLength - spare;
    std::string all(static_cast<size_t>(count * wordLength), 'A');
    uint32_t state = 2463534242u;
    for (char& letter : all) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        letter = static_cast<char>('A' + state % 26);
    }
    return all;
}

uint16_t scriptKey(uint8_t first, uint8_t second) {
    if (first < 0xC0) return kKeys[first % kKeys.size()];
    if (first < 0xF0) return second == 0 ? uint16_t{'A'} : second;
    return second == 0 ? keys::kF2 : static_cast<uint16_t>(second << 8);
}

// The editing screen is up (not help, search or the list prompt): its title
// box stands at the top right.
bool editingScreenShown(const console::TextScreen& screen) {
    return screen.character(3, 56) == 201 && screen.character(4, 56) == 186 && screen.character(6, 56) == 200;
}

// The list holds while it is open, whatever screen is up; the page and the
// cursor matter while the editing screen shows them. A closed list's page
// and cursor are left as they were until the next list is chosen.
void checkInvariants(const editor::Editor& ed) {
    const editor::EditorState& st = ed.st;
    if (!st.store.reserved) return;  // no list has been opened yet
    fuzzing::check(st.wordLength >= 2 && st.wordLength <= 30, "word length out of range");
    fuzzing::check(st.wordCount >= 1, "a list without a word");
    fuzzing::check(editor::storeBytes(st) <= wordlist::kStoreLimit, "the list grew past the limit");
    if (!editingScreenShown(ed.io.screen)) return;
    fuzzing::check(st.topOffset >= 0 && st.topOffset % st.wordLength == 0, "the page starts inside a record");
    fuzzing::check(st.topOffset < editor::storeBytes(st), "the page starts past the last word");
    fuzzing::check(st.cursorRow >= 1 && st.cursorRow <= editor::kPageRows, "cursor row off the page");
    fuzzing::check(st.cursorColumn >= 1 && st.cursorColumn <= st.wordLength, "cursor column outside the word");
    fuzzing::check(editor::recordOfRow(st, st.cursorRow) <= st.wordCount, "the cursor row holds no word");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const fuzzing::ScratchDirectory& dir = fuzzing::editorScratch("fuzz_editor_keys");
    fuzzing::ByteReader in(data, size);
    const uint8_t lengthByte = in.next();
    const uint8_t countByte = in.next();
    const bool full = (lengthByte & 0x80) != 0;
    const int wordLength = full ? 16 + (lengthByte & 0x7F) % 15 : 2 + lengthByte % 29;
    std::string list;
    if (full) {
        list = fullList(wordLength, countByte % 4);
    } else {
        const size_t bytes = static_cast<size_t>((1 + countByte % 40) * wordLength);
        while (list.size() < bytes) list.push_back(static_cast<char>(listByte(in.next())));
    }
    fuzzing::writeFile(dir.path() / (std::to_string(wordLength) + "LETTER.LST"),
                       reinterpret_cast<const uint8_t*>(list.data()), list.size());
    {
        fuzzing::EditorRun run;
        run.keys.addText(std::to_string(wordLength) + "\r");
        // A sweep of a full list takes seconds under the sanitizers (every
        // step searches the whole list); a script of them would only time
        // out, so a full list gets the end-of-list key instead.
        while (in.left() >= 2) {
            const uint8_t first = in.next();
            const uint8_t second = in.next();
            uint16_t key = scriptKey(first, second);
            if (full && key == keys::kShiftF10) key = keys::kCtrlEnd;
            run.keys.add({key});
        }
        run.io.keyboard.setBeforeWait([&run] { checkInvariants(run.ed); });
        run.run();
        checkInvariants(run.ed);
    }
    dir.empty({fuzzing::kDriveA});
    return 0;
}
