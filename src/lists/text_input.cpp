/*
 * Opens inputs, refuses those that are not text, and cuts the rest into lines for a LineSink. The
 * calls have to come in the order open, check, feed. On a stream, check consumes the first block
 * and keeps it in firstBlock_, and feed gives that block to the splitter before it reads on. A
 * regular file is checked with pread, which does not move the offset, so firstBlock_ stays empty
 * and feed reads the whole file itself.
 */
#include "lists/text_input.h"

#include <fcntl.h>
#include <poll.h>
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

// A FIFO opened without waiting reads as empty until a writer comes: wait
// for one (as a plain open would, and as grep does), then read it blocking
// like a pipe.
bool readyToStream(int fd, mode_t type, int& error) {
    if (S_ISFIFO(type)) {
        // The timeout of -1 waits without limit. A hangup ends the wait as well, so a writer that
        // closes without writing does not leave the call hanging.
        pollfd waiting{fd, POLLIN, 0};
        if (platform::retryInterrupted([&] { return ::poll(&waiting, 1, -1); }) < 0) {
            error = errno;
            return false;
        }
    }
    // Only O_NONBLOCK is taken out and the other status flags are kept. With it still set, reading
    // an idle pipe would fail with EAGAIN, which feed would report as a read error.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        error = errno;
        return false;
    }
    return true;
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
        // The empty OpenedFile leaves the descriptor with the caller. Standard input counts as
        // streamed even when it is redirected from a regular file, so it is read from its current
        // offset and not from byte 0.
        TextInput input("standard input", standardInput, wordlist::OpenedFile());
        input.streamed_ = true;
        return input;
    }
    wordlist::OpenedFile file = wordlist::openForReading(operand);
    if (!file.isOpen()) {
        problem = operand + ": " + wordlist::describeError(file.error());
        return std::nullopt;
    }
    // Pipes, FIFOs and character devices are read as a stream, as standard
    // input is (import <(zcat words.gz) names a pipe); a directory, a block
    // device or a socket is no text.
    const mode_t type = file.type();
    const bool streamed = S_ISFIFO(type) || S_ISCHR(type);
    if (!file.isRegular() && !streamed) {
        problem = operand + ": " + wordlist::describeFileType(type);
        return std::nullopt;
    }
    int error = 0;
    if (streamed && !readyToStream(file.fd(), type, error)) {
        problem = operand + ": " + wordlist::describeError(error);
        return std::nullopt;
    }
    // Taken out before the call below: arguments have no fixed order of evaluation, so the move
    // could empty `file` before a file.fd() beside it was read.
    const int fd = file.fd();
    TextInput input(operand, fd, std::move(file));
    input.streamed_ = streamed;
    return input;
}

std::string TextInput::readFailure(int error) const { return name_ + ": " + wordlist::describeError(error); }

bool TextInput::check(std::string& problem) {
    char block[kFirstBlock];
    if (!streamed_) {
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
    // One read only. A pipe may deliver less than kFirstBlock, and then just those bytes are
    // looked at.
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

// `buffer` must not be empty, because a read of size 0 returns 0 and the loop would take that for
// the end of the input.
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
            // Tested before appending, so carry_ never outgrows the limit: with 4000 bytes
            // carried, 96 more are accepted and 97 make the line overlong.
            if (carry_.size() + piece.size() > kLongestLine) {
                overlong_ = true;
                carry_.clear();
            } else if (!found) {
                carry_.append(piece);
            } else if (carry_.empty()) {
                // This view points into the caller's block, which the next read overwrites, so a
                // sink has to copy what it keeps.
                sink_.addLine(piece);
            } else {
                carry_.append(piece);
                sink_.addLine(carry_);
                carry_.clear();
            }
        }
        if (!found) return;
        // Reported only at the line feed, so a line counts once however many blocks it spans.
        if (overlong_) {
            sink_.addOverlongLine();
            overlong_ = false;
        }
        block.remove_prefix(end + 1);
    }
}

// Text that ends in a line feed leaves carry_ empty, so no extra empty line is reported.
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
