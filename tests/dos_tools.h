#pragma once
// The real tools some tests need (mtools, dosfstools, nasm, DOSBox), run
// without a shell, and floppy images and DOS programs made with them.
//
// A test whose tool is not installed is skipped, except under CI
// (GRIDFILL_NEED_TOOL, needed_tool.h).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "needed_tool.h"
#include "platform/disk_image.h"

extern char** environ;

namespace dostools {


// Runs argv (argv[0] searched on PATH) with standard input and output on
// /dev/null; gives its exit status (-1 when it could not be run or was
// killed), its standard error going to the test log.
inline int run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How an image is made: mtools' mformat, or dosfstools' mkfs.fat.
enum class Maker { mformat, mkfsFat };

// A FAT12 floppy image of `kilobytes` (1440, 720 ...) holding `files`
// (name -> bytes; "DIR/NAME" puts a file in a subdirectory). False when a
// tool failed.
inline bool makeFloppy(const std::filesystem::path& image, const std::map<std::string, std::string>& files,
                       int kilobytes = 1440, Maker maker = Maker::mformat) {
    namespace fs = std::filesystem;
    fs::remove(image);
    int made = maker == Maker::mformat
                   ? run({"mformat", "-C", "-f", std::to_string(kilobytes), "-v", "GRIDFILL", "-i", image.string(), "::"})
                   : run({"mkfs.fat", "-C", "-n", "GRIDFILL", image.string(), std::to_string(kilobytes)});
    if (made != 0) return false;
    const fs::path staging = image.string() + ".files";
    fs::remove_all(staging);
    fs::create_directories(staging);
    // mkfs.fat's geometry is not one mtools knows; the installer reads with
    // this set too.
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    bool done = true;
    for (const auto& [name, bytes] : files) {
        const fs::path file = staging / fs::path(name).filename();
        writeBytes(file, bytes);
        const size_t slash = name.find('/');
        // An existing directory is fine: mmd -D s skips it.
        if (slash != std::string::npos) (void)run({"mmd", "-D", "s", "-i", image.string(), "::/" + name.substr(0, slash)});
        if (run({"mcopy", "-o", "-i", image.string(), file.string(), "::/" + name}) != 0) done = false;
    }
    unsetenv("MTOOLS_SKIP_CHECK");
    fs::remove_all(staging);
    return done;
}

// Builds tests/dos/writer.asm into `output`: a .COM, or with an MZ header
// (`exe`). The program writes WROTE.TXT ("GRIDFILL ran here\r\n") in its
// current directory and ends.
inline bool buildWriter(const std::filesystem::path& output, bool exe) {
    std::vector<std::string> argv = {"nasm", "-f", "bin"};
    if (exe) argv.emplace_back("-DEXE");
    argv.insert(argv.end(), {"-o", output.string(), std::string(GRIDFILL_DOS_SOURCE_DIR) + "/writer.asm"});
    return run(argv) == 0;
}

inline const std::string kWriterText = "GRIDFILL ran here\r\n";

}  // namespace dostools
