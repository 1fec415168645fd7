// Any bytes as the boot sector of a floppy image and as what mdir listed: the
// checks never read past what they were given, a sector they accept
// describes a FAT12/FAT16 disk the file holds whole, and every name taken
// from a listing is one mcopy reads literally and that stays in its
// destination directory.
//
// Input: bytes 0-511 are the boot sector (fewer: a short file), bytes 512-515
// the file's size in KiB (little end first); the rest is mdir's output.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/disk_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t got = size < 512 ? size : 512;
    // A copy of exactly what was given, so a read past it is caught.
    std::vector<unsigned char> boot(data, data + got);
    long long fileSize = static_cast<long long>(got);
    if (size >= 516) {
        uint32_t kib = 0;
        std::memcpy(&kib, data + 512, 4);
        fileSize = static_cast<long long>(kib) * 1024;
    }
    const std::string problem = platform::bootSectorProblem(boot.data(), got, fileSize);
    if (problem.empty()) {
        fuzzing::check(got == 512, "accepted a short boot sector");
        fuzzing::check(boot[0] == 0xEB || boot[0] == 0xE9, "accepted a sector without a jump");
        const uint32_t bytesPerSector = boot[11] | (boot[12] << 8);
        uint32_t total = boot[19] | (boot[20] << 8);
        if (total == 0) total = boot[32] | (boot[33] << 8) | (boot[34] << 16) | (static_cast<uint32_t>(boot[35]) << 24);
        fuzzing::check(static_cast<unsigned long long>(fileSize) >= 1ULL * total * bytesPerSector,
                       "accepted an image shorter than its file system");
    }
    const std::string output = size > 516 ? std::string(reinterpret_cast<const char*>(data + 516), size - 516) : "";
    const platform::ImageListing listing = platform::parseListing(output, "::/");
    for (const std::string& name : listing.files) {
        fuzzing::check(!name.empty() && name != "." && name != "..", "took an empty or dot name");
        for (unsigned char ch : name) {
            fuzzing::check(ch >= 0x20 && ch != 0x7F, "took a name with a control character");
            fuzzing::check(!std::strchr("*?[]\\/", ch), "took a name with a wildcard or a separator");
        }
    }
    return 0;
}
