#pragma once
// A side copy as a save killed while rewriting `list` in place leaves it:
// bound to the list as it is on disk now, from `oldBytes` to `newBytes`.
#include <sys/stat.h>

#include <string>
#include <string_view>

#include "wordlist/side_copy.h"

namespace side_copy_fixture {

inline std::string leftByAKilledSave(const std::string& list, std::string_view oldBytes, std::string_view newBytes) {
    struct stat status {};
    if (::stat(list.c_str(), &status) != 0) return {};
    return wordlist::makeSideCopy(status, oldBytes, newBytes);
}

}  // namespace side_copy_fixture
