#pragma once
// One entry of a text word list: the word, then an optional score after the
// first ';', tab or ',' (the ways CrossFire, Ingrid and the Collaborative
// Word List write them), then optionally a note in a third field.
#include <optional>
#include <string_view>

namespace lists {

struct EntryLine {
    std::string_view word;
    std::string_view score;  // empty when hasScore is false
    bool hasScore = false;
};

// The line without its line end (a trailing CR of a DOS-style file is dropped).
EntryLine splitEntryLine(std::string_view line);

// A whole number with an optional sign, blanks around it allowed; nothing for
// anything else.
std::optional<long long> parseScore(std::string_view text);

// The score of an entry: the field after the word, up to the next ';', tab
// or ',' (what follows is a note, as in alpha;50;greek letter).
std::optional<long long> parseEntryScore(const EntryLine& entry);

}  // namespace lists
