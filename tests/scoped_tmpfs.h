#pragma once
// A tmpfs mounted over a directory for the life of the object, where this
// process may mount one (root in most containers). It is taken away
// detached: a process that still has its working directory or a file
// there (a test's own cwd, an editor in a tmux pane not yet gone) would
// make a plain unmount fail, and the mount would outlive the run and
// cover whatever later takes the same name.
#include <sys/mount.h>

#include <filesystem>

class ScopedTmpfs {
public:
    ScopedTmpfs(const std::filesystem::path& where, const char* options, unsigned long flags = 0) : where_(where) {
        mounted_ = ::mount("gridfill-test", where.c_str(), "tmpfs", flags, options) == 0;
    }
    ~ScopedTmpfs() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool mounted() const { return mounted_; }
    // Makes the mount read-only in place, keeping what was written to it.
    bool remountReadOnly() const {
        return mounted_ && ::mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};
