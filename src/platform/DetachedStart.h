#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Starting a program that lives on by itself: it is not a child of the
// caller (nothing is left to reap), runs with its standard input on
// /dev/null and keeps the caller's standard output, error and environment,
// and inherits no other descriptor.

struct DetachedStartOptions {
    // In a session of its own, away from the caller's terminal and signals.
    bool bNewSession = true;
    // At the lowest processor priority (nice 19).
    bool bLowestPriority = false;
    // In the idle I/O scheduling class (served only when the disk is idle).
    bool bIdleIo = false;
    // The started program's working folder; empty keeps the caller's.
    std::string strWorkDir;
};

struct DetachedStartResult {
    // 0 once the program runs; otherwise the errno of what failed first
    // (fork, setsid, chdir or the exec itself, e.g. ENOENT or EACCES).
    int nError = 0;
    // The started process, or -1.
    pid_t pid = -1;
};

// Runs args[0] with the arguments args (an argument vector: no shell reads
// them) and returns once the exec has succeeded or failed.
DetachedStartResult StartDetached(const std::vector<std::string>& args,
                                  const DetachedStartOptions& options);

// Tests see the starts through a hook instead of running anything; null
// restores real starts.
using DetachedStartHook = std::function<DetachedStartResult(const std::vector<std::string>& args,
                                                            const DetachedStartOptions& options)>;
void SetDetachedStartHook(DetachedStartHook hook);
