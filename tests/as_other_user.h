#pragma once
// Running part of a test as another user: the tests run as root in CI, and
// root passes every permission check, so a read-only directory or another
// user's file in a shared directory is only met as somebody else.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace other_user {

// nobody and nogroup
constexpr uid_t kUser = 65534;
constexpr gid_t kGroup = 65534;

constexpr int kCannotSwitch = 77;

// Runs `body` in a child process as kUser and kGroup and hands back what it
// returned; nothing when the child could not switch (the tests do not run
// as root). The body reports through its result, not through assertions,
// which a child could not pass on.
inline std::optional<std::string> run(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kGroup) != 0 || ::setuid(kUser) != 0) ::_exit(kCannotSwitch);
        std::string result;
        try {
            result = body();
        } catch (...) {
            result = "the body threw";
        }
        for (size_t done = 0; done < result.size();) {
            const ssize_t written = ::write(channel[1], result.data() + done, result.size() - done);
            if (written <= 0) ::_exit(1);
            done += static_cast<size_t>(written);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotSwitch) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed: status " + std::to_string(status);
    return result;
}

}  // namespace other_user
