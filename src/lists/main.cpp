// gridfill-lists: text word lists in and out of the editor's list files.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "lists/cli.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const int status = lists::runCli(arguments, STDIN_FILENO, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "gridfill-lists: standard output: write error\n";
        return lists::kExitFailure;
    }
    return status;
}
