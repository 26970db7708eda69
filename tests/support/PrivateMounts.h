#pragma once

#include "support/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>

// Runs fn in a child process that has a mount namespace of its own, with
// every mount private, so that the mounts fn makes vanish with the child and
// are never seen by anything else. The result starts with "skip: " when no
// such namespace can be made here.
inline std::optional<std::string> RunWithPrivateMounts(const std::function<std::string()>& fn) {
    return RunInChild([&fn]() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("skip: unshare(CLONE_NEWNS) failed: ") + std::strerror(errno);
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("skip: making mounts private failed: ") + std::strerror(errno);
        }
        return fn();
    });
}

// Mounts an empty tmpfs on strPath; the text for a skip on failure, else empty.
inline std::string MountTmpfs(const std::string& strPath, const char* pszOptions = nullptr,
                              const char* pszSource = "tmpfs") {
    if (::mount(pszSource, strPath.c_str(), "tmpfs", 0, pszOptions) != 0) {
        return std::string("skip: mounting a tmpfs failed: ") + std::strerror(errno);
    }
    return std::string();
}
