#pragma once
// A test that needs a real tool (strace, lintian, mtools, DOSBox ...) is
// skipped where the tool is not installed, saying which, except under CI
// (CI=true), where .ci/run installs every such tool and a missing one is a
// fault, so no test is quietly left out there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/disk_image.h"

namespace needed_tool {

inline bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

}  // namespace needed_tool

#define GRIDFILL_NEED_TOOL(tool)                                                                        \
    do {                                                                                              \
        if (platform::findOnPath(tool).empty()) {                                                     \
            if (::needed_tool::inCi()) FAIL() << tool << " is not installed, and CI installs it";     \
            GTEST_SKIP() << tool << " is not installed";                                              \
        }                                                                                             \
    } while (0)
