#pragma once
// Floppy disk images read through mtools (mdir, mcopy), started directly with
// one argument each, never through a shell, and only ever reading the image.
#include <string>
#include <vector>

namespace platform {

// Where a program named without a slash is found on PATH; empty when it is
// not there (or not executable).
std::string findOnPath(const std::string& name);

// Whether `path` looks like a FAT12 or FAT16 disk that the file holds whole:
// empty when it does, otherwise why not, for a message ("not a FAT12/FAT16
// floppy image", "shorter than its file system ...", or the system's reason).
std::string checkDiskImage(const std::string& path);

// The same check on a boot sector already read (`got` bytes of at most 512)
// of a file of `size` bytes (-1: the size could not be had).
std::string bootSectorProblem(const unsigned char* boot, size_t got, long long size);

// The tools of the reader that are not on PATH (none, "mdir", "mcopy" ...).
std::vector<std::string> missingImageTools();

// The files of one directory of an image (`directory` empty for the root,
// else "SUB/INNER"), as mdir lists them: hidden and system files and the
// volume label are not listed, subdirectories are left out. A name that
// could not be handed back to mcopy as it is (a control character, a
// wildcard, a slash) comes in `refused`.
struct ImageListing {
    std::vector<std::string> files;
    std::vector<std::string> refused;
    std::string error;  // empty when the listing was read
};
ImageListing listImage(const std::string& image, const std::string& directory);

// What `mdir -b` wrote for the directory `root` ("::/" or "::/SUB/"),
// sorted into files and refused names.
ImageListing parseListing(const std::string& output, const std::string& root);

// Writes the file `name` of the image (relative to the root, "SUB/NAME") to
// `out`, byte for byte. Empty when it was, otherwise what mcopy said.
std::string copyFromImage(const std::string& image, const std::string& name, int out);

}  // namespace platform
