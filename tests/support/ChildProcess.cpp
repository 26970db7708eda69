/*
 * Runs a function in a forked child and carries its string back to the parent through a pipe. The
 * child's exit status tells a whole result from a failed one. Rights are dropped inside the child,
 * so the parent keeps its own.
 */
#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kChildFailed = 99;

} // namespace

std::optional<std::string> RunInChild(const std::function<std::string()>& fn) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(fds[0]);
        int nCode = kChildFailed;
        try {
            std::string strResult = fn();
            size_t nDone = 0;
            while (nDone < strResult.size()) {
                ssize_t n = ::write(fds[1], strResult.data() + nDone, strResult.size() - nDone);
                if (n <= 0) {
                    break;
                }
                nDone += static_cast<size_t>(n);
            }
            // A partly written result counts as a failure, while an empty string is a valid result
            // and exits with 0.
            nCode = nDone == strResult.size() ? 0 : kChildFailed;
        } catch (...) {
        }
        ::_exit(nCode);
    }
    ::close(fds[1]);
    std::string strOut;
    char buf[4096];
    ssize_t n;
    // Drained before waitpid, since a child with more output than the pipe holds would block in
    // write and never exit.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) {
        strOut.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int nStatus = 0;
    ::waitpid(pid, &nStatus, 0);
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
        return std::nullopt;
    }
    return strOut;
}

bool DropReadPrivilege() {
    if (::geteuid() != 0) {
        return true;
    }
    // The group goes first: after setuid the process no longer has the right to change it.
    return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

std::optional<std::string> RunUnprivileged(const std::function<std::string()>& fn) {
    return RunInChild([&fn]() -> std::string {
        if (!DropReadPrivilege()) {
            return "skip: cannot give up the right to read every folder";
        }
        return fn();
    });
}
