#include "platform/DetachedStart.h"

#include "platform/DescriptorLimit.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the two forked processes report through the pipe; each report is one
// write far below PIPE_BUF, so reports never interleave.
enum ReportKind : int {
    REPORT_PID = 1,
    REPORT_ERROR = 2,
};

struct Report {
    int nKind;
    int nValue;
};

// The idle I/O scheduling class of ioprio_set (linux/ioprio.h).
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassIdle = 3;
constexpr int kIoprioClassShift = 13;

constexpr int kLowestPriority = 19;
constexpr int kExecFailedStatus = 127;

DetachedStartHook& Hook() {
    static DetachedStartHook hook;
    return hook;
}

// Only async-signal-safe calls from here on: the caller may have threads.
void SendReport(int fd, int nKind, int nValue) {
    const Report report{nKind, nValue};
    while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

// The started program's side, from the second fork to the exec.
[[noreturn]] void RunStarted(char* const* argv, const DetachedStartOptions& options, int nReportFd,
                             int nNullFd) {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (int nSig = 1; nSig < NSIG; ++nSig) {
        sigaction(nSig, &dfl, nullptr);
    }
    if (options.bLowestPriority) {
        setpriority(PRIO_PROCESS, 0, kLowestPriority);
    }
    if (options.bIdleIo) {
        syscall(SYS_ioprio_set, kIoprioWhoProcess, 0, kIoprioClassIdle << kIoprioClassShift);
    }
    if (!options.strWorkDir.empty() && ::chdir(options.strWorkDir.c_str()) != 0) {
        SendReport(nReportFd, REPORT_ERROR, errno);
        _exit(kExecFailedStatus);
    }
    if (nNullFd >= 0 && nNullFd != STDIN_FILENO) {
        dup2(nNullFd, STDIN_FILENO);
    }
    // Nothing else the caller holds open reaches the program, nor its raised
    // descriptor limit.
    close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    RestoreDescriptorLimitForChild();
    execv(argv[0], argv);
    SendReport(nReportFd, REPORT_ERROR, errno);
    _exit(kExecFailedStatus);
}

// The first fork's side: leaves the session, forks the program and ends at
// once, so that the program is reparented and never becomes the caller's
// zombie.
[[noreturn]] void RunIntermediate(char* const* argv, const DetachedStartOptions& options,
                                  int nReportFd, int nNullFd) {
    if (options.bNewSession && setsid() < 0) {
        SendReport(nReportFd, REPORT_ERROR, errno);
        _exit(1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        RunStarted(argv, options, nReportFd, nNullFd);
    }
    if (pid < 0) {
        SendReport(nReportFd, REPORT_ERROR, errno);
    } else {
        SendReport(nReportFd, REPORT_PID, pid);
    }
    _exit(0);
}

} // namespace

void SetDetachedStartHook(DetachedStartHook hook) {
    Hook() = std::move(hook);
}

DetachedStartResult StartDetached(const std::vector<std::string>& args,
                                  const DetachedStartOptions& options) {
    if (Hook()) {
        return Hook()(args, options);
    }
    DetachedStartResult result;
    if (args.empty()) {
        result.nError = EINVAL;
        return result;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& strArg : args) {
        argv.push_back(const_cast<char*>(strArg.c_str()));
    }
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        result.nError = errno;
        return result;
    }
    const int nNullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t intermediate = fork();
    if (intermediate == 0) {
        ::close(fds[0]);
        RunIntermediate(argv.data(), options, fds[1], nNullFd);
    }
    const int nForkError = errno;
    ::close(fds[1]);
    if (nNullFd >= 0) {
        ::close(nNullFd);
    }
    if (intermediate < 0) {
        ::close(fds[0]);
        result.nError = nForkError;
        return result;
    }
    while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The pipe ends when the program's exec closed the last writer, or when
    // both forks have gone after reporting a failure.
    Report report;
    for (;;) {
        const ssize_t n = ::read(fds[0], &report, sizeof report);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n != static_cast<ssize_t>(sizeof report)) {
            break;
        }
        if (report.nKind == REPORT_PID) {
            result.pid = report.nValue;
        } else if (result.nError == 0) {
            result.nError = report.nValue;
        }
    }
    ::close(fds[0]);
    if (result.nError == 0 && result.pid < 0) {
        result.nError = ECHILD;
    }
    if (result.nError != 0) {
        result.pid = -1;
    }
    return result;
}
