/*
 * Folds errno values into a handful of DOS codes. Several share one code, so the result cannot be
 * turned back into an errno.
 */
#pragma once
// DOS error codes, as the programs' messages are chosen by them.
#include <cerrno>

namespace platform {

constexpr int kDosOk = 0;
constexpr int kDosFileNotFound = 2;
constexpr int kDosPathNotFound = 3;
constexpr int kDosTooManyOpenFiles = 4;
constexpr int kDosAccessDenied = 5;
constexpr int kDosInsufficientMemory = 8;
constexpr int kDosInvalidFunction = 1;

inline int dosErrorFromErrno(int error) {
    switch (error) {
        case 0: return kDosOk;
        // ENOENT also covers a missing parent directory, so that case gives 2; only ENOTDIR gives
        // 3.
        case ENOENT: return kDosFileNotFound;
        case ENOTDIR: return kDosPathNotFound;
        case EMFILE:
        case ENFILE: return kDosTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return kDosAccessDenied;
        case ENOMEM: return kDosInsufficientMemory;
        default: return kDosInvalidFunction;
    }
}

}  // namespace platform
