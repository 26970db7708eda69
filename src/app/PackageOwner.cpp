/*
 * Finds the package that owns a path by running a query tool as a child process and parsing what
 * it prints. RunForOutput collects the child's standard output through a pipe, and
 * FindOwningPackage takes the name from the first line that fits. A tool that cannot be started, a
 * failing status and output without a fitting line all give an empty string.
 */
#include "app/PackageOwner.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The tool's standard output, read to its end; nothing when it could not
// be started or did not end with status 0.
std::optional<std::string> RunForOutput(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate loses close-on-exec, so the child keeps its standard output while both
    // original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& strArg : args) {
        argv.push_back(const_cast<char*>(strArg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int nError = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string strOut;
    if (nError == 0) {
        char buf[4096];
        // End of file comes only because the parent has closed its own write end by now.
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            strOut.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fds[0]);
    if (nError != 0) {
        return std::nullopt;
    }
    // Reaped only after the pipe is drained: a child blocked on a full pipe would never exit.
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0) {
        return std::nullopt;
    }
    return strOut;
}

} // namespace

std::string FindOwningPackage(const std::string& strPath, const std::string& strQueryTool) {
    const std::optional<std::string> out = RunForOutput({strQueryTool, "--search", "--", strPath});
    if (!out) {
        return std::string();
    }
    // "PACKAGE[:ARCH][, PACKAGE...]: PATH" for the path itself; other lines
    // (diversions, other paths a pattern matched) are not its owner.
    const std::string strSuffix = ": " + strPath;
    std::istringstream lines(*out);
    std::string strLine;
    while (std::getline(lines, strLine)) {
        if (strLine.starts_with("diversion ") || !strLine.ends_with(strSuffix)) {
            continue;
        }
        // For "foo:amd64, bar: /usr/bin/x" this leaves "foo:amd64, bar", then "foo:amd64", then
        // "foo"; without a comma or colon, npos keeps the whole text.
        const std::string strPackages = strLine.substr(0, strLine.size() - strSuffix.size());
        const std::string strFirst = strPackages.substr(0, strPackages.find(','));
        const std::string strName = strFirst.substr(0, strFirst.find(':'));
        if (!strName.empty() && strName.find(' ') == std::string::npos) {
            return strName;
        }
    }
    return std::string();
}
