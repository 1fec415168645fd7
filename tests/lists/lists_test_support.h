#pragma once
// What the gridfill-lists tests share: standard input as a descriptor.
#include <unistd.h>

#include <cstdio>
#include <string>

namespace lists_test {

// Text behind a descriptor, as a redirected standard input gives it: an
// unlinked temporary file, read from its start.
class InputFile {
public:
    explicit InputFile(const std::string& text) {
        file_ = std::tmpfile();
        if (file_ == nullptr) return;
        std::fwrite(text.data(), 1, text.size(), file_);
        std::fflush(file_);
        std::rewind(file_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    int fd() const { return file_ != nullptr ? fileno(file_) : -1; }

private:
    std::FILE* file_ = nullptr;
};

}  // namespace lists_test
