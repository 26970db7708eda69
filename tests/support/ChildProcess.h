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
