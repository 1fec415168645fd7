#pragma once
// The editor's list files: NLETTER.LST, nothing but N-byte CP437 records.
#include <sys/types.h>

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

// A file opened for reading. The open never blocks (a FIFO without a writer
// or a device would hang a plain open), and what was opened is told by fstat,
// so a caller can refuse anything that is not a regular file before reading.
class OpenedFile {
public:
    OpenedFile() = default;
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&& other) noexcept;
    ~OpenedFile();

    int fd() const { return fd_; }
    int error() const { return error_; }   // errno of a failed open or fstat, else 0
    bool isOpen() const { return fd_ >= 0; }
    bool isRegular() const;
    mode_t type() const { return type_; }  // S_IFREG, S_IFDIR, S_IFIFO ...
    off_t size() const { return size_; }
    void close();
    // Hands the descriptor over to a caller that closes it itself.
    int release();

    friend OpenedFile openForReading(const std::string& path);

private:
    int fd_ = -1;
    int error_ = 0;
    mode_t type_ = 0;
    off_t size_ = 0;
};

OpenedFile openForReading(const std::string& path);

// Why a file of this type is no text or list file: "Is a directory", "not a
// regular file (a FIFO)" ...
std::string describeFileType(mode_t type);

struct ListFile {
    bool exists = false;
    int error = 0;            // errno of a file that exists but could not be read
    bool notRegular = false;  // a directory, FIFO, device or socket: never read
    mode_t type = 0;
    size_t size = 0;          // the file's size, all of it
    std::string bytes;        // its first kLoadLimit bytes, as much as the editor loads
    // What was found of a killed save's side copy, as one line for standard
    // error starting with the list's path; empty when there was nothing.
    std::string notice;
    bool readable() const { return exists && error == 0 && !notRegular; }
};

// A program that will write the list finishes an interrupted save of it
// first; one that only reads leaves it to the next writer and reads the
// words the save owes the list (what the list holds once it is finished).
enum class TakeUp { finish, leave };

// The one way every program reads a list: no more than the editor loads, so a
// huge or sparse file costs no more memory than a full list. What the side
// copy gave is told in `notice`.
ListFile readList(const std::string& path, TakeUp takeUp);

// readList for a writer, telling the notice on standard error under the
// program's name.
ListFile readListFile(const std::string& path);

// The reason a list could not be read, for messages (a missing one too).
std::string describeListProblem(const ListFile& file);

// Every byte is one the editor accepts in a word.
bool isAcceptedRecord(std::string_view record);

// A plain reason for an errno, for messages.
std::string describeError(int error);

}  // namespace wordlist
