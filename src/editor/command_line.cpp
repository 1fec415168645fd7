/*
 * Turns wordkeep's arguments into one CommandLine that says whether to edit, show the help or
 * version, or report a usage error, and holds the texts for those answers. The shared option
 * scanner runs first and splits options from operands. Its problem outranks a request for help or
 * version, and such a request outranks any check of the operands. Nothing is printed here and the
 * program is not ended; the caller acts on the result.
 */
#include "editor/command_line.h"

#include <cctype>

#include "gridfill_version.h"
#include "platform/option_scanner.h"
#include "wordlist/limits.h"

namespace editor {

// The help text opens with this same line, so a change here must be made there too.
const char* const kWordkeepUsage = "Usage: wordkeep [OPTION]... [LIST]\n";

// The version macros are joined to the text at compile time, so both must stay string literals.
const char* const kWordkeepVersion =
    "wordkeep (GRIDFILL word-list tools) " GRIDFILL_VERSION "\n"
    "The GRIDFILL word list editor, WORD LIST EDITOR Ver. " GRIDFILL_VERSION_SHORT ".\n";

// The range 2 to 30 is written out here and in the message for a bad operand, while isListNumber
// asks wordlist::isListLength. A new range has to reach all of them.
const char* const kWordkeepHelp =
    "Usage: wordkeep [OPTION]... [LIST]\n"
    "Edit the GRIDFILL word lists 2LETTER.LST to 30LETTER.LST of the current\n"
    "directory in a terminal of at least 80x25.\n"
    "\n"
    "LIST is a list number as typed at the list prompt (5, 05, 12; 2 to 30): after\n"
    "the title screen that list opens at once; closing it returns to the prompt.\n"
    "\n"
    "Options:\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Keys (as the help page names them; in brackets tmux's name where it differs):\n"
    "  F1                       help page; any key returns\n"
    "  F3, F4                   save and close the list; save and go on\n"
    "  ESC (Escape)             \"Save changes (Yes / No)?\": Y or ENTER saves, N not\n"
    "  F9                       search for a word (ENTER alone returns)\n"
    "  Shift-F9 (S-F9)          pattern search\n"
    "  Shift-F10 (S-F10)        sweep the list for duplicate words\n"
    "  Ctrl-N, Ctrl-P (C-n, C-p)  next, previous word that fits the pattern\n"
    "  Alt-U or Alt-Backspace (M-u, M-BSpace; ESC then u)  undo\n"
    "  Alt-E (M-e; ESC then e)  redo\n"
    "  arrows, Space            move; off the page the page scrolls by one word\n"
    "  Tab, Shift-Tab (BTab)    5 columns right, left\n"
    "  ENTER                    column 1 of the next row (a new word after the last)\n"
    "  Shift-Up, Shift-Down (S-Up, S-Down)      top, bottom row of the page\n"
    "  Shift-Left, Shift-Right (S-Left, S-Right)  first, last letter of the word\n"
    "  Home, End                upper left, lower left of the page\n"
    "  Ctrl-Home, Ctrl-End (C-Home, C-End)  start of the list; end of the list\n"
    "  PgUp, PgDn (PPage, NPage)  a page back, a page on\n"
    "  Del (DC), Backspace (BSpace)  delete a letter; back and delete\n"
    "  Shift-Ins (S-IC), Shift-Del (S-DC)  insert a blank word; delete the word\n"
    "  0 . 1 2 3 4 6 7 8 9      the keypad's Shift commands: insert, delete word,\n"
    "                           End, bottom, PgDn, first, last, Home, top, PgUp\n"
    "\n"
    "Environment:\n"
    "  TERM                     the terminal type, known to terminfo\n"
    "  NO_COLOR                 set and not empty: draw without colour\n"
    "  ESCDELAY                 milliseconds a lone ESC waits for the rest of a key\n"
    "                           sequence (default 25); raise it on a slow link\n"
    "  GRIDFILL_DRIVE_A ... GRIDFILL_DRIVE_Z  the directory of a drive letter\n"
    "  XDG_DATA_HOME            where the default drive directories are made\n"
    "                           (default ~/.local/share/gridfill/drive_x)\n"
    "  XDG_STATE_HOME           where an emergency save goes when the list's\n"
    "                           directory takes no new file (~/.local/state)\n"
    "\n"
    "Exit status: 0 when left from the list prompt or the start-up warning,\n"
    "1 on an error (no terminal, an unusable TERM, a list file that cannot be\n"
    "made), 2 on a wrong command line, 128+N when ended by signal N.\n"
    "\n"
    "Full documentation: man wordkeep\n";

namespace {

// One or two digits with a value of 2 to 30: what the list prompt opens.
// Anything else would be refused there or open another file than meant
// (123 opens 12LETTER.LST at the prompt), so the command line refuses it.
bool isListNumber(const std::string& text) {
    // Checking the length first keeps stoi from throwing on an empty text or a number too large
    // for int. It also refuses "005", although its value is 5.
    if (text.empty() || text.size() > 2) return false;
    for (char ch : text) {
        // isdigit is undefined for negative values, which a plain char can hold for bytes above
        // 127, hence the cast. Testing each character also refuses "+5" and " 5", which stoi would
        // accept.
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    }
    const int value = std::stoi(text);
    return wordlist::isListLength(value);
}

// Starts from a fresh CommandLine, so listNumber is empty in every usage error.
CommandLine usageError(std::string problem) {
    CommandLine line;
    line.action = CommandLine::Action::usageError;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    const platform::StandardOptions options = platform::scanStandardOptions(arguments);
    if (!options.problem.empty()) return usageError(options.problem);
    CommandLine line;
    if (options.asked == platform::StandardOptions::Asked::help) line.action = CommandLine::Action::help;
    if (options.asked == platform::StandardOptions::Asked::version) line.action = CommandLine::Action::version;
    // The action starts as edit, so any other value means that help or version was asked for.
    // Operands are not looked at then: with --help and 99, the help is still the answer.
    if (line.action != CommandLine::Action::edit) return line;
    const std::vector<std::string>& operands = options.operands;
    // Names the first operand too many: for "5 6 7" that is 6.
    if (operands.size() > 1) return usageError("extra operand '" + platform::shownArgument(operands[1]) + "'");
    if (operands.size() == 1) {
        if (!isListNumber(operands[0])) {
            return usageError("'" + platform::shownArgument(operands[0]) +
                              "' is not a list number (2 to 30, as at the list prompt)");
        }
        // Kept as typed, so "05" stays "05". isListNumber refuses an empty operand, so an empty
        // listNumber on an edit line means that no list was named.
        line.listNumber = operands[0];
    }
    return line;
}

}  // namespace editor
