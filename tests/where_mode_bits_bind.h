#pragma once
// Running a test's scenario where mode bits bind: here for an ordinary user,
// as other_user::kUser when this process passes every permission check
// (root in CI). The scenario hands back what it saw as text fields and the
// test checks them afterwards, the same either way.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "as_other_user.h"

namespace other_user {

using Fields = std::vector<std::string>;

// Whether this process is refused a write into a directory it made
// read-only; root, or a process with the override capability, is not.
inline bool modeBitsBindHere() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mode_bits_probe_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return false;
    ::chmod(pattern.c_str(), 0500);
    const bool binds = ::access(pattern.c_str(), W_OK) != 0;
    ::rmdir(pattern.c_str());
    return binds;
}

// Each field as its length and its bytes, so any byte may be in a field.
inline std::string pack(const Fields& fields) {
    std::string packed;
    for (const std::string& field : fields) packed += std::to_string(field.size()) + ':' + field;
    return packed;
}

inline std::optional<Fields> unpack(const std::string& packed) {
    Fields fields;
    for (size_t at = 0; at < packed.size();) {
        const size_t colon = packed.find(':', at);
        if (colon == std::string::npos || colon == at) return std::nullopt;
        const std::string digits = packed.substr(at, colon - at);
        if (digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        const size_t size = std::stoul(digits);
        if (colon + 1 + size > packed.size()) return std::nullopt;
        fields.push_back(packed.substr(colon + 1, size));
        at = colon + 1 + size;
    }
    return fields;
}

// Runs `scenario` where mode bits bind and hands back what it saw; nothing
// when they bind neither here nor after a switch (not root, yet rights that
// ignore mode bits). `handOver` are the test's directories, given to kUser
// with all in them before the switch, as an ordinary user owns their own.
inline std::optional<Fields> whereModeBitsBind(const std::function<Fields()>& scenario,
                                               std::initializer_list<std::filesystem::path> handOver = {}) {
    if (modeBitsBindHere()) return scenario();
    if (::geteuid() != 0) return std::nullopt;
    for (const std::filesystem::path& top : handOver) {
        if (::chown(top.c_str(), kUser, kGroup) != 0) return std::nullopt;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
            if (::lchown(entry.path().c_str(), kUser, kGroup) != 0) return std::nullopt;
    }
    const std::optional<std::string> packed = run([&] { return pack(scenario()); });
    if (!packed) return std::nullopt;
    const std::optional<Fields> fields = unpack(*packed);
    // A child that failed says so in plain text: shown as the one field.
    return fields ? fields : Fields{*packed};
}

}  // namespace other_user
