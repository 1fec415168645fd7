#pragma once
// The editor's list files: NLETTER.LST, nothing but N-byte CP437 records.
#include <cstddef>
#include <string>
#include <string_view>

#include "wordlist/limits.h"

namespace wordlist {

// "5LETTER.LST": the length's digits without a leading zero.
std::string listFileName(size_t length);
std::string listPath(const std::string& directory, size_t length);
// The name a message shows: the file name alone when DIR is the current directory.
std::string displayPath(const std::string& directory, size_t length);

struct ListFile {
    bool exists = false;
    int error = 0;  // errno of a file that exists but could not be read
    std::string bytes;
};

ListFile readListFile(const std::string& path);

// Every byte is one the editor accepts in a word.
bool isAcceptedRecord(std::string_view record);

// A plain reason for an errno, for messages.
std::string describeError(int error);

}  // namespace wordlist
