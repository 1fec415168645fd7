#pragma once
// The text word lists an import reads, files and standard input. Anything
// that is no text is refused before a line is taken from any input: a
// directory, a block device or socket named as FILE, and an input with NUL
// bytes in its first block (as grep tells a binary file). Pipes, FIFOs and
// character devices are read as streams, as grep and sort read them. Lines
// are read through one fixed buffer, so no input costs more memory than the
// longest line a word list can have.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wordlist/list_file.h"

namespace lists {

// Bytes; a longer line is no entry of a word list and is only counted.
constexpr size_t kLongestLine = 4096;
// What is looked at for NUL bytes, as grep looks at its first buffer.
constexpr size_t kFirstBlock = 32768;

class LineSink {
public:
    virtual ~LineSink() = default;
    // One line without its line feed, at most kLongestLine bytes.
    virtual void addLine(std::string_view line) = 0;
    virtual void addOverlongLine() = 0;
};

class TextInput {
public:
    // "-" is standard input (a pipe or terminal is fine there, a directory is
    // not); any other operand names a regular file, a pipe, a FIFO (waited
    // on until a writer comes) or a character device. Nothing with the
    // reason in `problem` when it cannot be used.
    static std::optional<TextInput> open(const std::string& operand, int standardInput,
                                         std::string& problem);


    // Looks at the first block; false for an unreadable or binary input.
    bool check(std::string& problem);

    // Hands every line to `sink`, a last line without a line feed included;
    // false on a read error.
    bool feed(LineSink& sink, std::vector<char>& buffer, std::string& problem);

private:
    TextInput(std::string name, int fd, wordlist::OpenedFile file);
    std::string readFailure(int error) const;

    std::string name_;
    int fd_ = -1;
    wordlist::OpenedFile file_;  // owns fd_ for a FILE operand
    bool streamed_ = false;      // standard input, a pipe, FIFO or device: read once, front to back
    std::string firstBlock_;     // what check read from a stream, which cannot be read again
};

// Splits blocks of text into lines, carrying a line over block ends and
// dropping one that grows past kLongestLine.
class LineSplitter {
public:
    explicit LineSplitter(LineSink& sink) : sink_(sink) {}
    void add(std::string_view block);
    void finish();

private:
    LineSink& sink_;
    std::string carry_;
    bool overlong_ = false;
};

}  // namespace lists
