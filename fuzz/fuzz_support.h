#pragma once
// What the fuzz targets share: one scratch directory for the whole fuzzing
// run, made once and emptied after every input so that no input sees the
// files of another, and a way to report a broken rule as a crash.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzing {

namespace fs = std::filesystem;

// A rule the code must keep was broken: libFuzzer keeps the input that did it.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

// Saving syncs the file, which on a disk costs more than everything else
// the editor does for one input; on tmpfs it costs nothing.
inline fs::path scratchParent() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
    fs::path tmp = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : tmp;
}

class ScratchDirectory {
public:
    explicit ScratchDirectory(const char* name) {
        std::string pattern = (scratchParent() / (std::string(name) + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr) fail("cannot make the scratch directory");
        path_ = buffer.data();
        std::error_code ec;
        fs::current_path(path_, ec);
        if (ec) fail("cannot enter the scratch directory");
    }
    ~ScratchDirectory() {
        std::error_code ec;
        fs::current_path(path_.parent_path(), ec);
        fs::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const fs::path& path() const { return path_; }

    // Removes everything in the directory except the subdirectories named in
    // `keep`, which are emptied instead.
    void empty(const std::vector<std::string>& keep = {}) const {
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(path_, ec)) {
            const std::string name = entry.path().filename().string();
            bool kept = false;
            for (const std::string& k : keep) kept = kept || k == name;
            if (!kept) {
                fs::remove_all(entry.path(), ec);
                continue;
            }
            for (const fs::directory_entry& inner : fs::directory_iterator(entry.path(), ec))
                fs::remove_all(inner.path(), ec);
        }
    }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write an input file");
}

// The size of a file, or -1 when there is none.
inline long long fileSize(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

// Reads the input two bytes at a time, as a key script is given.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    size_t left() const { return size_ - pos_; }
    uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace fuzzing
