// Saves one list once, as the editor and gridfill-lists do, so that tests can
// run a single save under strace and break it at any system call.
//
//   save_once LIST NEW-BYTES-FILE
//
// Writes "BEGIN" and "END" to standard error around the save, for telling
// its system calls from the start-up's; exits 0 when the save succeeded and
// 3 when it reported failure (1 stays for a runtime that failed around it).
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "wordlist/safe_save.h"

constexpr int kSaveFailed = 3;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: save_once LIST NEW-BYTES-FILE\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (::write(STDERR_FILENO, "BEGIN\n", 6) < 0) return 2;
    const wordlist::SaveOutcome outcome = wordlist::replaceFile(argv[1], bytes.data(), bytes.size());
    if (::write(STDERR_FILENO, "END\n", 4) < 0) return 2;
    return outcome.ok() ? 0 : kSaveFailed;
}
