// Both programs across terminal types: the keys the other end-to-end tests
// do not walk through (the editor's column moves, Enter, Up, Shift-Ins, typed
// and accented letters, F4, the sweep, the search, the ESC question; the
// installer's ENTER, ESC, letters and an arrow) under every TERM we support,
// the colours as each terminal gets them (16, 8 or none), and the refusal of
// a terminal type that cannot be used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "needed_tool.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kWordkeep = std::string(GRIDFILL_BIN_DIR) + "/wordkeep";
const std::string kInstall = std::string(GRIDFILL_BIN_DIR) + "/install";

bool haveTerminfo(const std::string& term) { return e2e::runCommand({"infocmp", term}).status == 0; }

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string testName(const std::string& text) {
    std::string name = text.empty() ? "empty" : text;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

// --- Colours as the pane holds them ---

// A cell's look as tmux keeps it: -1 is the terminal's default colour,
// 0 to 255 a palette colour.
struct Style {
    int foreground = -1;
    bool bold = false;
    bool operator==(const Style&) const = default;
};

void PrintTo(const Style& style, std::ostream* out) {
    *out << "{foreground " << style.foreground << (style.bold ? ", bold}" : "}");
}

struct StyledCell {
    std::string glyph;  // UTF-8
    Style style;
};

void applySgr(const std::string& parameters, Style& style) {
    std::vector<int> codes;
    int value = 0;
    bool any = false;
    for (char ch : parameters + ";") {
        if (ch == ';' || ch == ':') {
            codes.push_back(any ? value : 0);
            value = 0;
            any = false;
        } else if (ch >= '0' && ch <= '9') {
            value = value * 10 + (ch - '0');
            any = true;
        }
    }
    for (size_t i = 0; i < codes.size(); ++i) {
        const int code = codes[i];
        if (code == 0) style = Style{};
        else if (code == 1) style.bold = true;
        else if (code == 22) style.bold = false;
        else if (code >= 30 && code <= 37) style.foreground = code - 30;
        else if (code >= 90 && code <= 97) style.foreground = code - 90 + 8;
        else if (code == 39) style.foreground = -1;
        else if (code == 38 && i + 2 < codes.size() && codes[i + 1] == 5) {
            style.foreground = codes[i + 2];
            i += 2;
        } else if (code == 48 && i + 2 < codes.size() && codes[i + 1] == 5) {
            i += 2;
        }
    }
}

// Reads `capture-pane -p -e` output: tmux writes a style only where it
// changes, and carries it on across rows.
std::vector<std::vector<StyledCell>> styledRows(const std::string& captured) {
    std::vector<std::vector<StyledCell>> rows(1);
    Style style;
    for (size_t i = 0; i < captured.size();) {
        const unsigned char ch = static_cast<unsigned char>(captured[i]);
        if (ch == '\x1b' && i + 1 < captured.size() && captured[i + 1] == '[') {
            size_t end = i + 2;
            while (end < captured.size() && !(captured[end] >= 0x40 && captured[end] <= 0x7E)) ++end;
            if (end < captured.size() && captured[end] == 'm') applySgr(captured.substr(i + 2, end - i - 2), style);
            i = end + 1;
        } else if (ch == '\n') {
            rows.emplace_back();
            ++i;
        } else {
            size_t length = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
            rows.back().push_back({captured.substr(i, length), style});
            i += length;
        }
    }
    return rows;
}

Style styleAt(const e2e::TmuxSession& tmux, int row, int column) {
    std::vector<std::vector<StyledCell>> rows = styledRows(tmux.captureWithAttributes());
    if (row < 1 || row > static_cast<int>(rows.size())) return Style{-2, false};
    const std::vector<StyledCell>& cells = rows[row - 1];
    if (column < 1 || column > static_cast<int>(cells.size())) return Style{-2, false};
    return cells[column - 1].style;
}

std::string glyphAt(const e2e::TmuxSession& tmux, int row, int column) {
    std::vector<std::vector<StyledCell>> rows = styledRows(tmux.captureWithAttributes());
    if (row < 1 || row > static_cast<int>(rows.size())) return {};
    const std::vector<StyledCell>& cells = rows[row - 1];
    if (column < 1 || column > static_cast<int>(cells.size())) return {};
    return cells[column - 1].glyph;
}

// How a PC colour (0 to 15) reaches a terminal of 16, 8 or no colours: the
// palette order differs (PC blue is 1, the terminal's 4), and without the
// bright half the bright colours are bold.
Style expectedStyle(int pcColour, int colours) {
    static const int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int base = kPalette[pcColour & 7];
    const bool bright = pcColour >= 8;
    if (colours >= 16) return {bright ? base + 8 : base, false};
    if (colours == 8) return {base, bright};
    return {-1, bright};
}

constexpr int kGreen = 2;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kYellow = 14;

struct TermCase {
    const char* term;
    int colours;  // what the terminfo entry offers the programs
};

void PrintTo(const TermCase& c, std::ostream* out) { *out << c.term; }

// The four terminal types the programs are made for, plain xterm for 8
// colours in a terminal that has more, and vt100 for none at all.
const TermCase kColourTerms[] = {{"tmux-256color", 16}, {"screen", 8}, {"xterm-256color", 16},
                                 {"linux", 8},          {"xterm", 8},  {"vt100", 0}};
const char* const kKeyTerms[] = {"tmux-256color", "screen", "xterm-256color", "linux", "xterm"};

// --- A temporary directory for lists and drives ---

struct Workspace {
    Workspace() {
        char pattern[] = "/tmp/matrix-e2e-XXXXXX";
        if (mkdtemp(pattern) != nullptr) dir = fs::canonical(pattern);
        for (const char* sub : {"lists", "floppy", "hard", "elsewhere", "data", "state"}) {
            fs::create_directories(dir / sub);
        }
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path lists() const { return dir / "lists"; }
    std::map<std::string, std::string> env(const std::string& term) const {
        return {{"TERM", term},
                {"GRIDFILL_DRIVE_A", (dir / "floppy").string()},
                {"GRIDFILL_DRIVE_C", (dir / "hard").string()},
                {"XDG_DATA_HOME", (dir / "data").string()},
                {"XDG_STATE_HOME", (dir / "state").string()}};
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(lists() / name, std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return e2e::readWholeFile(lists() / name); }
    fs::path dir;
};

class Session {
public:
    explicit Session(e2e::TmuxSession& tmux) : tmux_(tmux) {}

    bool cursorAt(int row, int column) const {
        return tmux_.waitUntil([&] { return tmux_.cursor() == std::make_pair(row, column); }, 3000ms);
    }
    bool status(int wordNumber, int totalWords) const {
        const std::string number = "Word # = " + std::to_string(wordNumber) + " ";
        const std::string total = "Total words= " + std::to_string(totalWords) + " ";
        return tmux_.waitUntil(
            [&] {
                return tmux_.row(21).find(number) != std::string::npos &&
                       tmux_.row(23).find(total) != std::string::npos;
            },
            3000ms);
    }
    std::string where() const {
        auto [row, column] = tmux_.cursor();
        return "cursor (" + std::to_string(row) + ", " + std::to_string(column) + ")\n" + tmux_.screenText();
    }

private:
    e2e::TmuxSession& tmux_;
};

// --- The editor's keys, by their effects, under each terminal type ---

class EditorMatrix : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        GRIDFILL_NEED_TOOL("tmux");
        if (!haveTerminfo(GetParam())) GTEST_SKIP() << "no terminfo entry for " << GetParam();
    }
    Workspace ws;
    e2e::TmuxSession tmux;
    Session session{tmux};
};

TEST_P(EditorMatrix, ColumnMovesInsertTypingSaveSweepSearchAndTheEscQuestion) {
    ws.write("3LETTER.LST", "ANTCATBEEDOGBEE");
    ASSERT_TRUE(tmux.start(e2e::shellQuote(kWordkeep), ws.lists().string(), ws.env(GetParam())));
    ASSERT_TRUE(tmux.waitFor("Type number")) << tmux.screenText();
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(session.status(1, 5)) << session.where();

    struct Move {
        const char* key;
        int row;
        int column;
        int wordNumber;
    };
    for (Move move : {Move{"Right", 1, 2, 1}, Move{"Space", 1, 3, 1}, Move{"Left", 1, 2, 1}, Move{"Space", 1, 3, 1},
                      Move{"S-Left", 1, 1, 1}, Move{"Right", 1, 2, 1}, Move{"Enter", 2, 1, 2},
                      Move{"Up", 1, 1, 1}}) {
        SCOPED_TRACE(move.key);
        tmux.sendKeys({move.key});
        EXPECT_TRUE(session.cursorAt(move.row, move.column)) << session.where();
        EXPECT_TRUE(session.status(move.wordNumber, 5)) << session.where();
    }

    // Ins alone does nothing; Shift-Ins opens one blank word at the cursor.
    tmux.sendKeys({"IC", "S-IC"});
    ASSERT_TRUE(session.status(1, 6)) << session.where();
    EXPECT_EQ(tmux.row(1).substr(0, 3), "   ");
    EXPECT_EQ(tmux.row(2).substr(0, 3), "ANT");

    // Lower case is typed as upper case; the last letter moves on.
    tmux.sendKeys({"e", "m", "u"});
    EXPECT_TRUE(session.cursorAt(2, 1)) << session.where();
    EXPECT_TRUE(session.status(2, 6)) << session.where();
    EXPECT_EQ(tmux.row(1).substr(0, 3), "EMU");
    // e acute takes its capital's code page 437 code, 0x90.
    tmux.sendText("\xc3\xa9");
    EXPECT_TRUE(session.cursorAt(2, 2)) << session.where();
    EXPECT_EQ(tmux.row(2).substr(0, 4), "\xc3\x89NT");

    tmux.sendKeys({"F4"});
    ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved.")) << session.where();
    EXPECT_EQ(ws.read("3LETTER.LST"), "EMU\x90NTCATBEEDOGBEE");
    EXPECT_TRUE(session.cursorAt(2, 2)) << session.where();

    // The sweep keeps the last BEE, which is in the last record.
    tmux.sendKeys({"S-F10"});
    ASSERT_TRUE(session.status(1, 5)) << session.where();
    EXPECT_TRUE(session.cursorAt(1, 1)) << session.where();
    for (int row = 1; const char* word : {"EMU", "\xc3\x89NT", "CAT", "DOG", "BEE"}) {
        EXPECT_EQ(tmux.row(row).substr(0, std::string(word).size()), word) << "row " << row;
        ++row;
    }

    // The search folds what is typed as a typed letter is folded.
    tmux.sendKeys({"F9"});
    ASSERT_TRUE(tmux.waitFor("SEARCH FOR WORD")) << session.where();
    tmux.sendText("\xc3\xa9nt");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("\xe2\x97\x84- Found \xc3\x89NT")) << session.where();
    EXPECT_EQ(tmux.row(1).substr(0, 4), "\xc3\x89NT");
    EXPECT_TRUE(session.status(2, 5)) << session.where();

    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Save changes (Yes / No)?")) << session.where();
    tmux.sendKeys({"y"});
    ASSERT_TRUE(tmux.waitFor("Type number")) << session.where();
    EXPECT_EQ(ws.read("3LETTER.LST"), "EMU\x90NTCATDOGBEE");

    tmux.sendKeys({"0", "Enter"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value()) << session.where();
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    EXPECT_FALSE(tmux.alternateScreen());
}

INSTANTIATE_TEST_SUITE_P(Terms, EditorMatrix, ::testing::ValuesIn(kKeyTerms),
                         [](const ::testing::TestParamInfo<const char*>& param) { return testName(param.param); });

// --- The installer's keys under each terminal type ---

class InstallerMatrix : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        GRIDFILL_NEED_TOOL("tmux");
        if (!haveTerminfo(GetParam())) GTEST_SKIP() << "no terminfo entry for " << GetParam();
    }
    Workspace ws;
    e2e::TmuxSession tmux;
};

TEST_P(InstallerMatrix, EnterEscLettersAndAnArrowAtTheDriveQuestions) {
    // Started outside every drive: the current drive is C, so the source
    // floppy is asked for.
    ASSERT_TRUE(tmux.start(e2e::shellQuote(kInstall), (ws.dir / "elsewhere").string(), ws.env(GetParam())));
    ASSERT_TRUE(tmux.waitFor("INSTALL GRIDFILL Ver. 2.2")) << tmux.screenText();
    EXPECT_EQ(trimmed(tmux.row(13)), "             Press the ENTER\u25C4\u2518 key to continue, or ESC key to quit.");

    const std::string source = "                 Type the letter of the source floppy drive: ";
    const std::string destination = "               Type the letter of the destination hard drive: ";
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor(source + "A")) << tmux.screenText();
    EXPECT_EQ(tmux.cursor(), std::make_pair(9, 62));

    // An arrow has no character: its two bytes, 0 and the scan code of Up
    // ('H'), are echoed and named by the refusal.
    tmux.sendKeys({"Up"});
    ASSERT_TRUE(tmux.waitFor("Unable to install GRIDFILL files from drive")) << tmux.screenText();
    EXPECT_EQ(trimmed(tmux.row(9)), source + " H");
    EXPECT_EQ(trimmed(tmux.row(11)), "                 Unable to install GRIDFILL files from drive  H:");

    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.screenText().find("Unable") == std::string::npos; }))
        << tmux.screenText();
    ASSERT_TRUE(tmux.waitFor(source + "A")) << tmux.screenText();

    // Caps Lock is on from the source question: letters arrive with their
    // case turned, as a PC with Caps Lock on delivers them.
    tmux.sendText("b");
    ASSERT_TRUE(tmux.waitFor(destination + "C")) << tmux.screenText();
    EXPECT_EQ(trimmed(tmux.row(9)), source + "B");
    tmux.sendText("x");
    ASSERT_TRUE(tmux.waitFor("Unable to install GRIDFILL files on drive")) << tmux.screenText();
    EXPECT_EQ(trimmed(tmux.row(11)), destination + "X");
    EXPECT_EQ(trimmed(tmux.row(13)), "                  Unable to install GRIDFILL files on drive X:");

    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Quit installing and return to DOS (Yes or No)?")) << tmux.screenText();
    tmux.sendText("n");
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.screenText().find("Quit installing") == std::string::npos; }))
        << tmux.screenText();
    ASSERT_TRUE(tmux.waitFor(source + "A")) << tmux.screenText();

    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Quit installing and return to DOS (Yes or No)?")) << tmux.screenText();
    tmux.sendText("y");
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value()) << tmux.screenText();
    EXPECT_EQ(*status, 0);
    // The source answered before the refusal is the one named.
    EXPECT_TRUE(tmux.waitFor("            Use DISKCOPY B: to make backup copies of GRIDFILL disks."))
        << tmux.screenText();
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    EXPECT_FALSE(tmux.alternateScreen());
    EXPECT_FALSE(fs::exists(ws.dir / "hard" / "VURUZOZE"));
}

INSTANTIATE_TEST_SUITE_P(Terms, InstallerMatrix, ::testing::ValuesIn(kKeyTerms),
                         [](const ::testing::TestParamInfo<const char*>& param) { return testName(param.param); });

// --- Colours: 16, 8 or none ---

class ColourMatrix : public ::testing::TestWithParam<TermCase> {
protected:
    void SetUp() override {
        GRIDFILL_NEED_TOOL("tmux");
        if (!haveTerminfo(GetParam().term)) GTEST_SKIP() << "no terminfo entry for " << GetParam().term;
    }
    void expectCell(int row, int column, const std::string& glyph, int pcColour) const {
        SCOPED_TRACE("cell (" + std::to_string(row) + ", " + std::to_string(column) + ")");
        EXPECT_EQ(glyphAt(tmux, row, column), glyph);
        EXPECT_EQ(styleAt(tmux, row, column), expectedStyle(pcColour, GetParam().colours));
    }
    Workspace ws;
    e2e::TmuxSession tmux;
};

TEST_P(ColourMatrix, EditorBannerTextAndQuestion) {
    ASSERT_TRUE(tmux.start(e2e::shellQuote(kWordkeep), ws.lists().string(), ws.env(GetParam().term)));
    ASSERT_TRUE(tmux.waitFor("WORD LIST EDITOR  Ver. 2.2")) << tmux.screenText();
    expectCell(1, 10, "\u2588", kLightBlue);
    expectCell(9, 24, "W", kGreen);
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 1")) << tmux.screenText();
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Save changes (Yes / No)?")) << tmux.screenText();
    expectCell(1, 32, "S", kLightGreen);
    expectCell(7, 57, "F", kGreen);  // "File name:" in the status panel
    // The words of the page are light grey: neither green nor bold.
    const Style word = styleAt(tmux, 1, 1);
    EXPECT_TRUE(word.foreground == -1 || word.foreground == 7) << testing::PrintToString(word);
    EXPECT_FALSE(word.bold);
    tmux.sendKeys({"n"});
    ASSERT_TRUE(tmux.waitFor("Type number")) << tmux.screenText();
    tmux.sendKeys({"0", "Enter"});
    ASSERT_EQ(tmux.waitForExit(), std::optional<int>(0)) << tmux.screenText();
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

TEST_P(ColourMatrix, InstallerBannerTextAndTheOfferedLetter) {
    ASSERT_TRUE(tmux.start(e2e::shellQuote(kInstall), (ws.dir / "elsewhere").string(), ws.env(GetParam().term)));
    ASSERT_TRUE(tmux.waitFor("INSTALL GRIDFILL Ver. 2.2")) << tmux.screenText();
    expectCell(1, 10, "\u2588", kLightBlue);
    expectCell(9, 28, "I", kGreen);
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Type the letter of the source floppy drive: A")) << tmux.screenText();
    expectCell(9, 62, "A", kYellow);
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Type the letter of the destination hard drive: C")) << tmux.screenText();
    // The answer is written over the offered letter in green.
    expectCell(9, 62, "A", kGreen);
    expectCell(11, 63, "C", kYellow);
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Quit installing")) << tmux.screenText();
    tmux.sendText("y");
    ASSERT_EQ(tmux.waitForExit(), std::optional<int>(0)) << tmux.screenText();
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

INSTANTIATE_TEST_SUITE_P(Terms, ColourMatrix, ::testing::ValuesIn(kColourTerms),
                         [](const ::testing::TestParamInfo<TermCase>& param) { return testName(param.param.term); });

// --- A terminal type that cannot be used ---

struct RefusedTerm {
    const char* program;  // file name in the bin directory, and its name in the message
    const char* term;
    const char* reason;
};

void PrintTo(const RefusedTerm& c, std::ostream* out) { *out << c.program << " TERM=" << c.term; }

class UnusableTerm : public ::testing::TestWithParam<RefusedTerm> {
protected:
    void SetUp() override {
        GRIDFILL_NEED_TOOL("tmux");
        if (std::string(GetParam().term) == "dumb" && !haveTerminfo("dumb")) GTEST_SKIP() << "no entry for dumb";
    }
    Workspace ws;
    e2e::TmuxSession tmux;
};

TEST_P(UnusableTerm, OneLineOnStandardErrorStatusOneAndTheTerminalUntouched) {
    const RefusedTerm& c = GetParam();
    const std::string program = std::string(GRIDFILL_BIN_DIR) + "/" + c.program;
    ASSERT_TRUE(tmux.start(e2e::shellQuote(program) + " 2> " + e2e::shellQuote((ws.dir / "stderr").string()),
                           ws.lists().string(), ws.env(c.term)));
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value()) << tmux.screenText();
    EXPECT_EQ(*status, 1);
    const std::string expected = std::string(c.program) + ": cannot use the terminal: " + c.reason + "\n";
    EXPECT_EQ(e2e::readWholeFile(ws.dir / "stderr"), expected);
    // Nothing was drawn: no full screen, no stray bytes, modes as found.
    for (const std::string& row : tmux.capture()) EXPECT_EQ(trimmed(row), "") << tmux.screenText();
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    EXPECT_FALSE(tmux.alternateScreen());
    EXPECT_TRUE(tmux.cursorVisible());
    EXPECT_EQ(tmux.cursor(), std::make_pair(1, 1));
    // No list was touched.
    EXPECT_TRUE(fs::is_empty(ws.lists()));
}

TEST_P(UnusableTerm, TheLineShowsOnTheTerminalWhenStandardErrorIsIt) {
    const RefusedTerm& c = GetParam();
    const std::string program = std::string(GRIDFILL_BIN_DIR) + "/" + c.program;
    ASSERT_TRUE(tmux.start(e2e::shellQuote(program), ws.lists().string(), ws.env(c.term)));
    ASSERT_EQ(tmux.waitForExit(), std::optional<int>(1)) << tmux.screenText();
    std::vector<std::string> rows = tmux.capture();
    const std::string expected = std::string(c.program) + ": cannot use the terminal: " + c.reason;
    // The message may be wider than the pane; tmux wraps it onto row 2.
    std::string shown = trimmed(rows[0]);
    if (e2e::utf8Length(expected) > 80) shown = rows[0] + trimmed(rows[1]);
    EXPECT_EQ(shown, expected) << tmux.screenText();
    for (size_t r = e2e::utf8Length(expected) > 80 ? 2 : 1; r < rows.size(); ++r) {
        EXPECT_EQ(trimmed(rows[r]), "") << "row " << r + 1;
    }
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
    EXPECT_FALSE(tmux.alternateScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Terms, UnusableTerm,
    ::testing::Values(RefusedTerm{"wordkeep", "no-such-term", "the terminal type \"no-such-term\" is not known"},
                      RefusedTerm{"install", "no-such-term", "the terminal type \"no-such-term\" is not known"},
                      RefusedTerm{"wordkeep", "dumb", "the terminal type \"dumb\" cannot place the cursor"},
                      RefusedTerm{"install", "dumb", "the terminal type \"dumb\" cannot place the cursor"},
                      RefusedTerm{"wordkeep", "", "TERM is not set"}),
    [](const ::testing::TestParamInfo<RefusedTerm>& param) {
        return testName(param.param.program) + "_" + testName(param.param.term);
    });

}  // namespace
