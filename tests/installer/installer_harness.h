#pragma once
// A headless installer run: scripted keys, a recording command runner, and
// every screen as it stood when the installer waited for a key.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/banner.h"
#include "console/headless.h"
#include "console/io.h"
#include "installer/installer.h"
#include "installer/state.h"
#include "platform/commands.h"

namespace installer::testing {

// What the user sees at one moment: the cells and the cursor.
struct Shot {
    console::TextScreen screen;
    console::CursorView cursor;
    std::string row(int r) const { return screen.rowText(r); }
};

// Keeps every screen it is asked to show.
class RecordingDisplay : public console::Display {
public:
    void present(const console::TextScreen& screen, const console::CursorView& cursor) override {
        shots.push_back(Shot{screen, cursor});
    }
    void bell() override {}
    std::vector<Shot> shots;
};

// Records the command lines, and the screen and cursor at the moment each
// one ran. A command listed in `failures` writes its line on the screen and
// falls short, as a full disk or a missing drive would make it.
class RecordingRunner : public platform::CommandRunner {
public:
    explicit RecordingRunner(console::Console& console) : console_(console) {}
    bool runCommand(const std::string& line) override {
        lines.push_back(line);
        shots.push_back(Shot{console_.screen(), console_.cursorView()});
        auto failure = failures.find(lines.size() - 1);
        failed_ = failure != failures.end();
        if (failed_) console_.printLine(failure->second);
        return startable;
    }
    bool lastCommandFailed() const override { return failed_; }
    std::vector<std::string> lines;
    std::vector<Shot> shots;
    bool startable = true;
    // Command number (0 = the first of the run) -> the line it fails with.
    std::map<size_t, std::string> failures;

private:
    console::Console& console_;
    bool failed_ = false;
};

// A line of text padded with blanks to a whole row.
inline std::string fullRow(const std::string& text) {
    std::string row = text;
    if (row.size() < 80) row.append(80 - row.size(), ' ');
    return row;
}
inline const std::string kBlankRow(80, ' ');
inline const std::string kEnter = "\x11\xD9";

// Rows 1 to 7 hold the banner, in its own colour.
inline void expectBanner(const Shot& shot) {
    const char* banner = console::bannerCharacters();
    for (int r = 1; r <= 7; ++r) {
        EXPECT_EQ(shot.row(r), std::string(banner + 80 * (r - 1), 80)) << "banner row " << r;
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(shot.screen.attribute(r, c), console::kAttrBlue) << r << "," << c;
    }
}

// Rows first..25 as a golden picture: the rows given hold their text (padded
// with blanks), every other row is blank. A failing row is shown beside the
// one expected.
inline void expectRows(const Shot& shot, const std::map<int, std::string>& rows, int first = 8) {
    for (int r = first; r <= 25; ++r) {
        auto it = rows.find(r);
        const std::string expected = it == rows.end() ? kBlankRow : fullRow(it->second);
        EXPECT_EQ(shot.row(r), expected) << "row " << r;
    }
}

// Every cell of columns first..last of a row has the attribute.
inline void expectAttribute(const Shot& shot, int row, int first, int last, uint8_t attribute) {
    for (int c = first; c <= last; ++c)
        EXPECT_EQ(shot.screen.attribute(row, c), attribute) << "row " << row << " column " << c;
}

struct InstallerRun {
    RecordingDisplay display;
    console::ScriptedKeys keys;
    console::CapturedOutput out;
    console::Io io{display, keys, out};
    RecordingRunner runner{io.console};
    InstallerState state;
    int driveQueries = 0;
    int startDrive;
    std::optional<RunEnd> end;

    // The screen each time the installer waited for a key.
    std::vector<Shot> waits;

    explicit InstallerRun(int drive = 2) : startDrive(drive) {
        state.currentDrive = [this] {
            ++driveQueries;
            return startDrive;
        };
        io.keyboard.setBeforeWait([this] {
            io.present();
            waits.push_back(Shot{io.screen, io.console.cursorView()});
        });
    }

    InstallerRun& type(const std::vector<uint16_t>& codes) {
        keys.add(codes);
        return *this;
    }
    InstallerRun& typeText(const std::string& text) {
        keys.addText(text);
        return *this;
    }

    // Runs from start-up until the run ends or the script is used up.
    InstallerRun& run() { return run(runner); }
    // The same with another runner, the built-in one on real drives say.
    InstallerRun& run(platform::CommandRunner& with) {
        try {
            end = runInstaller(state, io, with);
        } catch (const console::ScriptEnd&) {
        }
        return *this;
    }

    std::string row(int r) const { return io.screen.rowText(r); }
    // The screen at the n-th key wait (0 = the first screen's).
    const Shot& atWait(size_t n) const { return waits.at(n); }
    const Shot& lastShot() const { return waits.back(); }
};

}  // namespace installer::testing
