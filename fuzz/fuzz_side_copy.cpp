// Any bytes as a list and as the file under its side copy's name: the
// take-up never crashes; a reader's look changes nothing; a writer changes
// nothing unless the copy is owed, and then makes the list exactly the
// words the look said it was owed.
//
// Byte 0: the word length (2 + b % 29), and with its top bit set the copy
// is made as a save of this list makes it, then damaged at the places the
// input gives, so that the near-misses are reached. Bytes 1-2: how many of
// the following bytes are the list. Then, plain: the copy's bytes; made:
// two bytes of length and the new list, one byte that cuts the list to its
// new length when odd (as a shrinking save leaves it), then (offset, byte)
// triples that overwrite bytes of the copy.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "wordlist/limits.h"
#include "wordlist/safe_save.h"
#include "wordlist/side_copy.h"

namespace {

std::string readAll(const fuzzing::fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t number16(fuzzing::ByteReader& in) {
    const size_t high = in.next();
    return (high << 8) | in.next();
}

std::string take(fuzzing::ByteReader& in, size_t count) {
    std::string bytes;
    while (count-- > 0 && !in.empty()) bytes.push_back(static_cast<char>(in.next()));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    static const fuzzing::ScratchDirectory dir("fuzz_side_copy");
    fuzzing::ByteReader in(data, size);
    const uint8_t first = in.next();
    const bool made = (first & 0x80) != 0;
    const size_t wordLength = 2 + (first & 0x7F) % 29;
    const fuzzing::fs::path list = dir.path() / (std::to_string(wordLength) + "LETTER.LST");
    const std::string listBytes = take(in, number16(in));
    fuzzing::writeFile(list, reinterpret_cast<const uint8_t*>(listBytes.data()), listBytes.size());
    const std::string sideCopy = wordlist::sideCopyPath(list.string());

    std::string copy;
    bool intact = false;  // a copy made for this list, undamaged: it must be owed
    if (!made) {
        copy = take(in, in.left());
    } else {
        const std::string newBytes = take(in, number16(in));
        const bool cut = (in.next() & 1) != 0;
        struct stat status {};
        if (::stat(list.c_str(), &status) != 0) fuzzing::fail("the list is gone");
        copy = wordlist::makeSideCopy(status, listBytes, newBytes);
        intact = newBytes.size() % wordLength == 0 && newBytes.size() <= static_cast<size_t>(wordlist::kLoadLimit);
        if (cut && newBytes.size() < listBytes.size()) {
            fuzzing::writeFile(list, reinterpret_cast<const uint8_t*>(listBytes.data()), newBytes.size());
        }
        while (in.left() >= 3) {
            const size_t at = number16(in);
            const char byte = static_cast<char>(in.next());
            if (at < copy.size() && copy[at] != byte) {
                copy[at] = byte;
                intact = false;
            }
        }
    }
    fuzzing::writeFile(sideCopy, reinterpret_cast<const uint8_t*>(copy.data()), copy.size());
    const std::string listBefore = readAll(list);

    const wordlist::InterruptedSave looked = wordlist::inspectInterruptedSave(list.string());
    fuzzing::check(readAll(list) == listBefore, "a look changed the list");
    fuzzing::check(readAll(sideCopy) == copy, "a look changed the side copy");
    fuzzing::check(looked.found != (looked.refused != wordlist::SideCopyFault::none), "a copy both owed and refused");
    fuzzing::check(!intact || looked.found, "a save's own copy was refused");
    if (looked.found) {
        fuzzing::check(looked.owedBytes.size() % wordLength == 0, "owed words are no whole records");
        fuzzing::check(looked.owedBytes.size() <= static_cast<size_t>(wordlist::kLoadLimit), "owed words past the limit");
    }

    const wordlist::InterruptedSave finished = wordlist::finishInterruptedSave(list.string());
    fuzzing::check(finished.found == looked.found && finished.refused == looked.refused, "a look and a take-up disagree");
    if (finished.found) {
        fuzzing::check(finished.finished, "an owed save was not finished");
        fuzzing::check(readAll(list) == looked.owedBytes, "the list is not the owed words");
        fuzzing::check(fuzzing::fileSize(sideCopy) < 0, "the side copy was kept");
    } else {
        fuzzing::check(readAll(list) == listBefore, "a refused copy changed the list");
        fuzzing::check(readAll(sideCopy) == copy, "a refused copy was changed");
    }
    dir.empty();
    return 0;
}
