// Any bytes as a score file and as a ban list, line by line: nothing
// crashes, the score book keeps no word it was not told of (its memory is
// the lists', whatever the file holds), a plain file's score of a listed
// word only ever rises, and a ban list's word matches itself.
//
// The first byte chooses the source (plain or overlay, a scale or none); the
// rest is the text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "lists/entry_fold.h"
#include "lists/entry_line.h"
#include "lists/score_book.h"
#include "lists/text_input.h"
#include "lists/text_line.h"
#include "lists/word_filter.h"

namespace {

constexpr std::string_view kListed[] = {"CAT", "DOG", "\x90T\x90", "ETE", "ICECREAM"};

class BothSinks : public lists::LineSink {
public:
    BothSinks(lists::ScoreBook& book, lists::WordFilter& words, bool overlay)
        : book_(book), words_(words), overlay_(overlay) {}

    void addLine(std::string_view line) override {
        std::optional<long long> before[std::size(kListed)];
        for (size_t i = 0; i < std::size(kListed); ++i) before[i] = book_.scoreOf(kListed[i]);
        book_.addLine(line);
        fuzzing::check(book_.wantedWords() == std::size(kListed), "the book kept a word no list holds");
        if (!overlay_) {
            for (size_t i = 0; i < std::size(kListed); ++i) {
                const std::optional<long long> after = book_.scoreOf(kListed[i]);
                fuzzing::check(!before[i] || (after && *after >= *before[i]), "a plain file lowered a score");
            }
        }
        words_.addLine(line);
        const std::string_view entry = lists::splitEntryLine(line).word;
        if (entry.find_first_of("?*[@#123456789") != std::string_view::npos) return;
        lists::decodeLine(entry, characters_);
        if (lists::foldEntryWord(characters_, folded_).verdict != lists::FoldVerdict::accepted) return;
        fuzzing::check(words_.matches(folded_), "a word of the ban list does not match itself");
    }
    void addOverlongLine() override { words_.addOverlongLine(); }

private:
    lists::ScoreBook& book_;
    lists::WordFilter& words_;
    bool overlay_;
    std::u32string characters_;
    std::string folded_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    lists::ScoreSource source;
    source.overlay = (data[0] & 1) != 0;
    if ((data[0] & 2) != 0) source.scaleMax = 1 + (data[0] >> 2);
    lists::ScoreBook book;
    for (const std::string_view word : kListed) book.want(word);
    book.beginSource(source);
    lists::WordFilter words;
    words.beginFile("fuzz");
    BothSinks sink(book, words, source.overlay);
    lists::LineSplitter splitter(sink);
    splitter.add(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    splitter.finish();
    return 0;
}
