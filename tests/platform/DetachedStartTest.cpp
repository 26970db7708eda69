// The detached start: the argument vector as given, the session, priority,
// I/O class and working folder asked for, the reasons of a failed start,
// and no child left behind.

#include "platform/DetachedStart.h"
#include "platform/DescriptorLimit.h"
#include "support/CTempTree.h"
#include "support/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Gives an empty string for a file that cannot be opened, which StatFields relies on for a process
// that has gone. It reads to the end of the stream rather than by file size, because files in
// /proc report a size of 0.
std::string ReadFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits (5 s at most) until fnDone holds; the started programs run on
// their own, so their results are looked at once they are there.
template <typename Fn> bool Eventually(Fn fnDone) {
    // 500 rounds of 10 ms make the 5 s; the call after the loop still counts a result that arrives
    // during the last sleep.
    for (int i = 0; i < 500; ++i) {
        if (fnDone()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fnDone();
}

// The fields of /proc/PID/stat after the command's name: [0] is the state,
// [1] the parent, [3] the session, [16] the nice value.
std::vector<std::string> StatFields(pid_t pid) {
    const std::string strStat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::vector<std::string> fields;
    // The command's name stands in parentheses and may itself hold spaces and parentheses, so the
    // last one ends it: "42 (a) b) S 1" leaves "S 1". The state is the third field in proc's own
    // count from 1, so index n here is field n + 3, and the nice value, field 19, is at 16.
    const size_t nEnd = strStat.rfind(')');
    if (nEnd == std::string::npos) {
        return fields;
    }
    std::istringstream in(strStat.substr(nEnd + 1));
    std::string strField;
    while (in >> strField) {
        fields.push_back(strField);
    }
    return fields;
}

TEST(DetachedStartTest, TheProgramGetsExactlyItsArgumentsAndNothingElseOpen) {
    CTempTree tree;
    // A descriptor the caller holds open without close-on-exec.
    const int nOpenFd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(nOpenFd, 0);
    const std::string strOut = tree.Sub("out");
    // The shell takes the first argument after the script as $0, here the output path, and the
    // rest as $1 onwards. The output goes to a .tmp file that is renamed at the end, so once the
    // awaited file exists it is complete.
    const std::string strScript = "{ for a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done;"
                                  " readlink /proc/$$/fd/0; [ -e /proc/$$/fd/" +
                                  std::to_string(nOpenFd) +
                                  " ] && echo inherited; } >\"$0.tmp\"; mv \"$0.tmp\" \"$0\"";
    // Each of these arguments would be split, expanded, dropped or rejected if the command line
    // were put through a shell on the way.
    const DetachedStartResult result = StartDetached(
        {"/bin/sh", "-c", strScript, strOut, "two words", "it's", "$HOME", "*", ""}, {});
    ::close(nOpenFd);
    ASSERT_EQ(result.nError, 0);
    EXPECT_GT(result.pid, 0);
    ASSERT_TRUE(Eventually([&] { return ::access(strOut.c_str(), F_OK) == 0; }));
    // The last line is the program's standard input, /dev/null. The word "inherited" must not
    // follow it, although the descriptor was still open here during the start.
    EXPECT_EQ(ReadFile(strOut),
              "[" + strOut + "]\n[two words]\n[it's]\n[$HOME]\n[*]\n[]\n/dev/null\n");
}

TEST(DetachedStartTest, SessionPriorityIoClassAndFolderAreTheOnesAskedFor) {
    struct Case {
        const char* pszName;
        DetachedStartOptions options;
    };
    const Case cases[] = {
        {"detached at the lowest priority", {true, true, true, "/"}},
        {"plain", {false, false, false, ""}},
    };
    char szCwd[4096];
    ASSERT_NE(::getcwd(szCwd, sizeof szCwd), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Sleeps long enough to be looked at in /proc, and is killed at the end of the round.
        const DetachedStartResult result = StartDetached({"/bin/sleep", "30"}, c.options);
        ASSERT_EQ(result.nError, 0);
        // Read without waiting, so the settings must already be in force when StartDetached
        // returns.
        const std::vector<std::string> fields = StatFields(result.pid);
        ASSERT_GE(fields.size(), 17U);
        EXPECT_NE(std::stoi(fields[1]), ::getpid());
        const pid_t session = std::stoi(fields[3]);
        EXPECT_EQ(session != ::getsid(0), c.options.bNewSession);
        // 19 is the weakest nice value on Linux; without the option the caller's own value is
        // inherited.
        EXPECT_EQ(std::stoi(fields[16]),
                  c.options.bLowestPriority ? 19 : getpriority(PRIO_PROCESS, 0));
        // The C library has no wrapper for this call. The first argument, 1, selects a single
        // process, and the class sits above bit 13 of the result: idle is 3, so 3 << 13 = 24576
        // shifts back to 3.
        const long nIoprio = syscall(SYS_ioprio_get, 1, result.pid);
        EXPECT_EQ((nIoprio >> 13) == 3, c.options.bIdleIo);
        char szLink[4096] = {};
        const std::string strCwdLink = "/proc/" + std::to_string(result.pid) + "/cwd";
        // readlink adds no terminating zero; the zeroed buffer and the byte held back supply it.
        ASSERT_GT(::readlink(strCwdLink.c_str(), szLink, sizeof szLink - 1), 0);
        EXPECT_EQ(std::string(szLink), c.options.strWorkDir.empty() ? szCwd : "/");
        ::kill(result.pid, SIGKILL);
    }
}

// The program raises its soft descriptor limit to the hard one; what it
// starts gets the soft limit it was started with.
TEST(DetachedStartTest, TheRaisedDescriptorLimitIsNotPassedOn) {
    CTempTree tree;
    const std::string strOut = tree.Sub("limit");
    // Done in a child because an unprivileged process cannot raise its hard limit again once it is
    // lowered, and the tests that follow would inherit it.
    const std::optional<std::string> result = RunInChild([&]() -> std::string {
        const struct rlimit low = {64, 4096};
        if (::setrlimit(RLIMIT_NOFILE, &low) != 0) {
            return "setrlimit failed";
        }
        RaiseDescriptorLimit();
        struct rlimit now = {};
        ::getrlimit(RLIMIT_NOFILE, &now);
        const DetachedStartResult started = StartDetached(
            {"/bin/sh", "-c", "ulimit -Sn >\"$0.tmp\"; mv \"$0.tmp\" \"$0\"", strOut}, {});
        if (started.nError != 0 ||
            !Eventually([&] { return ::access(strOut.c_str(), F_OK) == 0; })) {
            return "the program did not start";
        }
        // The first two numbers are this process after raising, 64 to 4096; the last is what the
        // started shell printed, with the newline from ulimit.
        return std::to_string(now.rlim_cur) + "/" + std::to_string(now.rlim_max) + ", child " +
               ReadFile(strOut);
    });
    EXPECT_EQ(result.value_or("the child failed"), "4096/4096, child 64\n");
}

TEST(DetachedStartTest, AFailedStartSaysWhy) {
    CTempTree tree;
    tree.MakeFile("plain", 10);
    tree.MakeDir("folder");
    struct Case {
        const char* pszName;
        std::vector<std::string> args;
        std::string strWorkDir;
        int nError;
    };
    // /bin/true can be run, so ENOENT in its case can only come from the working folder. A folder
    // given as the program is refused by exec with EACCES, not EISDIR.
    const Case cases[] = {
        {"no such program", {tree.Sub("missing")}, "", ENOENT},
        {"not executable", {tree.Sub("plain")}, "", EACCES},
        {"a folder", {tree.Sub("folder")}, "", EACCES},
        {"no such working folder", {"/bin/true"}, tree.Sub("gone"), ENOENT},
        {"no arguments at all", {}, "", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        DetachedStartOptions options;
        options.strWorkDir = c.strWorkDir;
        const DetachedStartResult result = StartDetached(c.args, options);
        EXPECT_EQ(result.nError, c.nError);
        // No failure yields a usable pid. Check nError before signalling: kill with -1 reaches
        // every process the caller may signal.
        EXPECT_EQ(result.pid, -1);
    }
}

TEST(DetachedStartTest, NothingIsLeftForTheCallerToReap) {
    CTempTree tree;
    const DetachedStartResult ok = StartDetached({"/bin/true"}, {});
    ASSERT_EQ(ok.nError, 0);
    const DetachedStartResult failed = StartDetached({tree.Sub("missing")}, {});
    ASSERT_EQ(failed.nError, ENOENT);
    // The program ended (or is ending) as someone else's child: this
    // process has no child at all, not even a zombie.
    EXPECT_TRUE(Eventually([&] {
        // Fewer than two fields means that the process has already gone, which is as good as
        // having another parent.
        const std::vector<std::string> fields = StatFields(ok.pid);
        return fields.size() < 2 || std::stoi(fields[1]) != ::getpid();
    }));
    errno = 0;
    // With WNOHANG a child still running would give 0 and an ended one its pid; only a process
    // without children gets -1 and ECHILD. This covers the failed start as well as the good one.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

} // namespace
