#pragma once
// Words and patterns a constructor does not want: the ban list of
// import --exclude and what remove takes out. A line of such a file is one
// word (folded as import folds entries, a score after it ignored) or one
// pattern (a line with ? * [ or a class or variable of the pattern language).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lists/entry_fold.h"
#include "lists/text_input.h"
#include "wordlist/pattern.h"

namespace lists {

class WordFilter : public LineSink {
public:
    explicit WordFilter(FoldMode fold = FoldMode::editor) : fold_(fold) {}

    // The lines that follow come from this file (for messages).
    void beginFile(const std::string& name) {
        file_ = name;
        line_ = 0;
    }
    void addLine(std::string_view line) override;
    void addOverlongLine() override { ++line_; }

    // A pattern from the command line; false with the reason when it is bad.
    bool addPattern(const std::string& argument, std::string& problem);
    // A word as a list stores it (code page 437).
    void addWord(std::string_view word);

    // Bad patterns met in files, each "FILE:LINE: bad pattern '...': why".
    const std::vector<std::string>& problems() const { return problems_; }

    bool matches(std::string_view record) const;
    // Whether any word or pattern could match a record of this length.
    bool reaches(size_t length) const;
    bool empty() const { return words_ == 0 && patterns_.empty(); }

    const std::unordered_set<std::string>& wordsOf(size_t length) const { return byLength_[length]; }
    const std::vector<wordlist::Pattern>& patterns() const { return patterns_; }

private:
    FoldMode fold_;
    std::array<std::unordered_set<std::string>, wordlist::kMaxWordLength + 1> byLength_{};
    size_t words_ = 0;
    std::vector<wordlist::Pattern> patterns_;
    std::vector<std::string> problems_;
    std::string file_;
    size_t line_ = 0;
    std::u32string characters_;
    std::string folded_;
    mutable std::string key_;  // the record looked up, without an allocation each time
};

}  // namespace lists
