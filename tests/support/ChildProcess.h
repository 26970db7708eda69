#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs fn in a forked child and returns what it returned, or nothing when
// the child failed or crashed. Used for what a test cannot do in its own
// process: dropping root's right to read any folder, or a private mount
// namespace.
std::optional<std::string> RunInChild(const std::function<std::string()>& fn);

// In a child: gives up root's right to read and search every folder (by
// becoming the unprivileged user "nobody"); false when that fails.
bool DropReadPrivilege();

// Runs fn in a child that has given up root's right to read every folder;
// the result is a skip ("skip: ...") when that cannot be done here.
std::optional<std::string> RunUnprivileged(const std::function<std::string()>& fn);

// Whether a child's result says that it could not do its work here.
inline bool IsSkip(const std::string& str) {
    return str.starts_with("skip: ");
}

// Ends the test when a child did not give a result: a failure when the
// child failed or crashed, a skip with its reason when it could not do its
// work here; after it, *result is the child's answer.
#define ASSERT_CHILD_RAN(result)                                                                   \
    ASSERT_TRUE((result).has_value()) << "the child failed";                                       \
    if (IsSkip(*(result))) {                                                                       \
        GTEST_SKIP() << *(result);                                                                 \
    }
