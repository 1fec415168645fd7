#include "lists/score_book.h"

#include "wordlist/characters.h"

namespace lists {
namespace {

LineRules foldRules(FoldMode mode) {
    LineRules rules;
    rules.fold = mode;
    return rules;
}

bool isPlain(std::string_view word) {
    for (const char c : word) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

}  // namespace

ScoreBook::ScoreBook() : editorFold_(foldRules(FoldMode::editor)), asciiFold_(foldRules(FoldMode::ascii)) {}

void ScoreBook::keep(std::unordered_map<std::string, long long>& map, std::string_view word, long long score) {
    const auto [it, inserted] = map.try_emplace(std::string(word), score);
    if (!inserted && score > it->second) it->second = score;
}

void ScoreBook::addLine(std::string_view line) {
    const ParsedLine folded = editorFold_.parse(line);
    if (!folded.score) return;
    if (folded.verdict == LineVerdict::accepted) keep(byFold_, folded.word, *folded.score);
    const ParsedLine plain = asciiFold_.parse(line);
    if (plain.verdict == LineVerdict::accepted) keep(byPlainForm_, plain.word, *plain.score);
}

std::optional<long long> ScoreBook::scoreOf(std::string_view record) const {
    const auto& map = isPlain(record) ? byPlainForm_ : byFold_;
    key_.clear();
    for (const char byte : record) {
        const std::optional<uint8_t> folded = wordlist::foldTypedLetter(static_cast<uint8_t>(byte));
        key_.push_back(folded ? static_cast<char>(*folded) : byte);
    }
    const auto it = map.find(key_);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

}  // namespace lists
