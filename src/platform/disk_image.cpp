#include "platform/disk_image.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/fd_io.h"

extern char** environ;

namespace platform {
namespace {

// A floppy's directory listing or mcopy's complaint is small; anything past
// this is not kept (but still read, so the tool is not stopped by a full pipe).
constexpr size_t kMaxCaptured = 1 << 20;

struct ToolRun {
    int status = -1;  // exit status; -1 when it could not be started or was killed
    int spawnError = 0;
    std::string out;
    std::string err;
};

// mtools' own sanity check of a drive's geometry refuses many good images
// (those mkfs.fat makes); the boot sector is checked here instead. Names are
// asked for as they are on the disk, whatever a configuration file says.
std::vector<std::string> toolEnvironment() {
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string variable(*entry);
        if (variable.rfind("MTOOLS_SKIP_CHECK=", 0) == 0 || variable.rfind("MTOOLS_LOWER_CASE=", 0) == 0) continue;
        variables.push_back(std::move(variable));
    }
    variables.emplace_back("MTOOLS_SKIP_CHECK=1");
    variables.emplace_back("MTOOLS_LOWER_CASE=0");
    return variables;
}

void keep(std::string& text, const char* data, size_t size) {
    if (text.size() < kMaxCaptured) text.append(data, std::min(size, kMaxCaptured - text.size()));
}

// Runs argv[0] (a full path) with the arguments as they are; its standard
// output goes to `out`, or is captured when `out` is -1; standard error is
// captured; standard input is /dev/null.
ToolRun runTool(const std::vector<std::string>& argv, int out) {
    ToolRun run;
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if ((out < 0 && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0) {
        run.spawnError = errno;
        for (int fd : {outPipe[0], outPipe[1]})
            if (fd >= 0) close(fd);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out < 0 ? outPipe[1] : out, 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> variables = toolEnvironment();
    std::vector<char*> env;
    for (std::string& variable : variables) env.push_back(variable.data());
    env.push_back(nullptr);
    pid_t pid = -1;
    run.spawnError = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (outPipe[1] >= 0) close(outPipe[1]);
    close(errPipe[1]);
    if (run.spawnError == 0) {
        struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        std::string* texts[2] = {&run.out, &run.err};
        int open = (outPipe[0] >= 0 ? 1 : 0) + 1;
        while (open > 0) {
            if (retryInterrupted([&] { return poll(fds, 2, -1); }) < 0) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                const ssize_t got = retryInterrupted([&] { return read(fds[i].fd, buffer, sizeof buffer); });
                if (got <= 0) {
                    fds[i].fd = -1;
                    --open;
                    continue;
                }
                keep(*texts[i], buffer, static_cast<size_t>(got));
            }
        }
        int status = 0;
        retryInterrupted([&] { return waitpid(pid, &status, 0); });
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (outPipe[0] >= 0) close(outPipe[0]);
    close(errPipe[0]);
    return run;
}

// The first line a tool wrote on standard error, for a message.
std::string firstLine(const std::string& text) {
    size_t start = text.find_first_not_of("\r\n");
    if (start == std::string::npos) return "it failed without saying why";
    size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string toolFailure(const char* tool, const ToolRun& run) {
    if (run.spawnError) return std::string(tool) + ": " + std::strerror(run.spawnError);
    return std::string(tool) + ": " + firstLine(run.err);
}

// A name mcopy takes literally: no wildcard it would expand, no separator,
// nothing that is not a printable character.
bool literalName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char ch : name) {
        if (ch < 0x20 || ch == 0x7F) return false;
        if (std::strchr("*?[]\\/", ch)) return false;
    }
    return true;
}

uint16_t word(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t dword(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool powerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

std::string findOnPath(const std::string& name) {
    if (name.empty()) return {};
    auto runnable = [](const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t end = list.find(':', start);
        std::string directory = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty entry is the working directory, which is not searched:
        // a program of that name on a disk must not be picked up.
        if (!directory.empty() && directory.front() == '/') {
            std::string candidate = directory + "/" + name;
            if (runnable(candidate)) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

std::string checkDiskImage(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::strerror(errno);
    unsigned char boot[512];
    const ssize_t count = readAll(fd, boot, sizeof boot);
    const size_t got = count < 0 ? 0 : static_cast<size_t>(count);
    off_t size = lseek(fd, 0, SEEK_END);
    int sizeError = errno;
    close(fd);
    if (size < 0) {
        // Only a sector that passes needs the size; say why it is missing then.
        std::string problem = bootSectorProblem(boot, got, std::numeric_limits<long long>::max());
        return problem.empty() ? std::strerror(sizeError) : problem;
    }
    return bootSectorProblem(boot, got, size);
}

std::string bootSectorProblem(const unsigned char* boot, size_t got, long long size) {
    const std::string notFat = "not a FAT12/FAT16 floppy image";
    if (got < 512) return notFat;
    const uint32_t bytesPerSector = word(boot + 11);
    const uint32_t sectorsPerCluster = boot[13];
    const uint32_t reserved = word(boot + 14);
    const uint32_t fats = boot[16];
    const uint32_t rootEntries = word(boot + 17);
    const uint32_t media = boot[21];
    const uint32_t fatSectors = word(boot + 22);
    const uint32_t total = word(boot + 19) != 0 ? word(boot + 19) : dword(boot + 32);
    const bool jump = boot[0] == 0xEB || boot[0] == 0xE9;
    if (!jump || bytesPerSector < 512 || bytesPerSector > 4096 || !powerOfTwo(bytesPerSector) ||
        !powerOfTwo(sectorsPerCluster) || reserved == 0 || fats == 0 || fats > 4 || rootEntries == 0 ||
        fatSectors == 0 || media < 0xF0 || total == 0)
        return notFat;
    const uint64_t rootSectors = (uint64_t{rootEntries} * 32 + bytesPerSector - 1) / bytesPerSector;
    const uint64_t metadata = uint64_t{reserved} + uint64_t{fats} * fatSectors + rootSectors;
    if (metadata >= total) return notFat;
    const uint64_t clusters = (total - metadata) / sectorsPerCluster;
    // FAT32 keeps its root directory in clusters (no root entries), and
    // counts 65,525 clusters or more.
    if (clusters == 0 || clusters >= 65525) return notFat;
    const uint64_t needed = uint64_t{total} * bytesPerSector;
    if (size < 0 || static_cast<uint64_t>(size) < needed)
        return "shorter than its file system (" + std::to_string(size) + " of " + std::to_string(needed) + " bytes)";
    return {};
}

std::vector<std::string> missingImageTools() {
    std::vector<std::string> missing;
    for (const char* tool : {"mdir", "mcopy"})
        if (findOnPath(tool).empty()) missing.emplace_back(tool);
    return missing;
}

ImageListing listImage(const std::string& image, const std::string& directory) {
    ImageListing listing;
    const std::string tool = findOnPath("mdir");
    if (tool.empty()) {
        listing.error = "mdir: not found";
        return listing;
    }
    const std::string root = "::/" + (directory.empty() ? std::string() : directory + "/");
    // -b: one name a line, the whole path in front, a slash after a directory.
    ToolRun run = runTool({tool, "-b", "-i", image, root}, -1);
    if (run.status != 0) {
        listing.error = toolFailure("mdir", run);
        return listing;
    }
    return parseListing(run.out, root);
}

ImageListing parseListing(const std::string& output, const std::string& root) {
    ImageListing listing;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        if (line.rfind(root, 0) != 0) {
            listing.refused.push_back(line);
            continue;
        }
        std::string name = line.substr(root.size());
        if (!name.empty() && name.back() == '/') continue;  // a subdirectory
        if (literalName(name)) {
            listing.files.push_back(name);
        } else {
            listing.refused.push_back(name);
        }
    }
    return listing;
}

std::string copyFromImage(const std::string& image, const std::string& name, int out) {
    const std::string tool = findOnPath("mcopy");
    if (tool.empty()) return "mcopy: not found";
    // -n: never ask; "-" as the target writes the file to standard output.
    ToolRun run = runTool({tool, "-n", "-i", image, "::/" + name, "-"}, out);
    if (run.status != 0) return toolFailure("mcopy", run);
    return {};
}

}  // namespace platform
