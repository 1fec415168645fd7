// gridfill-lists import of a 300,000-line scored list into empty lists, beside
// the plainest dedupe there is (the first field into a hash set, what
// awk -F';' '!seen[$1]++' does). The generated input is also written to
// $TMPDIR/gridfill-lists-bench-input.txt, so that the command-line tool and
// awk can be timed on the very same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <optional>
#include <sstream>
#include <unordered_set>
#include <vector>

#include "lists/list_import.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kLines = 300000;

// Syllable words of 2 to 21 letters with scores, some phrases, accented
// letters, rejects and repeats, in the proportions of a real scored list.
std::string makeScoredList() {
    static constexpr std::string_view kSyllables[] = {
        "ka", "ro", "mi", "tel", "an", "so", "ver", "li", "qu", "or", "ste", "bu", "ne", "fa",
        "gri", "do", "pla", "zen", "hu", "wy", "cé", "ü", "ñ", "ja", "ex"};
    std::mt19937 random(20240601);
    std::uniform_int_distribution<size_t> syllable(0, std::size(kSyllables) - 1);
    std::uniform_int_distribution<int> count(1, 7);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> score(1, 100);
    std::string text;
    text.reserve(kLines * 16);
    std::vector<std::string> earlier;
    for (size_t line = 0; line < kLines; ++line) {
        std::string word;
        const int roll = percent(random);
        if (roll < 10 && !earlier.empty()) {
            word = earlier[std::uniform_int_distribution<size_t>(0, earlier.size() - 1)(random)];
        } else {
            for (int n = count(random); n > 0; --n) word += kSyllables[syllable(random)];
            if (roll < 15) {
                word += ' ';
                word += kSyllables[syllable(random)];
                word += 's';
            }
            if (roll >= 97) word += "2";
            earlier.push_back(word);
        }
        text += word;
        text += ';';
        text += std::to_string(score(random));
        text += '\n';
    }
    return text;
}

const std::string& scoredList() {
    static const std::string text = [] {
        std::string generated = makeScoredList();
        std::ofstream(fs::temp_directory_path() / "gridfill-lists-bench-input.txt", std::ios::binary)
            << generated;
        return generated;
    }();
    return text;
}

fs::path makeEmptyDirectory() {
    std::string pattern = (fs::temp_directory_path() / "gridfill_lists_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// Reading, folding and deduplicating only: the lists are not written.
void BM_ImportFoldAndDedupe(benchmark::State& state) {
    const std::string& text = scoredList();
    const fs::path dir = makeEmptyDirectory();
    size_t added = 0;
    for (auto _ : state) {
        lists::ListImport import(lists::ImportOptions{dir.string(), std::nullopt});
        import.addText(text);
        added = 0;
        for (const auto& count : import.tally().byLength) added += count.added;
        benchmark::DoNotOptimize(added);
    }
    fs::remove_all(dir);
    state.counters["added"] = static_cast<double>(added);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}

// The whole import into empty lists: every changed list written safely (fsync included).
void BM_ImportIntoEmptyLists(benchmark::State& state) {
    const std::string& text = scoredList();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = makeEmptyDirectory();
        state.ResumeTiming();
        lists::ListImport import(lists::ImportOptions{dir.string(), std::optional<long long>(10)});
        import.addText(text);
        std::ostringstream err;
        if (!import.save(err)) state.SkipWithError("save failed");
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}

// The same whole import with --best --ascii: every letter to plain A-Z and,
// where a length passes the limit, its best-scored words chosen at the save.
void BM_ImportBestAsciiIntoEmptyLists(benchmark::State& state) {
    const std::string& text = scoredList();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = makeEmptyDirectory();
        state.ResumeTiming();
        lists::ImportOptions options;
        options.directory = dir.string();
        options.best = true;
        options.fold = lists::FoldMode::ascii;
        lists::ListImport import(options);
        import.addText(text);
        std::ostringstream err;
        if (!import.save(err)) state.SkipWithError("save failed");
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}

// The scored list N times over (the argument): copy k as it is, or with
// every letter a-z moved k places on, so that each copy holds new words of
// the same lengths. The lists fill up early; what follows is cut or
// repeated, and the cost of it must grow with the input only: /10 against
// /1 at most 11 times the time.
std::string copiesOf(size_t copies, bool distinct) {
    const std::string& text = scoredList();
    std::string out;
    out.reserve(text.size() * copies);
    for (size_t k = 0; k < copies; ++k) {
        const size_t start = out.size();
        out += text;
        if (!distinct) continue;
        for (size_t i = start; i < out.size(); ++i) {
            const char c = out[i];
            if (c >= 'a' && c <= 'z') out[i] = static_cast<char>('a' + (c - 'a' + k) % 26);
        }
    }
    return out;
}

void importCopies(benchmark::State& state, bool distinct) {
    const size_t copies = static_cast<size_t>(state.range(0));
    const std::string text = copiesOf(copies, distinct);
    const fs::path dir = makeEmptyDirectory();
    size_t cut = 0;
    for (auto _ : state) {
        lists::ListImport import(lists::ImportOptions{dir.string(), std::nullopt});
        import.addText(text);
        cut = 0;
        for (const auto& count : import.tally().byLength) cut += count.cut;
        benchmark::DoNotOptimize(cut);
    }
    fs::remove_all(dir);
    state.counters["cut"] = static_cast<double>(cut);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines * copies));
}

void BM_ImportRepeatedCopies(benchmark::State& state) { importCopies(state, false); }
void BM_ImportDistinctCopies(benchmark::State& state) { importCopies(state, true); }

// awk -F';' '!seen[$1]++' in C++: the first field into a hash set, no folding.
void BM_FirstFieldDedupeBaseline(benchmark::State& state) {
    const std::string_view text = scoredList();
    for (auto _ : state) {
        std::unordered_set<std::string_view> seen;
        std::string out;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at);
            const std::string_view line = text.substr(at, end - at);
            if (seen.insert(line.substr(0, line.find(';'))).second) {
                out += line;
                out += '\n';
            }
            at = end + 1;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kLines));
}

BENCHMARK(BM_ImportFoldAndDedupe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoEmptyLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBestAsciiIntoEmptyLists)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFieldDedupeBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportRepeatedCopies)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportDistinctCopies)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
