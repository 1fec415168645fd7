// The dispatch table is the one list of the editor's keys: every row is in
// wordkeep --help's key list (with tmux's name where the row has one), in
// the README's key table and in wordkeep(1)'s KEYS, by the names the row
// gives; and a handler finds its own row by the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/command_line.h"
#include "editor/key_loop.h"
#include "editor_harness.h"

namespace editor::testing {
namespace {

std::string sourceFile(const std::string& relative) {
    const fs::path file = fs::path(__FILE__).parent_path().parent_path().parent_path() / relative;
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The items of a list such as "Alt-U or Alt-Backspace; Alt-E": split at
// commas, semicolons and " or ".
std::set<std::string> itemsOf(std::string text) {
    for (size_t at; (at = text.find(" or ")) != std::string::npos;) text.replace(at, 4, ",");
    for (char& ch : text) {
        if (ch == ';') ch = ',';
    }
    std::set<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        if (!trimmed(item).empty()) items.insert(trimmed(item));
    }
    return items;
}

// A names column: what stands outside brackets, and what stands inside.
struct Names {
    std::set<std::string> outside;
    std::set<std::string> inside;
};

Names namesOf(const std::string& column) {
    std::string outside;
    std::string inside;
    int depth = 0;
    for (char ch : column) {
        if (ch == '(') {
            ++depth;
            inside += ',';
        } else if (ch == ')') {
            --depth;
        } else {
            (depth > 0 ? inside : outside) += ch;
        }
    }
    return {itemsOf(outside), itemsOf(inside)};
}

// --help's key lines: "  NAMES  WHAT THEY DO", the names column ending at
// the first two blanks.
std::vector<Names> helpKeyLines() {
    std::vector<Names> keyLines;
    bool inKeys = false;
    for (const std::string& line : linesOf(kWordkeepHelp)) {
        if (line.starts_with("Keys ")) {
            inKeys = true;
            continue;
        }
        if (!inKeys) continue;
        if (line.empty()) break;
        if (!line.starts_with("  ") || line.starts_with("    ")) continue;
        keyLines.push_back(namesOf(line.substr(2, line.find("  ", 2) - 2)));
    }
    return keyLines;
}

// The README's key table: the "Modern keyboard" column of each row.
std::vector<Names> readmeKeyRows() {
    std::vector<Names> rows;
    bool inTable = false;
    for (const std::string& line : linesOf(sourceFile("README.md"))) {
        if (line.starts_with("| Help page | Modern keyboard |")) {
            inTable = true;
            continue;
        }
        if (!inTable || line.starts_with("|---")) continue;
        if (!line.starts_with("|")) break;
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
        if (cells.size() > 2) rows.push_back(namesOf(cells[2]));
    }
    return rows;
}

// wordkeep(1)'s KEYS: the bold words of each entry's tag (the line after
// .TP), roff's escapes taken out.
std::set<std::string> manualKeyTags() {
    std::set<std::string> tags;
    const std::vector<std::string> lines = linesOf(sourceFile("doc/wordkeep.1"));
    bool inKeys = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].starts_with(".SH")) inKeys = lines[i] == ".SH KEYS";
        if (!inKeys || !lines[i].starts_with(".TP")) continue;
        std::string tag = lines[i + 1];
        if (!tag.starts_with(".B ") && !tag.starts_with(".BR ")) continue;
        tag = tag.substr(tag.find(' ') + 1);
        for (size_t at; (at = tag.find("\\-")) != std::string::npos;) tag.erase(at, 1);
        // .BR alternates bold words with quoted roman text such as ", ".
        bool quoted = false;
        std::string word;
        for (char ch : tag + ' ') {
            if (ch == '"') {
                quoted = !quoted;
            } else if (!quoted && ch != ' ') {
                word += ch;
            } else if (!word.empty()) {
                tags.insert(word);
                word.clear();
            }
        }
    }
    return tags;
}

TEST(KeyTable, EveryRowIsInTheHelpTheReadmeAndTheManualPage) {
    const std::vector<Names> help = helpKeyLines();
    const std::vector<Names> readme = readmeKeyRows();
    const std::set<std::string> manual = manualKeyTags();
    ASSERT_GT(help.size(), 10u);
    ASSERT_GT(readme.size(), 10u) << "the README's key table was not found";
    ASSERT_GT(manual.size(), 10u) << "wordkeep(1)'s KEYS were not found";
    for (const DispatchRow& row : dispatchTable()) {
        const KeyNames& names = row.names;
        ASSERT_NE(names.help, nullptr) << "a row without its --help name";
        ASSERT_NE(names.readme, nullptr) << names.help << ": no README name";
        ASSERT_NE(names.manual, nullptr) << names.help << ": no manual page name";
        bool inHelp = false;
        for (const Names& line : help) {
            if (!line.outside.count(names.help)) continue;
            inHelp = inHelp || names.terminal == nullptr || line.inside.count(names.terminal) > 0;
        }
        EXPECT_TRUE(inHelp) << names.help << (names.terminal ? std::string(" (") + names.terminal + ")" : "")
                            << " has no line in wordkeep --help";
        bool inReadme = false;
        for (const Names& line : readme) inReadme = inReadme || line.outside.count(names.readme) > 0;
        EXPECT_TRUE(inReadme) << names.readme << " has no line in the README's key table";
        EXPECT_TRUE(manual.count(names.manual)) << names.manual << " has no entry in wordkeep(1)'s KEYS";
    }
}

TEST(KeyTable, EachHandlerFindsItsOwnRow) {
    const std::vector<DispatchRow>& table = dispatchTable();
    std::set<Handler> handlers;
    EditorHarness h;
    for (size_t row = 0; row < table.size(); ++row) {
        EXPECT_TRUE(handlers.insert(table[row].handler).second) << "row " << row << ": its handler has another row";
        EXPECT_EQ(retryFrom(h.ed, table[row].handler), Flow::retry);
        EXPECT_EQ(h.ed.st.guards.retryRow, static_cast<int>(row)) << table[row].names.help;
    }
}

}  // namespace
}  // namespace editor::testing
