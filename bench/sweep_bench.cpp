// The worst-case duplicate sweep: Shift-F10 over a list without duplicates,
// so every row from the last word up to word 2 is checked and none is
// deleted. Timed from the moment Shift-F10 is handed to the editor to the
// moment it waits for the next key (the terminal's last refresh included).
//
//   BM_Sweep/<length>            headless, the duplicate rule as built
//   BM_SweepEagerDrawing/<length>
//                                the same, drawing page and status panel into
//                                the text screen at every step
//   BM_SweepColumnScan/<length>  headless, the rule on the literal column scan
//   BM_SweepPty/<length>         the terminal backend drawing into a pty,
//                                refreshed as the program does it
//   BM_SweepPtyFromSweepStart/<length>
//                                the same, with the 16 ms between refreshes
//                                counted from the start of the sweep
//   BM_SweepWorst/<kind>         headless, on the worst cases with duplicates
//                                (1 five-letter pairs, 2 five-letter halves,
//                                3 ten two-letter words, 4 thirty-letter pairs)
//   BM_SweepWorstPty/<kind>      the same on a pty, paced from the sweep's start
//   BM_SweepWorstClock/<kind>    headless, under a clock asked all through the
//                                sweep that never says a present is due: what
//                                taking the steps under a clock costs the editor
//   BM_SweepFrame/<kind>         the frame writer alone, alternating between the
//                                screens before and after such a sweep
//   BM_SweepPresent/<kind>       the same screens presented on a pty
//
// Lists: all 6,724 two-letter words of the 82 accepted characters, 13,107
// five-letter words (a full store) and 2,184 thirty-letter words.
// With SWEEP_BENCH_LINES=<dir> the same words are also written there as text
// lines (2.txt, 5.txt, 30.txt), for comparing with line tools such as awk,
// and as the list files (2LETTER.LST ...) for bench/tools/sweep_list.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "console/headless.h"
#include "console/io.h"
#include "console/key_codes.h"
#include "console/terminal.h"
#include "console/terminal_frame.h"
#include "console/terminal_terminfo.h"
#include "editor/edit_screen.h"
#include "editor/key_loop.h"
#include "editor/word_store.h"
#include "wordlist/find_word.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> acceptedCharacters() {
    std::vector<uint8_t> all;
    for (int c = 0x41; c <= 0x5A; ++c) all.push_back(static_cast<uint8_t>(c));
    for (int c = 0x80; c <= 0xA7; ++c) all.push_back(static_cast<uint8_t>(c));
    for (int c = 0xE0; c <= 0xEF; ++c) all.push_back(static_cast<uint8_t>(c));
    return all;
}

// Every two-letter word there is; of longer words, as many as a loaded file
// of 65,535 bytes holds.
size_t wordsOfLength(int length) { return length == 2 ? 82 * 82 : 65535 / static_cast<size_t>(length); }

// Distinct words of accepted characters, laid end to end as a list file.
// Two-letter words are all of them in order; longer ones are drawn at random.
std::string makeList(int length) {
    const std::vector<uint8_t> letters = acceptedCharacters();
    const size_t count = wordsOfLength(length);
    std::string list;
    if (length == 2) {
        for (uint8_t a : letters) {
            for (uint8_t b : letters) {
                list.push_back(static_cast<char>(a));
                list.push_back(static_cast<char>(b));
            }
        }
        return list;
    }
    std::mt19937 random(static_cast<uint32_t>(length) * 2654435761u);
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    std::unordered_set<std::string> seen;
    while (seen.size() < count) {
        std::string word;
        for (int i = 0; i < length; ++i) word.push_back(static_cast<char>(letters[pick(random)]));
        if (seen.insert(word).second) list += word;
    }
    return list;
}

void writeLines(const fs::path& dir, int length, const std::string& list) {
    std::ofstream(dir / (std::to_string(length) + "LETTER.LST"), std::ios::binary) << list;
    std::ofstream out(dir / (std::to_string(length) + ".txt"), std::ios::binary);
    for (size_t at = 0; at < list.size(); at += static_cast<size_t>(length)) {
        out.write(list.data() + at, length);
        out.put('\n');
    }
}

// The sweep's worst cases with duplicates, each filling the store: 6,550
// five-letter words each twice in a row, the same words as two halves (all,
// then all again), 32,750 two-letter records of 10 distinct words, 2,183
// thirty-letter records in pairs.
enum class Worst { pairs5 = 1, halves5, ten2, pairs30 };

int lengthOf(Worst kind) { return kind == Worst::ten2 ? 2 : kind == Worst::pairs30 ? 30 : 5; }

std::string makeWorstList(Worst kind, size_t& distinct) {
    const int length = lengthOf(kind);
    const size_t records = static_cast<size_t>(65500 / length);
    distinct = kind == Worst::ten2 ? 10 : (records + 1) / 2;
    const std::vector<uint8_t> letters = acceptedCharacters();
    std::mt19937 random(static_cast<uint32_t>(kind) * 40503u);
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    std::unordered_set<std::string> seen;
    std::vector<std::string> words;
    while (words.size() < distinct) {
        std::string word;
        for (int i = 0; i < length; ++i) word.push_back(static_cast<char>(letters[pick(random)]));
        if (seen.insert(word).second) words.push_back(word);
    }
    std::string list;
    for (size_t r = 0; r < records; ++r) {
        switch (kind) {
            case Worst::pairs5:
            case Worst::pairs30: list += words[r / 2]; break;
            case Worst::halves5: list += words[r % distinct]; break;
            case Worst::ten2: list += words[r % 10]; break;
        }
    }
    return list;
}

// A working directory of its own holding the list file, for one benchmark.
class ListDirectory {
public:
    // A list without duplicates of `length`-letter words, or with kind > 0
    // one of the worst cases with duplicates (see Worst).
    explicit ListDirectory(int length, int kind = 0) : length_(kind > 0 ? lengthOf(Worst(kind)) : length) {
        std::string pattern = (fs::temp_directory_path() / "sweep-bench-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        path_ = ::mkdtemp(buffer.data());
        previous_ = fs::current_path();
        size_t distinct = 0;
        list_ = kind > 0 ? makeWorstList(Worst(kind), distinct) : makeList(length);
        words_ = kind > 0 ? static_cast<int32_t>(distinct) : static_cast<int32_t>(list_.size() / length_);
        std::ofstream(path_ / fileName(), std::ios::binary) << list_;
        if (const char* lines = std::getenv("SWEEP_BENCH_LINES")) writeLines(lines, length_, list_);
        fs::current_path(path_);
    }
    ~ListDirectory() {
        std::error_code ec;
        fs::current_path(previous_, ec);
        fs::remove_all(path_, ec);
    }
    std::string fileName() const { return std::to_string(length_) + "LETTER.LST"; }
    int length() const { return length_; }
    // The words the list holds after the sweep.
    int32_t words() const { return words_; }

private:
    int length_;
    int32_t words_ = 0;
    fs::path path_;
    fs::path previous_;
    std::string list_;
};

// Gives Shift-F10 once and notes the time; at the next wait the sweep is
// over: the time is noted and the run ends.
class SweepKey : public console::KeySource {
public:
    console::PollResult next(console::RawKey& key, bool wait) override {
        if (!wait) return console::PollResult::none;
        if (!given_) {
            given_ = true;
            start = Clock::now();
            key = console::plainKey(console::keys::kShiftF10);
            return console::PollResult::key;
        }
        end = Clock::now();
        throw console::ScriptEnd();
    }
    void discardPending() override {}
    Clock::time_point start{};
    Clock::time_point end{};

private:
    bool given_ = false;
};

struct SweepOutcome {
    double seconds = 0;
    bool correct = false;
};

// How the screen follows the sweep, which reads no key.
enum class Pacing {
    none,  // headless: nothing to show
    // As src/editor/main.cpp does it: a refresh when 16 ms have passed since
    // the last one it made, which at the first step of a sweep is always the
    // case (the user pressed Shift-F10 long after the program started).
    asProgram,
    // The 16 ms counted from the start of the sweep, since the screen was
    // brought up to date when the key was waited for and nothing has
    // changed on it since.
    fromSweepStart,
    // Nothing to show, but the sweep asks a clock as it does on a terminal,
    // and the clock never says a present is due.
    clockNeverDue,
};

// One sweep on `display`, the list opened with the cursor on word 1.
SweepOutcome sweepOnce(const ListDirectory& dir, int length, console::Display& display, bool literalScan,
                       Pacing pacing, bool eagerDrawing) {
    SweepKey key;
    console::CapturedOutput out;
    console::Io io(display, key, out);
    editor::Editor ed(io);
    ed.freeClusters = [] { return uint16_t{1000}; };
    ed.eagerSweepDrawing = eagerDrawing;
    if (literalScan) {
        ed.findWordFn = wordlist::findWordColumnScan;
        ed.st.store.counts.setEnabled(false);
    }
    Clock::time_point lastPresent{};
    bool working = false;
    auto every16ms = [&] {
        auto now = Clock::now();
        if (now - lastPresent < std::chrono::milliseconds(16)) return false;
        lastPresent = now;
        return true;
    };
    if (pacing != Pacing::none) ed.presentWhileWorking = [&] { io.present(); };
    if (pacing == Pacing::clockNeverDue) {
        ed.presentDueByClock = true;
        ed.presentDue = [] { return false; };
    }
    if (pacing == Pacing::asProgram) {
        ed.presentDue = every16ms;
        ed.presentDueByClock = true;
    }
    if (pacing == Pacing::fromSweepStart) {
        io.keyboard.setBeforeWait([&] {
            io.present();
            working = false;
        });
        ed.presentDueByClock = true;
        ed.presentDue = [&] {
            if (!working) {
                working = true;
                lastPresent = Clock::now();
                return false;
            }
            return every16ms();
        };
    }
    ed.st.wordLength = static_cast<uint16_t>(length);
    ed.st.file.listFileName = dir.fileName();
    ed.st.file.saveTarget = ed.st.file.listFileName;
    console::setUpTextMode(io);
    editor::loadWordList(ed);
    ed.st.cursorRow = 1;
    try {
        editor::editList(ed);
    } catch (const console::ScriptEnd&) {
    }
    SweepOutcome outcome;
    outcome.seconds = std::chrono::duration<double>(key.end - key.start).count();
    outcome.correct = ed.st.wordCount == dir.words() && ed.st.topOffset == 0 && ed.st.cursorRow == 1 &&
                      io.console.row() == 1 && ed.st.keyCode == console::keys::kSweep;
    return outcome;
}

void runSweep(benchmark::State& state, console::Display& display, bool literalScan, Pacing pacing,
              bool eagerDrawing = false, int worst = 0) {
    ListDirectory dir(static_cast<int>(state.range(0)), worst);
    const int length = dir.length();
    for (auto _ : state) {
        SweepOutcome outcome = sweepOnce(dir, length, display, literalScan, pacing, eagerDrawing);
        if (!outcome.correct) {
            state.SkipWithError("the sweep did not end on word 1 with every word kept");
            break;
        }
        state.SetIterationTime(outcome.seconds);
    }
    state.counters["words"] = dir.words();
}

void BM_Sweep(benchmark::State& state) {
    console::HeadlessDisplay display;
    runSweep(state, display, false, Pacing::none);
}

void BM_SweepEagerDrawing(benchmark::State& state) {
    console::HeadlessDisplay display;
    runSweep(state, display, false, Pacing::none, true);
}

void BM_SweepColumnScan(benchmark::State& state) {
    console::HeadlessDisplay display;
    runSweep(state, display, true, Pacing::none);
}

// The terminal backend on a pseudo-terminal of 80x25 whose output is read
// all the time, so drawing never waits on a full pty.
class PtyTerminal {
public:
    PtyTerminal() {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            error = "openpty failed";
            return;
        }
        reader_ = std::thread([this] { drain(); });
        terminal = console::Terminal::openOn(slave_, slave_, "xterm-256color", "sweep_bench", error);
    }
    ~PtyTerminal() {
        terminal.reset();
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    std::unique_ptr<console::Terminal> terminal;
    std::string error;
    std::atomic<size_t> bytesShown{0};

private:
    void drain() {
        char buffer[65536];
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 5) <= 0) continue;
            ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got > 0) bytesShown += static_cast<size_t>(got);
        }
    }
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// Passes the drawing on and notes how often and how long it took.
class TimedDisplay : public console::Display {
public:
    explicit TimedDisplay(console::Display& shown) : shown_(shown) {}
    void present(const console::TextScreen& screen, const console::CursorView& cursor) override {
        const auto start = Clock::now();
        shown_.present(screen, cursor);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++presents;
    }
    void bell() override { shown_.bell(); }
    double seconds = 0;
    long presents = 0;

private:
    console::Display& shown_;
};

void runSweepOnPty(benchmark::State& state, Pacing pacing, int worst = 0) {
    PtyTerminal pty;
    if (!pty.terminal) {
        state.SkipWithError(pty.error.c_str());
        for (auto _ : state) {
        }
        return;
    }
    TimedDisplay display(*pty.terminal);
    runSweep(state, display, false, pacing, false, worst);
    // Per sweep, the refresh before Shift-F10 included.
    const double sweeps = static_cast<double>(state.iterations());
    state.counters["presents"] = static_cast<double>(display.presents) / sweeps;
    state.counters["presentMs"] = display.seconds * 1000 / sweeps;
    state.counters["ptyBytes"] = static_cast<double>(pty.bytesShown.load()) / sweeps;
}

void BM_SweepPty(benchmark::State& state) { runSweepOnPty(state, Pacing::asProgram); }
void BM_SweepPtyFromSweepStart(benchmark::State& state) { runSweepOnPty(state, Pacing::fromSweepStart); }

// The worst cases with duplicates (the argument is a Worst), headless and
// on a pty paced as the program paces it.
void BM_SweepWorst(benchmark::State& state) {
    console::HeadlessDisplay display;
    runSweep(state, display, false, Pacing::none, false, static_cast<int>(state.range(0)));
}
void BM_SweepWorstPty(benchmark::State& state) {
    runSweepOnPty(state, Pacing::fromSweepStart, static_cast<int>(state.range(0)));
}
void BM_SweepWorstClock(benchmark::State& state) {
    console::HeadlessDisplay display;
    runSweep(state, display, false, Pacing::clockNeverDue, false, static_cast<int>(state.range(0)));
}

void worstCases(benchmark::internal::Benchmark* b) {
    for (Worst kind : {Worst::pairs5, Worst::halves5, Worst::ten2, Worst::pairs30}) b->Arg(static_cast<int>(kind));
    b->UseManualTime()->Unit(benchmark::kMillisecond);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void lengths(benchmark::internal::Benchmark* b) {
    for (int length : {2, 5, 30}) b->Arg(length);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
    // On a shared machine the fastest repetition is the one least disturbed.
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

// Keeps every screen it is given: at the waits, the screen before the sweep
// and the one after it.
class RecordingDisplay : public console::Display {
public:
    void present(const console::TextScreen& screen, const console::CursorView& cursor) override {
        screens.push_back(screen);
        cursors.push_back(cursor);
    }
    void bell() override {}
    std::vector<console::TextScreen> screens;
    std::vector<console::CursorView> cursors;
};

// The screens a worst-case sweep presents, the first and the last.
bool sweepScreens(benchmark::State& state, RecordingDisplay& display) {
    ListDirectory dir(0, static_cast<int>(state.range(0)));
    if (!sweepOnce(dir, dir.length(), display, false, Pacing::none, false).correct || display.screens.size() < 2) {
        state.SkipWithError("the sweep did not end on word 1 with every word kept");
        return false;
    }
    return true;
}

void BM_SweepFrame(benchmark::State& state) {
    RecordingDisplay shown;
    if (!sweepScreens(state, shown)) return;
    const console::TerminalCapabilities caps = console::terminfo::frameCapabilities("xterm-256color", 16);
    if (caps.cursorAddress.empty()) {
        state.SkipWithError("no terminfo entry for xterm-256color");
        return;
    }
    console::TerminalFrame frame(caps);
    size_t bytes = 0;
    size_t next = 0;
    for (auto _ : state) {
        const size_t at = next == 0 ? 0 : shown.screens.size() - 1;
        std::string out = frame.update(shown.screens[at], shown.cursors[at]);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
        next ^= 1;
    }
    state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_SweepPresent(benchmark::State& state) {
    RecordingDisplay shown;
    if (!sweepScreens(state, shown)) return;
    PtyTerminal pty;
    if (!pty.terminal) {
        state.SkipWithError(pty.error.c_str());
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        const size_t at = next == 0 ? 0 : shown.screens.size() - 1;
        pty.terminal->present(shown.screens[at], shown.cursors[at]);
        next ^= 1;
    }
    state.counters["ptyBytes"] = benchmark::Counter(static_cast<double>(pty.bytesShown.load()),
                                                    benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_Sweep)->Apply(lengths);
BENCHMARK(BM_SweepEagerDrawing)->Apply(lengths);
BENCHMARK(BM_SweepColumnScan)->Apply(lengths);
BENCHMARK(BM_SweepPty)->Apply(lengths);
BENCHMARK(BM_SweepPtyFromSweepStart)->Apply(lengths);
BENCHMARK(BM_SweepWorst)->Apply(worstCases);
BENCHMARK(BM_SweepWorstPty)->Apply(worstCases);
BENCHMARK(BM_SweepWorstClock)->Apply(worstCases);
BENCHMARK(BM_SweepFrame)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SweepPresent)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
