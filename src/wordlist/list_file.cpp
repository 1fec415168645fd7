#include "wordlist/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "wordlist/characters.h"

namespace wordlist {

std::string listFileName(size_t length) { return std::to_string(length) + "LETTER.LST"; }

std::string listPath(const std::string& directory, size_t length) {
    if (directory.empty()) return listFileName(length);
    if (directory.back() == '/') return directory + listFileName(length);
    return directory + "/" + listFileName(length);
}

std::string displayPath(const std::string& directory, size_t length) {
    return directory == "." ? listFileName(length) : listPath(directory, length);
}

ListFile readListFile(const std::string& path) {
    ListFile file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            file.exists = true;
            file.error = errno;
        }
        return file;
    }
    file.exists = true;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        if (file.error == 0) file.error = EINVAL;
        close(fd);
        return file;
    }
    file.bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            file.error = errno;
            break;
        }
        if (got == 0) break;
        file.bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return file;
}

bool isAcceptedRecord(std::string_view record) {
    for (const char byte : record) {
        if (!wordlist::isAcceptedCharacter(static_cast<uint8_t>(byte))) return false;
    }
    return true;
}

std::string describeError(int error) { return std::strerror(error); }

}  // namespace wordlist
