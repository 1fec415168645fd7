#pragma once
// The scores of scored text lists, looked up by the words of a list: a word
// gets the highest score of the entries that fold to it. An entry folds to a
// word when both fold to the same letters as the editor folds them, or, for a
// word of plain A to Z (a list made with --ascii), when the entry's plain form
// is that word.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lists/import_line.h"
#include "lists/text_input.h"

namespace lists {

class ScoreBook : public LineSink {
public:
    ScoreBook();
    void addLine(std::string_view line) override;
    void addOverlongLine() override {}

    std::optional<long long> scoreOf(std::string_view record) const;

private:
    static void keep(std::unordered_map<std::string, long long>& map, std::string_view word, long long score);

    ImportLineParser editorFold_;
    ImportLineParser asciiFold_;
    std::unordered_map<std::string, long long> byFold_;
    std::unordered_map<std::string, long long> byPlainForm_;
    mutable std::string key_;
};

}  // namespace lists
