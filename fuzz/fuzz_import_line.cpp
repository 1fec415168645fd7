// Any bytes as a text word list, line by line through import's line parser:
// nothing crashes, an accepted word is 2 to 30 bytes a list can hold, a
// minimum score, the lengths and --ascii are kept, and an accepted word
// written out as export writes it parses back to itself (byte for byte under
// --exact).
//
// The first byte chooses the rules; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "lists/import_line.h"
#include "lists/text_input.h"
#include "wordlist/characters.h"
#include "cp437/cp437.h"

namespace {

std::string exportedForm(std::string_view word) {
    std::string line;
    for (const char byte : word) {
        cp437::appendUtf8(line, cp437::toUnicode(static_cast<uint8_t>(byte)));
    }
    return line;
}

class CheckingSink : public lists::LineSink {
public:
    explicit CheckingSink(lists::LineRules rules) : parser_(rules), again_(lists::LineRules{std::nullopt, rules.fold}) {}

    void addLine(std::string_view line) override {
        fuzzing::check(line.size() <= lists::kLongestLine, "a line past the limit reached the parser");
        fuzzing::check(line.find('\n') == std::string_view::npos, "a line holds its line feed");
        const lists::ParsedLine parsed = parser_.parse(line);
        if (parsed.verdict != lists::LineVerdict::accepted) return;
        const std::string word(parsed.word);
        fuzzing::check(word.size() >= 2 && word.size() <= 30, "an accepted word has a length no list has");
        fuzzing::check(word.size() == parsed.length, "the length told is not the word's");
        for (const char byte : word) {
            fuzzing::check(wordlist::isAcceptedCharacter(static_cast<uint8_t>(byte)),
                           "an accepted word holds a byte no list holds");
        }
        const lists::LineRules& rules = parser_.rules();
        fuzzing::check(word.size() >= rules.shortest && word.size() <= rules.longest, "a word of a length not asked for");
        if (rules.fold == lists::FoldMode::ascii) {
            for (const char byte : word) fuzzing::check(byte >= 'A' && byte <= 'Z', "an --ascii word holds more than A-Z");
        }
        if (rules.minScore) {
            fuzzing::check(parsed.score && *parsed.score >= *rules.minScore, "an entry below the minimum passed");
        }
        const lists::ParsedLine back = again_.parse(exportedForm(word));
        fuzzing::check(back.verdict == lists::LineVerdict::accepted, "an exported word is not taken back");
        fuzzing::check(back.word == word, "an exported word comes back changed");
    }
    void addOverlongLine() override {}

private:
    lists::ImportLineParser parser_;
    lists::ImportLineParser again_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    lists::LineRules rules;
    static constexpr lists::FoldMode kModes[] = {lists::FoldMode::editor, lists::FoldMode::exact, lists::FoldMode::ascii,
                                                 lists::FoldMode::editor};
    rules.fold = kModes[data[0] & 3];
    if ((data[0] & 4) != 0) rules.minScore = static_cast<int8_t>(data[0]) / 8;
    rules.skipProper = (data[0] & 8) != 0;
    rules.skipPossessive = (data[0] & 16) != 0;
    if ((data[0] & 32) != 0) {
        rules.shortest = 3 + (data[0] >> 6);
        rules.longest = 15;
    }
    CheckingSink sink(rules);
    lists::LineSplitter splitter(sink);
    // Cut where the second byte says, so that lines also cross block ends.
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t cut = size > 1 ? data[1] % (text.size() + 1) : 0;
    splitter.add(text.substr(0, cut));
    splitter.add(text.substr(cut));
    splitter.finish();
    return 0;
}
