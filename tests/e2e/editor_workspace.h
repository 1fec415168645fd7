#pragma once
// A directory of lists for one end-to-end run of the editor, with drive A
// and the state directory inside it, removed when the run has ended.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e/tmux_session.h"

namespace e2e {

const std::string kWordkeep = std::string(GRIDFILL_BIN_DIR) + "/wordkeep";

struct EditorWorkspace {
    EditorWorkspace() {
        // A name of its own, never one a run before may have left behind.
        std::string pattern = (std::filesystem::temp_directory_path() / "wordkeep-e2e-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::filesystem::filesystem_error("mkdtemp", pattern, std::error_code(errno, std::generic_category()));
        dir = pattern;
        std::filesystem::create_directories(dir / "drive_a");
    }
    ~EditorWorkspace() {
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        removeTreeWhenQuiet(dir);
    }
    EditorWorkspace(const EditorWorkspace&) = delete;
    EditorWorkspace& operator=(const EditorWorkspace&) = delete;

    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::map<std::string, std::string> env(const std::string& term = "tmux-256color") const {
        return {{"TERM", term},
                {"GRIDFILL_DRIVE_A", (dir / "drive_a").string()},
                {"XDG_STATE_HOME", (dir / "state").string()}};
    }

    std::filesystem::path dir;
};

}  // namespace e2e
