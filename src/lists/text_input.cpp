#include "lists/text_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fd_io.h"

namespace lists {
namespace {

bool holdsNul(std::string_view block) { return std::memchr(block.data(), '\0', block.size()) != nullptr; }

std::string binaryProblem(const std::string& name) {
    return name + ": binary file (it holds NUL bytes), not a text word list";
}

// One read, retried only when a signal cut it short.
ssize_t readSome(int fd, char* into, size_t size) {
    return platform::retryInterrupted([=] { return ::read(fd, into, size); });
}

}  // namespace

TextInput::TextInput(std::string name, int fd, wordlist::OpenedFile file)
    : name_(std::move(name)), fd_(fd), file_(std::move(file)) {}

std::optional<TextInput> TextInput::open(const std::string& operand, int standardInput,
                                         std::string& problem) {
    if (operand == "-") {
        struct stat st {};
        if (::fstat(standardInput, &st) != 0) {
            problem = "standard input: " + wordlist::describeError(errno);
            return std::nullopt;
        }
        if (S_ISDIR(st.st_mode)) {
            problem = "standard input: " + wordlist::describeFileType(st.st_mode);
            return std::nullopt;
        }
        TextInput input("standard input", standardInput, wordlist::OpenedFile());
        input.isStandardInput_ = true;
        return input;
    }
    wordlist::OpenedFile file = wordlist::openForReading(operand);
    if (!file.isOpen()) {
        problem = operand + ": " + wordlist::describeError(file.error());
        return std::nullopt;
    }
    if (!file.isRegular()) {
        problem = operand + ": " + wordlist::describeFileType(file.type());
        if (S_ISFIFO(file.type())) problem += "; to read a pipe, give it on standard input as -";
        return std::nullopt;
    }
    const int fd = file.fd();
    return TextInput(operand, fd, std::move(file));
}

std::string TextInput::readFailure(int error) const { return name_ + ": " + wordlist::describeError(error); }

bool TextInput::check(std::string& problem) {
    char block[kFirstBlock];
    if (!isStandardInput_) {
        // Looked at where it lies, so that the file is read from its start later.
        const ssize_t got = platform::retryInterrupted([&] { return ::pread(fd_, block, sizeof block, 0); });
        if (got < 0) {
            problem = readFailure(errno);
            return false;
        }
        if (holdsNul(std::string_view(block, static_cast<size_t>(got)))) {
            problem = binaryProblem(name_);
            return false;
        }
        return true;
    }
    const ssize_t got = readSome(fd_, block, sizeof block);
    if (got < 0) {
        problem = readFailure(errno);
        return false;
    }
    firstBlock_.assign(block, static_cast<size_t>(got));
    if (holdsNul(firstBlock_)) {
        problem = binaryProblem(name_);
        return false;
    }
    return true;
}

bool TextInput::feed(LineSink& sink, std::vector<char>& buffer, std::string& problem) {
    LineSplitter splitter(sink);
    splitter.add(firstBlock_);
    firstBlock_.clear();
    firstBlock_.shrink_to_fit();
    for (;;) {
        const ssize_t got = readSome(fd_, buffer.data(), buffer.size());
        if (got < 0) {
            problem = readFailure(errno);
            return false;
        }
        if (got == 0) break;
        splitter.add(std::string_view(buffer.data(), static_cast<size_t>(got)));
    }
    splitter.finish();
    return true;
}

void LineSplitter::add(std::string_view block) {
    while (!block.empty()) {
        const void* found = std::memchr(block.data(), '\n', block.size());
        const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - block.data())
                                 : block.size();
        const std::string_view piece = block.substr(0, end);
        if (!overlong_) {
            if (carry_.size() + piece.size() > kLongestLine) {
                overlong_ = true;
                carry_.clear();
            } else if (!found) {
                carry_.append(piece);
            } else if (carry_.empty()) {
                sink_.addLine(piece);
            } else {
                carry_.append(piece);
                sink_.addLine(carry_);
                carry_.clear();
            }
        }
        if (!found) return;
        if (overlong_) {
            sink_.addOverlongLine();
            overlong_ = false;
        }
        block.remove_prefix(end + 1);
    }
}

void LineSplitter::finish() {
    if (overlong_) {
        sink_.addOverlongLine();
    } else if (!carry_.empty()) {
        sink_.addLine(carry_);
    }
    carry_.clear();
    overlong_ = false;
}

}  // namespace lists
