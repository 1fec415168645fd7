// Undo of a duplicate sweep over a list of 13,106 five-letter words, every
// one of them a duplicate (65,530 bytes), against the sweep itself.
//
//   BM_DuplicateSweep/<shape>      Shift-F10 over the list, headless (the anchor)
//   BM_UndoOfDuplicateSweep/<shape>
//                                  Alt-U right after that sweep: the whole list back
//   BM_RedoOfDuplicateSweep/<shape>
//                                  Alt-E after that undo: the sweep made again
//
// Shapes: 0 pairs, 6,553 words each twice in a random order (the sweep
// deletes 6,553 of them one here, one there); 1 one word 13,106 times (it
// deletes 13,104 in one run: the last copy is kept, and word 1 is never left).
// Counters: step_bytes, the memory the sweep's step takes in the undo log,
// and step_per_list, that against the list's own 65,530 bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "console/headless.h"
#include "console/io.h"
#include "console/key_codes.h"
#include "editor/key_loop.h"
#include "editor/undo_keys.h"
#include "editor/word_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLength = 5;
constexpr size_t kWords = 13106;

std::string makeList(int shape) {
    std::string list;
    if (shape == 1) {
        for (size_t i = 0; i < kWords; ++i) list += "GRIDS";
        return list;
    }
    std::vector<std::string> words;
    for (size_t i = 0; i < kWords / 2; ++i) {
        std::string w(kLength, 'A');
        size_t n = i;
        for (int c = kLength - 1; c >= 0; --c, n /= 26) w[static_cast<size_t>(c)] = static_cast<char>('A' + n % 26);
        words.push_back(w);
        words.push_back(w);
    }
    std::mt19937 random(5);
    std::shuffle(words.begin(), words.end(), random);
    for (const std::string& w : words) list += w;
    return list;
}

// The list file in a directory of its own, for every run of one shape.
struct ListFile {
    fs::path dir;
    std::string path;
    std::string list;
    explicit ListFile(int shape) : list(makeList(shape)) {
        std::string pattern = (fs::temp_directory_path() / "undo-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        path = (dir / "5LETTER.LST").string();
        std::ofstream(path, std::ios::binary) << list;
    }
    ~ListFile() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// An editor with the list open and Shift-F10 waiting.
struct Session {
    console::HeadlessDisplay display;
    console::ScriptedKeys keys;
    console::CapturedOutput out;
    console::Io io{display, keys, out};
    editor::Editor ed{io};

    explicit Session(const ListFile& file) {
        ed.freeClusters = [] { return uint16_t{1000}; };
        ed.st.wordLength = kLength;
        ed.st.file.listFileName = file.path;
        ed.st.file.saveTarget = file.path;
        console::setUpTextMode(io);
        editor::loadWordList(ed);
        ed.st.cursorRow = 1;
        keys.add({console::keys::kShiftF10});
    }
    // The key loop until it waits for the key after the sweep.
    void sweep() {
        try {
            editor::editList(ed);
        } catch (const console::ScriptEnd&) {
        }
    }
    std::string list() const {
        return std::string(reinterpret_cast<const char*>(ed.st.store.block.data()),
                           static_cast<size_t>(ed.st.wordCount) * kLength);
    }
};

ListFile& fileFor(int shape) {
    static std::unique_ptr<ListFile> files[2];
    if (!files[shape]) files[shape] = std::make_unique<ListFile>(shape);
    return *files[shape];
}

void BM_DuplicateSweep(benchmark::State& state) {
    ListFile& file = fileFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(file);
        state.ResumeTiming();
        s->sweep();
        state.PauseTiming();
        if (s->ed.st.undo.log.undoable() != 1) state.SkipWithError("the sweep is not one step");
        s.reset();
        state.ResumeTiming();
    }
}

void BM_UndoOfDuplicateSweep(benchmark::State& state) {
    ListFile& file = fileFor(static_cast<int>(state.range(0)));
    size_t stepBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(file);
        s->sweep();
        stepBytes = s->ed.st.undo.log.memoryUsed();
        state.ResumeTiming();
        editor::undoKey(s->ed);
        state.PauseTiming();
        if (s->list() != file.list) state.SkipWithError("the undo did not give the list back");
        s.reset();
        state.ResumeTiming();
    }
    state.counters["step_bytes"] = static_cast<double>(stepBytes);
    state.counters["step_per_list"] = static_cast<double>(stepBytes) / static_cast<double>(file.list.size());
}

void BM_RedoOfDuplicateSweep(benchmark::State& state) {
    ListFile& file = fileFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Session>(file);
        s->sweep();
        const std::string swept = s->list();
        editor::undoKey(s->ed);
        state.ResumeTiming();
        editor::redoKey(s->ed);
        state.PauseTiming();
        if (s->list() != swept) state.SkipWithError("the redo did not give the swept list");
        s.reset();
        state.ResumeTiming();
    }
}

// A fixed count: each iteration sets up a sweep of its own, untimed, which
// would otherwise dwarf the timed part of the shorter ones.
BENCHMARK(BM_DuplicateSweep)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoOfDuplicateSweep)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoOfDuplicateSweep)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
