#pragma once
// Patterns as gridfill-lists takes them (find, remove, import --exclude):
// UTF-8 from a command line or a file, turned into the scan engine's pattern
// over code page 437.
#include <optional>
#include <string>
#include <string_view>

#include "platform/option_scanner.h"
#include "wordlist/pattern.h"

namespace lists {

using platform::shownArgument;

// A command-line argument (UTF-8) as code page 437 bytes; false, with the
// character named in `problem`, when it has one no list can hold.
bool argumentToCp437(const std::string& argument, std::string& bytes, std::string& problem);

// The pattern an argument writes, or nothing with what is wrong in `problem`.
std::optional<wordlist::Pattern> parsePatternArgument(const std::string& argument, std::string& problem);

// Whether a line of a word file is a pattern rather than a word: it holds a
// character only patterns use (? * [ or the pattern language's classes and
// variables). A '.' is taken as the period of an abbreviation there.
bool looksLikePattern(std::string_view line);

}  // namespace lists
